// The connect step against fake panels and an M3U list on 127.0.0.1, the
// expiry decision, and the base catalogue built from what the sources gave.
#include "opcoes_rapidas.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "fontes_falsas.h"

#include "catalogue/carga_catalogo.h"
#include "catalogue/ligacao_fontes.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSet>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

// The account is authorised and still expired, so the state decides and not the login flag.
// Without seconds expiraEm stays unset.
InfoContaPainel infoExpirada(std::optional<qint64> segundos) {
    InfoContaPainel i;
    i.autorizada = true;
    i.estado = QStringLiteral("Expired");
    if (segundos) {
        i.expiraEm = QDateTime::fromSecsSinceEpoch(*segundos);
    }
    return i;
}

// Replaces only the waiting function and leaves the other options at their defaults.
OpcoesLigacao ligacaoSemEspera() {
    OpcoesLigacao o;
    o.esperar = semEspera;
    return o;
}

} // namespace

// Most tests start local servers, turn them into sources with clients, run ligarFontesEListar to
// its end and check the summary. The expiry tests skip the network and hand refusals straight to
// decidirExpiracao.
class TesteLigacaoFontes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One source loads, one is refused and one never answers. The summary must keep the three
    // outcomes apart.
    void umaCarregaUmaRecusaUmaSemResposta() {
        PainelFalso a(QStringLiteral("A")), b(QStringLiteral("B")), c(QStringLiteral("C"));
        b.recusarCredenciais();
        c.silenciar();
        const auto fontes = fontesComClientes({fontePainel("a", a), fontePainel("b", b), fontePainel("c", c)},
                                              opcoesRapidas());
        const ResumoLigacao r = aguardar(ligarFontesEListar(fontes, ligacaoSemEspera()), 15000);
        QCOMPARE(r.idsCarregados, QStringList{"a"});
        QCOMPARE(r.listagensFrescas.size(), 1);
        QCOMPARE(r.listagensFrescas.value("a")->canais().size(), a.conteudo().canais);
        // Only the panel that rejected the credentials is a refusal. The silent one is missing
        // from the loaded ids but is not listed here.
        QCOMPARE(r.recusas.size(), 1);
        QCOMPARE(r.recusas[0].first, QStringLiteral("b"));
        // One loaded source is enough to keep both "all" flags false, whatever happened to the
        // others.
        QVERIFY(!r.todasFalharam);
        QVERIFY(!r.todasRecusaram);
        QCOMPARE(r.primeiraInfo->estado, QStringLiteral("Active"));
        QCOMPARE(r.infos.size(), 1);
    }

    // Each source that fails beside others is named in the log with its
    // reason and its failure, and never with its credentials.
    void cadaFonteFalhadaNoDiagnostico() {
        PainelFalso a(QStringLiteral("A")), b(QStringLiteral("B"));
        b.recusarCredenciais();
        ListaM3uFalsa m;
        // Every request gets a 404 with no body, so the list fails by its HTTP status and not by
        // its content.
        m.servidor().definirManipulador(
            [](const PedidoRecebido &) -> std::optional<RespostaTeste> { return RespostaTeste::estadoVazio(404); });
        Fonte morta;
        morta.id = QStringLiteral("k");
        // Nothing listens on this port, so the failure comes from the network before any panel
        // could answer.
        morta.host = QStringLiteral("http://127.0.0.1:%1").arg(portaSemServidor());
        morta.username = QStringLiteral("joao.silva");
        morta.password = QStringLiteral("segredo123");
        Fonte lista;
        lista.id = QStringLiteral("m");
        lista.m3uUrl = m.endereco();
        // The pattern is anchored at both ends, so extra text before or after the expected line
        // makes it fail to match.
        const auto linha = [](const char *id, const char *motivo, const QString &texto) {
            return QRegularExpression(QStringLiteral("^DiduZivo: a fonte %1 não ligou \\(%2\\): %3$")
                                          .arg(QLatin1String(id), QLatin1String(motivo), texto));
        };
        // Qt Test fails a test whose expected messages do not arrive, so these three calls are
        // checks as well as filters. They must come before the connection, which writes the
        // messages. The text is escaped because its parentheses would otherwise form a group.
        QTest::ignoreMessage(QtInfoMsg, linha("b", "credenciaisRecusadas",
                                              QRegularExpression::escape(
                                                  "credenciais recusadas pelo painel (HTTP 401 sem corpo)")));
        // The negative lookahead rejects a message holding the password or part of the username
        // after the prefix. Such a message would not match, the expected one would count as
        // missing, and the test would fail.
        QTest::ignoreMessage(QtInfoMsg, linha("k", "semRede", QStringLiteral("falha de rede: (?!.*(segredo123|joao)).*")));
        QTest::ignoreMessage(QtInfoMsg, linha("m", "recusaHttp", QStringLiteral("a lista M3U respondeu 404")));
        const auto fontes =
            fontesComClientes({fontePainel("a", a), fontePainel("b", b), morta, lista}, opcoesRapidas());
        const ResumoLigacao r = aguardar(ligarFontesEListar(fontes, ligacaoSemEspera()), 15000);
        QCOMPARE(r.idsCarregados, QStringList{"a"});
    }

    // A filter that refuses every id leaves nothing to try. That must not count as a failure of
    // all sources, and the panel must see no request.
    void todasFiltradasNaoFalham() {
        PainelFalso a(QStringLiteral("A"));
        const auto fontes = fontesComClientes({fontePainel("a", a)}, opcoesRapidas());
        OpcoesLigacao o = ligacaoSemEspera();
        o.filtro = [](const QString &) { return false; };
        const ResumoLigacao r = aguardar(ligarFontesEListar(fontes, o));
        QVERIFY(r.idsCarregados.isEmpty());
        QVERIFY(!r.todasFalharam);
        QVERIFY(a.servidor().pedidos().isEmpty());
    }

    // A source marked as lacking its password is settled without the network. It counts as a
    // refusal, so with no other source both "all" flags become true.
    void passwordEmFaltaNuncaVaiAoPainel() {
        PainelFalso a(QStringLiteral("A"));
        Fonte f = fontePainel("a", a);
        f.password.clear();
        f.passwordEmFalta = true;
        const ResumoLigacao r = aguardar(ligarFontesEListar(fontesComClientes({f}, opcoesRapidas())));
        QVERIFY(a.servidor().pedidos().isEmpty());
        QVERIFY(r.todasFalharam);
        QVERIFY(r.todasRecusaram);
    }

    void expiracao_data() {
        QTest::addColumn<bool>("terceiraSoRecusa");
        QTest::newRow("duas expiradas") << false;
        QTest::newRow("mais uma só recusada") << true;
    }

    // The block needs every source to be known as expired. With a and b expired there is a block;
    // a third source refused without account data turns it into warnings for those two.
    void expiracao() {
        QFETCH(bool, terceiraSoRecusa);
        AmbienteTeste ambiente;
        ExpiracaoSubscricoes exp(ambiente.armazem());
        // The clients are null, so the decision has only ids and names to work with. Source b has
        // an empty name to show what is put in its place.
        const QList<FonteComCliente> fontes{
            {nullptr, "a", "Lista A"}, {nullptr, "b", ""}, {nullptr, "c", "C"}};
        RecusasPorFonte recusas{{"a", infoExpirada(1'700'000'000)}, {"b", infoExpirada(1'750'000'000)}};
        if (terceiraSoRecusa) {
            recusas.push_back({"c", std::nullopt});
        }
        // The clock is passed in, later than both expiry dates, so the result does not depend on
        // the day the test runs.
        const QDateTime agora = QDateTime::fromSecsSinceEpoch(1'800'000'000);
        const DecisaoExpiracao d = aguardar(decidirExpiracao({}, fontes, recusas, true, exp, nullptr, agora));
        QVERIFY(d.avaliada);
        if (!terceiraSoRecusa) {
            QVERIFY(d.bloqueio.has_value());
            // The block carries the later of the two dates, 1'750'000'000 and not 1'700'000'000,
            // and the unnamed source appears as "Lista".
            QCOMPARE(d.bloqueio->expiraEm->toSecsSinceEpoch(), 1'750'000'000);
            QCOMPARE(d.bloqueio->listas, (QStringList{"Lista A", "Lista"}));
            QCOMPARE(d.fontesExpiradas.size(), 2);
            QVERIFY(d.avisosExpiracao.isEmpty());
        } else {
            // Block and expired sources stay empty together here; the two expired accounts are
            // reported only as warnings, in the order of the sources.
            QVERIFY(!d.bloqueio);
            QVERIFY(d.fontesExpiradas.isEmpty());
            QCOMPARE(d.avisosExpiracao.size(), 2);
            QCOMPARE(d.avisosExpiracao[1].first, QStringLiteral("Lista"));
        }
    }

    // Neither refusal brings account data, so the dates stored earlier for each source id decide.
    // The one in the past gives a warning, and the one still in the future prevents the block.
    void dataGuardadaDecideQuandoORecusadoNaoDizNada() {
        AmbienteTeste ambiente;
        // Written before ExpiracaoSubscricoes is built on the same storage, so the dates are there
        // whenever it reads them.
        ambiente.armazem().gravarTexto(QLatin1String(chaveExpiracoes),
                                       QStringLiteral("{\"passada\":1000,\"futura\":99999999999999}"));
        ExpiracaoSubscricoes exp(ambiente.armazem());
        const QList<FonteComCliente> fontes{{nullptr, "passada", "P"}, {nullptr, "futura", "F"}};
        const QDateTime agora = QDateTime::fromSecsSinceEpoch(1'800'000'000);
        const auto d = aguardar(decidirExpiracao(
            {}, fontes, {{"passada", std::nullopt}, {"futura", std::nullopt}}, true, exp, nullptr, agora));
        QVERIFY(!d.bloqueio);
        QCOMPARE(d.avisosExpiracao.size(), 1);
        QCOMPARE(d.avisosExpiracao[0].first, QStringLiteral("P"));
        // Nothing answered and nothing refused: nothing to decide.
        QVERIFY(!aguardar(decidirExpiracao({}, fontes, {}, false, exp, nullptr, agora)).avaliada);
    }

    // Sources listed side by side keep the texts they hold alike once: a
    // shared work's channel name and listing key are one text in memory, and
    // each listing holds what it holds when listed alone.
    void fontesListadasJuntasGuardamOsTextosIguaisUmaVez() {
        PainelFalso a(QStringLiteral("A")), b(QStringLiteral("B"));
        const auto fontes = fontesComClientes({fontePainel("a", a), fontePainel("b", b)}, opcoesRapidas());
        const ResumoLigacao r = aguardar(ligarFontesEListar(fontes, ligacaoSemEspera()), 15000);
        const ListagemFontePtr la = r.listagensFrescas.value("a");
        const ListagemFontePtr lb = r.listagensFrescas.value("b");
        QVERIFY(la && lb);
        // Listing b alone gives the reference: sharing texts with a must not change its channels,
        // groups or entries.
        const ResumoLigacao so = aguardar(ligarFontesEListar({fontes[1]}, ligacaoSemEspera()), 15000);
        const ListagemFontePtr sozinha = so.listagensFrescas.value("b");
        QVERIFY(sozinha);
        QCOMPARE(lb->canais(), sozinha->canais());
        QCOMPARE(lb->gruposFilmes().tamanho(), sozinha->gruposFilmes().tamanho());
        for (const GrupoFilmes &g : sozinha->gruposFilmes().grupos()) {
            const GrupoFilmes *junta = lb->gruposFilmes().procurar(g.chave);
            QVERIFY(junta);
            QCOMPARE(junta->titulo, g.titulo);
            QCOMPARE(junta->entradas.lista(), g.entradas.lista());
        }

        // QString shares its buffer between copies, so equal data pointers mean one text in
        // memory, where == would also accept two equal copies.
        const auto mesmo = [](const QString &x, const QString &y) { return x.constData() == y.constData(); };
        int canaisIguais = 0;
        for (const CanalListagem &c : lb->canais()) {
            const auto igual = std::find_if(la->canais().cbegin(), la->canais().cend(),
                                            [&c](const CanalListagem &o) { return o.nome == c.nome; });
            if (igual != la->canais().cend()) {
                ++canaisIguais;
                QVERIFY(mesmo(igual->nome, c.nome));
            }
        }
        // Without this count the loop would pass even if no channel name matched. The number must
        // be exactly that of the works b shares with a.
        QCOMPARE(canaisIguais, b.conteudo().comuns);
        int gruposIguais = 0;
        for (const GrupoFilmes &g : lb->gruposFilmes().grupos()) {
            if (const GrupoFilmes *o = la->gruposFilmes().procurar(g.chave)) {
                ++gruposIguais;
                QVERIFY(mesmo(o->chave, g.chave));
                QVERIFY(mesmo(o->entradas.first().nome, g.entradas.first().nome));
            }
        }
        QCOMPARE(gruposIguais, b.conteudo().comuns);
    }

    void catalogoBaseJuntaObrasDeDoisPaineisEUmaListaM3u() {
        PainelFalso a(QStringLiteral("A")), b(QStringLiteral("B"));
        ConteudoFalso m3uConteudo;
        m3uConteudo.etiqueta = QStringLiteral("M");
        ListaM3uFalsa m3u(m3uConteudo);
        // Built from panel a's account but given a list address, so this source is read from the
        // M3U list, whose content is labelled M.
        Fonte fm = fontePainel("m", a);
        fm.m3uUrl = m3u.endereco();
        const auto fontes =
            fontesComClientes({fontePainel("a", a), fontePainel("b", b), fm}, opcoesRapidas());
        const ResumoLigacao r = aguardar(ligarFontesEListar(fontes, ligacaoSemEspera()), 15000);
        QCOMPARE(r.idsCarregados, (QStringList{"a", "b", "m"}));
        ClientesPorFonte clientes;
        for (const auto &f : fontes) {
            clientes.insert(f.id, f.cliente);
        }
        // Takes the listings fresh from the connection, in the order of the loaded ids, and the
        // clients that form the addresses.
        const CatalogoBase base =
            aguardar(construirCatalogoBase(r.idsCarregados, r.listagensFrescas, {}, clientes, {}));
        const ConteudoFalso &c = a.conteudo();
        // Shared works once each, the others once per source.
        QCOMPARE(qsizetype(base.gruposFilmes), qsizetype(c.comuns + 3 * (c.filmes - c.comuns)));
        QCOMPARE(qsizetype(base.gruposSeries), qsizetype(c.comuns + 3 * (c.series - c.comuns)));
        QCOMPARE(qsizetype(base.titulos.size()), base.gruposFilmes + base.gruposSeries);
        int partilhados = 0;
        for (const TituloPtr &t : base.titulos) {
            if (t->title.startsWith(QStringLiteral("Obra Comum"))) {
                ++partilhados;
                // Three addresses show that the copies from both panels and the list were gathered
                // in one title.
                QCOMPARE(t->fontesUrl.size(), 3);
            }
        }
        // The count guards the loop above, which would pass without checking anything if no title
        // began with that text.
        QCOMPARE(partilhados, c.comuns);
        QVERIFY(base.canais && !base.canais->empty());
    }
};

QTEST_GUILESS_MAIN(TesteLigacaoFontes)
#include "teste_ligacao_fontes.moc"

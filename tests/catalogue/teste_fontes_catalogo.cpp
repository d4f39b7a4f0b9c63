// One source in and out of a catalogue built from fake panels on 127.0.0.1:
// switched on from its cached listing, refreshed, switched off, and the
// start-up that finds the account's lists changed, patched or loaded in full.
#include "opcoes_rapidas.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "fontes_falsas.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/cache_listagens.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/fontes_catalogo.h"
#include "core/definicoes.h"
#include "metadata/cliente_tmdb.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

// Each test builds a Cena, which ties three fake panels, the settings and a catalogue controller
// to one temporary store. Loading goes through carregar, which returns after the listing writes
// and the refinement have settled, so a test starts from a quiet catalogue. The test then changes
// visibility, server state or the account's list, calls one of the catalogue's free functions and
// waits on its boolean result. What happened is read back through title prefixes, stream id
// prefixes, the requests a panel recorded, and the revision and generation counters.
Q_DECLARE_METATYPE(zuna::Fonte)

using namespace zuna;
using namespace zuna::teste;

namespace {

// Two of the films and two of the series are shared between panels, so a panel has 6 films and 2
// series to itself. The numbers are written out again in obrasProprias: change both together.
ConteudoFalso pequeno() {
    return ConteudoFalso{.canais = 6, .filmes = 8, .series = 4, .comuns = 2};
}

// A catalogue of panels A and B (and C, not connected at first), every listing
// stored in the listing cache once the load has ended.
struct Cena {
    // Declared first because definicoes takes a pointer to its store: members are built in this
    // order and destroyed in reverse, so the store outlives its users.
    AmbienteTeste ambiente;
    PainelFalso a{QStringLiteral("A"), pequeno()};
    PainelFalso b{QStringLiteral("B"), pequeno()};
    PainelFalso c{QStringLiteral("C"), pequeno()};
    Definicoes definicoes{&ambiente.armazem()};
    ControladorCatalogo catalogo;

    // ligarFontes refuses a controller without a TMDB client, so the scene installs one before a
    // test can load.
    Cena() { catalogo.definirClienteTmdb(std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"))); }

    // Points the load at the same store that definicoes uses, and replaces the connection's wait
    // with semEspera.
    OpcoesCargaCatalogo opcoes() {
        OpcoesCargaCatalogo o;
        o.armazem = &ambiente.armazem();
        o.ligacao.esperar = semEspera;
        return o;
    }
    QList<FonteComCliente> fontes(const QList<Fonte> &lista) { return fontesComClientes(lista, opcoesRapidas()); }
    // Picks the panel by comparing the id's text, not its pointer. An id other than "a" or "b"
    // lands on panel C, so a fourth source would need its own branch here.
    Fonte fonte(const char *id) {
        PainelFalso &p = QByteArray(id) == "a" ? a : QByteArray(id) == "b" ? b : c;
        return fontePainel(QString::fromLatin1(id), p);
    }
    // The order matters: the load queues the listing writes, so they can be awaited only after it.
    // Tests that later read the cache or take a server down rely on those writes being finished.
    void carregar(const QList<Fonte> &lista) {
        aguardar(carregarCatalogo(&catalogo, fontes(lista), &definicoes, opcoes()), 20000);
        aguardar(catalogo.aguardarGravacoesListagens());
        // The refinement that follows a load replaces titles: what the tests hold is what it left.
        QTRY_VERIFY_WITH_TIMEOUT(!catalogo.afinacaoEmCurso(), 20000);
    }
    // Works only the panel tagged `etiqueta` lists, among the catalogue's titles.
    int obrasDe(const QString &etiqueta) const {
        int n = 0;
        for (const TituloPtr &t : *catalogo.titulosCatalogo()) {
            // The space after the tag ends the match, so tag A would not count a title tagged AB.
            // Shared works carry no such prefix and stay out of the count.
            n += t->title.startsWith(QStringLiteral("Filme ") + etiqueta + u' ') ||
                 t->title.startsWith(QStringLiteral("Serie ") + etiqueta + u' ');
        }
        return n;
    }
    // Channels with a stream of source `id`.
    int canaisDe(const QString &id) const {
        int n = 0;
        for (const CanalPtr &canal : *catalogo.listaCanais()) {
            // Adds one per channel however many of its streams match, since any_of yields a single
            // true or false.
            n += std::any_of(canal->variantes.cbegin(), canal->variantes.cend(), [&id](const VarianteCanal &v) {
                // Stream ids begin with x, the source id and a colon: source b is found by "xb:".
                // The colon keeps an id from matching a longer one that starts the same way.
                return v.id.texto().startsWith(u'x' + id + u':');
            });
        }
        return n;
    }
    // Works of one panel only: films and series past the shared ones.
    static int obrasProprias() { return (8 - 2) + (4 - 2); }
};

} // namespace

// Slots share no state, as each makes its own Cena named c; inside them c.a, c.b and c.c are its
// panels.
class TesteFontesCatalogo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Two lists are compatible when the sources present in both keep their address and
    // credentials. Sources found in one list alone do not count against it, nor do order or
    // display name.
    void compatibilidade_data() {
        QTest::addColumn<QList<Fonte>>("antigas");
        QTest::addColumn<QList<Fonte>>("novas");
        QTest::addColumn<bool>("compativeis");
        const Fonte a{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("http://Painel.a/"),
                      QStringLiteral("u"), QStringLiteral("p"), std::nullopt, false};
        Fonte aMaiusculas = a;
        // Differs from the original in scheme case, host case and number of closing slashes, and
        // in the name too, so this row fails if one of these starts to count.
        aMaiusculas.host = QStringLiteral("HTTP://painel.A//");
        aMaiusculas.nome = QStringLiteral("Outro nome");
        Fonte aOutraPassword = a;
        aOutraPassword.password = QStringLiteral("q");
        Fonte aOutroUtilizador = a;
        aOutroUtilizador.username = QStringLiteral("v");
        const Fonte m{QStringLiteral("m"), QStringLiteral("M"), QString(), QString(), QString(),
                      QStringLiteral("http://lista/m.m3u"), false};
        Fonte mOutroEndereco = m;
        mOutroEndereco.m3uUrl = QStringLiteral("http://lista/outra.m3u");
        const Fonte b{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("http://painel.b"),
                      QStringLiteral("u"), QStringLiteral("p"), std::nullopt, false};
        // The second list is reversed, which pins that sources are paired by id and not by
        // position.
        QTest::newRow("iguais") << QList{a, m} << QList{m, a} << true;
        QTest::newRow("anfitrião só muda de letras e barras") << QList{a} << QList{aMaiusculas} << true;
        QTest::newRow("fonte nova") << QList{a} << QList{a, b} << true;
        QTest::newRow("fonte retirada") << QList{a, b} << QList{b} << true;
        // B is identical on both sides: one source with changed credentials is enough to refuse
        // the whole list.
        QTest::newRow("outra password") << QList{a, b} << QList{aOutraPassword, b} << false;
        QTest::newRow("outro utilizador") << QList{a} << QList{aOutroUtilizador} << false;
        QTest::newRow("outra lista M3U") << QList{m} << QList{mOutroEndereco} << false;
    }
    void compatibilidade() {
        QFETCH(QList<Fonte>, antigas);
        QFETCH(QList<Fonte>, novas);
        QFETCH(bool, compativeis);
        QCOMPARE(fontesCompativeis(antigas, novas), compativeis);
    }

    void ligarFontesSemFontesOuSemTmdbNaoCarrega() {
        Cena c;
        // Kept to show that a refused call does not even begin a load: the current load must still
        // be this one afterwards.
        const auto carga = c.catalogo.cargaAtual();
        QVERIFY(!aguardar(ligarFontes(&c.catalogo, {}, &c.definicoes, c.opcoes())));
        ControladorCatalogo semTmdb;
        QVERIFY(!aguardar(ligarFontes(&semTmdb, c.fontes({c.fonte("a")}), &c.definicoes, c.opcoes())));
        QCOMPARE(c.catalogo.cargaAtual(), carga);
        // The refusal comes before the network: panel A, offered to the controller without a TMDB
        // client, was never asked for anything.
        QVERIFY(c.a.servidor().pedidos().isEmpty());
        // The same call with both a source and a TMDB client succeeds, so the two refusals above
        // came from what was lacking.
        QVERIFY(aguardar(ligarFontes(&c.catalogo, c.fontes({c.fonte("a")}), &c.definicoes, c.opcoes()), 20000));
        QVERIFY(c.catalogo.ligado());
        // 6 films and 2 series make 8; the shared works are in the catalogue but not in this
        // number.
        QCOMPARE(c.obrasDe(QStringLiteral("A")), Cena::obrasProprias());
    }

    void desligarEVoltarALigarPelaCache() {
        Cena c;
        c.carregar({c.fonte("a"), c.fonte("b")});
        // The full size is the yardstick for both halves: 8 fewer titles with B off, and exactly
        // this number again once it is back.
        const int todas = int(c.catalogo.titulosCatalogo()->size());
        QCOMPARE(c.obrasDe(QStringLiteral("B")), Cena::obrasProprias());
        QVERIFY(c.canaisDe(QStringLiteral("b")) > 0);
        // Off: B's own works and channels go, the shared ones stay (rebuilt from A).
        c.definicoes.definirFonteVisivel(QStringLiteral("b"), false);
        QVERIFY(aguardar(reaplicarListagens(&c.catalogo, QStringLiteral("b"), &c.definicoes)));
        QCOMPARE(c.obrasDe(QStringLiteral("B")), 0);
        QCOMPARE(c.canaisDe(QStringLiteral("b")), 0);
        QCOMPARE(c.obrasDe(QStringLiteral("A")), Cena::obrasProprias());
        QCOMPARE(int(c.catalogo.titulosCatalogo()->size()), todas - Cena::obrasProprias());
        // Switching off hides the source without disconnecting it; its client stays in the map.
        QVERIFY(c.catalogo.clientes().contem(QStringLiteral("b")));

        // On again while B's server is down: its works come back from the cache
        // and stay, though the refresh that follows fails.
        c.b.definirEmBaixo(true);
        c.b.servidor().limparPedidos();
        c.definicoes.definirFonteVisivel(QStringLiteral("b"), true);
        // Created after the visibility change, so the signals counted come from the activation.
        QSignalSpy avisos(&c.catalogo, &ControladorCatalogo::mudou);
        // True although the server is down: the cached listing is enough for success. With no
        // cache the same failure gives false, as the next test shows.
        QVERIFY(aguardar(ativarFonte(&c.catalogo, QStringLiteral("b"), &c.definicoes, c.opcoes()), 20000));
        QCOMPARE(c.obrasDe(QStringLiteral("B")), Cena::obrasProprias());
        QVERIFY(c.canaisDe(QStringLiteral("b")) > 0);
        // An exact total also catches shared works being added a second time when B returns.
        QCOMPARE(int(c.catalogo.titulosCatalogo()->size()), todas);
        // The loading mark must be cleared on the failed refresh as well, or the source would look
        // busy for good.
        QVERIFY(!c.catalogo.fonteACarregar(QStringLiteral("b")));
        QVERIFY(avisos.count() > 0);
    }

    void ligarFonteSemCacheLeDoServidor() {
        Cena c;
        c.carregar({c.fonte("a")});
        // C joins the sources but was never loaded: no cached listing.
        const auto clienteC = c.fontes({c.fonte("c")}).first();
        // Puts the client straight into the connected sources, skipping the load that would also
        // have stored a listing.
        AcessoPartesCatalogo::fontes(c.catalogo).juntarCliente(clienteC.id, clienteC.cliente);
        c.c.definirEmBaixo(true);
        const int antes = int(c.catalogo.titulosCatalogo()->size());
        // Neither cache nor server can supply a listing, so the call reports false and the title
        // count must not move.
        QVERIFY(!aguardar(ativarFonte(&c.catalogo, QStringLiteral("c"), &c.definicoes, c.opcoes()), 20000));
        QCOMPARE(int(c.catalogo.titulosCatalogo()->size()), antes);
        c.c.definirEmBaixo(false);
        QVERIFY(aguardar(ativarFonte(&c.catalogo, QStringLiteral("c"), &c.definicoes, c.opcoes()), 20000));
        QCOMPARE(c.obrasDe(QStringLiteral("C")), Cena::obrasProprias());
        // The fresh listing is queued for the cache.
        aguardar(c.catalogo.aguardarGravacoesListagens());
        QVERIFY(aguardar(lerListagemFonte(QStringLiteral("c"))));
    }

    void ligarComOCatalogoDesligadoRecarregaTudo() {
        Cena c;
        const auto fontes = c.fontes({c.fonte("a"), c.fonte("b")});
        // Both clients are connected but nothing has been loaded, which leaves the catalogue off
        // with its sources known.
        for (const FonteComCliente &f : fontes) {
            AcessoPartesCatalogo::fontes(c.catalogo).juntarCliente(f.id, f.cliente);
        }
        QVERIFY(!c.catalogo.ligado());
        // Only B is named, yet A's works must appear too: with no loaded catalogue to patch, the
        // call loads the connected sources together.
        QVERIFY(aguardar(ativarFonte(&c.catalogo, QStringLiteral("b"), &c.definicoes, c.opcoes()), 20000));
        QVERIFY(c.catalogo.ligado());
        QCOMPARE(c.obrasDe(QStringLiteral("A")), Cena::obrasProprias());
        QCOMPARE(c.obrasDe(QStringLiteral("B")), Cena::obrasProprias());
    }

    void recarregarFonteEscondidaSoGuardaASuaListagem() {
        Cena c;
        c.carregar({c.fonte("a"), c.fonte("b")});
        c.definicoes.definirFonteVisivel(QStringLiteral("b"), false);
        QVERIFY(aguardar(reaplicarListagens(&c.catalogo, QStringLiteral("b"), &c.definicoes)));
        // Read after the hiding has been applied, so a later change of revision could come only
        // from the reload.
        const int revisao = c.catalogo.revisao();
        // B's content does not change in this test, so the cached listing tells how many entries
        // the reload should bring.
        const ListagemFontePtr fresca = aguardar(lerListagemFonte(QStringLiteral("b")));
        QVERIFY(fresca);
        // An older listing of B still waits in the write chain behind a slow save.
        QList<qsizetype> gravadas;
        // Stands in for the chain's writer: waits 150 ms, notes the entry count, then really
        // writes. The delay gives a reload that bypassed the chain time to finish first, leaving
        // the older listing as the last one written. The list is reached through the lambda's
        // capture after the wait, so both must outlive the save.
        AcessoPartesCatalogo::gravacoes(c.catalogo)
            .definirGravador([&gravadas](ListagemFontePtr l) -> QCoro::Task<bool> {
                QTimer t;
                t.start(150);
                co_await t;
                gravadas << l->totalEntradas();
                auto gravacao = gravarListagemFonte(l);
                co_return co_await gravacao;
            });
        // A listing with no entries, so the older save shows up as 0 in gravadas.
        AcessoPartesCatalogo::gravacoes(c.catalogo)
            .agendarListagem(std::make_shared<const ListagemFonte>(QStringLiteral("b")));
        QVERIFY(aguardar(recarregarFonte(&c.catalogo, QStringLiteral("b"), &c.definicoes, c.opcoes()), 20000));
        // The catalogue is untouched, and the fresh listing was saved after the older one.
        QCOMPARE(c.catalogo.revisao(), revisao);
        QCOMPARE(c.obrasDe(QStringLiteral("B")), 0);
        // Compared with no further wait: the reload must not end before its own save has. Zero
        // first and the full count second is the order of the chain.
        QCOMPARE(gravadas, (QList<qsizetype>{0, fresca->totalEntradas()}));
        const ListagemFontePtr guardada = aguardar(lerListagemFonte(QStringLiteral("b")));
        QVERIFY(guardada);
        QCOMPARE(guardada->totalEntradas(), fresca->totalEntradas());
    }

    void listagemVaziaDoServidorERecusada() {
        Cena c;
        c.carregar({c.fonte("a"), c.fonte("b")});
        // Holds the list itself, so the comparison after the refusal is against the catalogue as
        // it stood, not just its size.
        const ListaTitulos antes = c.catalogo.titulosCatalogo();
        // B's server now lists nothing at all.
        c.b.definirConteudo(ConteudoFalso{.canais = 0, .filmes = 0, .series = 0, .comuns = 0});
        // It answers, with an empty listing: the refusal below is the patch's.
        const ResumoLigacao lido = aguardar(ligarFontesEListar(c.fontes({c.fonte("b")})));
        // A present entry shows that the server answered; the zero on the next check shows that it
        // had nothing to list. Without both, the refusal could be mistaken for a failed
        // connection.
        QVERIFY(lido.listagensFrescas.value(QStringLiteral("b")));
        QCOMPARE(lido.listagensFrescas.value(QStringLiteral("b"))->totalEntradas(), 0);
        QVERIFY(!aguardar(recarregarFonte(&c.catalogo, QStringLiteral("b"), &c.definicoes, c.opcoes()), 20000));
        QCOMPARE(c.catalogo.titulosCatalogo(), antes);
        QCOMPARE(c.obrasDe(QStringLiteral("B")), Cena::obrasProprias());
        QVERIFY(!c.catalogo.fonteACarregar(QStringLiteral("b")));
    }

    void arranqueComListaNovaFazPatch() {
        Cena c;
        c.carregar({c.fonte("a"), c.fonte("b")});
        const auto clienteA = c.catalogo.clientes().valor(QStringLiteral("a"));
        // Takes a film of A alone. C lists the shared works too, so a shared title could rightly
        // be rebuilt when C joins.
        const TituloPtr deA = [&c] {
            for (const TituloPtr &t : *c.catalogo.titulosCatalogo()) {
                if (t->title.startsWith(QStringLiteral("Filme A "))) {
                    return t;
                }
            }
            return TituloPtr();
        }();
        QVERIFY(deA);
        // Forgets the requests of the first load, so the loop below judges just those made from
        // the start-up on.
        c.a.servidor().limparPedidos();
        // The list passed in brings its own clients for A and B. Comparing with clienteA
        // afterwards shows that the connected one was kept instead of being replaced.
        QVERIFY(aguardar(decidirArranque(&c.catalogo, c.fontes({c.fonte("a"), c.fonte("b"), c.fonte("c")}),
                                         &c.definicoes, c.opcoes()),
                         20000));
        QCOMPARE(c.catalogo.clientes().ids(), (QStringList{"a", "b", "c"}));
        // The kept sources keep their connected clients; only C was listed (the
        // refinement that follows the patch may still ask A for records).
        QCOMPARE(c.catalogo.clientes().valor(QStringLiteral("a")), clienteA);
        // Checks the kind of request and not the number, because the refinement may or may not
        // have asked for records by now. A listing request would carry another action and fail
        // here.
        for (const PedidoRecebido &p : c.a.servidor().pedidos()) {
            const QString acao = p.consulta().queryItemValue(QStringLiteral("action"));
            QVERIFY2(acao == QLatin1String("get_vod_info") || acao == QLatin1String("get_series_info"),
                     qPrintable(acao));
        }
        QCOMPARE(c.obrasDe(QStringLiteral("C")), Cena::obrasProprias());
        QCOMPARE(c.obrasDe(QStringLiteral("A")), Cena::obrasProprias());
        // An untouched work is the very same title object.
        QCOMPARE(c.catalogo.tituloDoCatalogo(deA->id), deA);
    }

    void arranqueSemListagemDaFonteRetiradaCarregaTudo() {
        Cena c;
        // B is down during the load: it has neither a held nor a cached listing.
        c.b.definirEmBaixo(true);
        // One source failing does not stop the load: A's works arrive and B simply contributes
        // none.
        c.carregar({c.fonte("a"), c.fonte("b")});
        QCOMPARE(c.obrasDe(QStringLiteral("B")), 0);
        const int geracao = c.catalogo.geracao();
        c.a.servidor().limparPedidos();
        // Taking B out by patch needs a listing of it. With neither one held nor one cached, the
        // start-up falls back to loading what remains.
        QVERIFY(aguardar(decidirArranque(&c.catalogo, c.fontes({c.fonte("a")}), &c.definicoes, c.opcoes()),
                         20000));
        // A full load: A was asked again.
        QVERIFY(c.catalogo.geracao() > geracao);
        QVERIFY(!c.a.servidor().pedidos().isEmpty());
        QCOMPARE(c.catalogo.clientes().ids(), QStringList{"a"});
        QCOMPARE(c.obrasDe(QStringLiteral("A")), Cena::obrasProprias());
    }

    void arranqueSemFonteEscondidaSoMudaOsMapas() {
        Cena c;
        // Hidden before the load, so B is among the sources but has no works in the catalogue.
        c.definicoes.definirFonteVisivel(QStringLiteral("b"), false);
        c.carregar({c.fonte("a"), c.fonte("b")});
        const int revisao = c.catalogo.revisao();
        const int geracao = c.catalogo.geracao();
        // Dropping B removes no title, so the client and name maps and the account key are brought
        // up to date without a patch or a load.
        QVERIFY(aguardar(decidirArranque(&c.catalogo, c.fontes({c.fonte("a")}), &c.definicoes, c.opcoes())));
        QCOMPARE(c.catalogo.clientes().ids(), QStringList{"a"});
        QCOMPARE(c.catalogo.nomesFontes().ids(), QStringList{"a"});
        // The account key follows the sources that remain; left as it was, it would still stand
        // for the account with B.
        QCOMPARE(c.catalogo.carga().chaveConta, QStringLiteral("a"));
        // An unmoved revision rules out a patch, and an unmoved generation rules out a full load.
        QCOMPARE(c.catalogo.revisao(), revisao);
        QCOMPARE(c.catalogo.geracao(), geracao);
    }

    void arranqueComODemoCarregaTudo() {
        Cena c;
        // Nothing was loaded into this controller, so the start-up has no earlier sources to
        // compare with and must load in full.
        QVERIFY(!c.catalogo.ligado());
        QVERIFY(aguardar(decidirArranque(&c.catalogo, c.fontes({c.fonte("a")}), &c.definicoes, c.opcoes()),
                         20000));
        QVERIFY(c.catalogo.ligado());
        QCOMPARE(c.obrasDe(QStringLiteral("A")), Cena::obrasProprias());
    }
};

// Runs the tests under a QCoreApplication: the event loop that timers and local sockets need,
// without a display. The moc include after it is required because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TesteFontesCatalogo)
#include "teste_fontes_catalogo.moc"

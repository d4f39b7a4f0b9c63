// The personal tab's decisions over the real catalogue controller and the real
// per-profile stores: this month's summary, people news, the liked-genre rows
// and their sampling, the feed computed again only when an input changed, the
// see-all sections, the sub-tabs' contents, the 4-second undo of an unfollow
// and the follow panel's opening.
#include "escopo_teste.h"
#include "ambiente_teste.h"
#include "aguardar.h"
#include "perfis_teste.h"
#include "relogio_teste.h"
#include "titulos_teste.h"

#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "profiles/lista_espera.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "ui/browse/estado_ecra_inicio.h"
#include "ui/browse/modelos_home.h"
#include "ui/myzuna/estado_dialogos_my_zuna.h"
#include "ui/myzuna/estado_ecra_my_zuna.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

TituloPtr titulo(const QString &id, double rating, QStringList generos = {}, QStringList cast = {},
                 const QString &cert = QStringLiteral("L"), QDateTime adicionado = {}) {
    auto t = std::make_shared<Titulo>(*criarTitulo({.id = id, .rating = rating, .addedAt = adicionado}));
    t->genres = std::move(generos);
    DetalhesTitulo d = t->detalhes();
    d.cert = cert;
    d.cast = cast;
    d.atores = cast;
    t->definirDetalhes(std::move(d));
    return t;
}

QDateTime local(int a, int m, int d, int h = 12) { return QDateTime(QDate(a, m, d), QTime(h, 0)); }

struct Lojas {
    AmbienteTeste ambiente;
    RelogioTeste relogio{local(2026, 3, 15).toMSecsSinceEpoch() * 1000};
    ControladorCatalogo catalogo;
    Definicoes definicoes{&ambiente.armazem()};
    ListaFavoritos favoritos{ambiente.armazem(), relogio};
    ProgressoVisualizacao progresso{ambiente.armazem(), relogio};
    SinaisGosto sinais{ambiente.armazem(), relogio};
    ListaEspera espera{ambiente.armazem(), relogio};
    ListaPerfis perfis{ambiente.armazem(), QStringLiteral("Principal"), relogio};
    Roteador roteador{QStringLiteral("/my-zuna"), {}};
    std::unique_ptr<Localizacoes> localizacoes =
        teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), {}}));
    EscopoApp escopo{{.catalogo = &catalogo,
                      .roteador = &roteador,
                      .perfis = &perfis,
                      .progresso = &progresso,
                      .definicoes = &definicoes,
                      .favoritos = &favoritos,
                      .sinais = &sinais,
                      .listaEspera = &espera,
                      .localizacoes = localizacoes.get()}};

    explicit Lojas(std::vector<TituloPtr> titulos, const PessoasPorChave &pessoas = {}) {
        aguardar(perfis.carregar());
        perfis.escolher(QStringLiteral("p1"));
        catalogo.aplicarCatalogo(std::move(titulos), {}, pessoas);
    }
    void ligar(EstadoEcraMyZuna &e) {
        e.definirRelogio(&relogio);
        e.definirEscopo(&escopo);
    }
    void gostarDe(const QString &genero) { sinais.alternarGenero(genero); }
};

using Tocados = QMap<QString, qint64>;

QStringList idsDe(const std::vector<TituloPtr> &v) { return ids(v); }

QStringList idsDe(const ModeloTitulosLinha *m) { return ids(m->titulos()); }

QStringList coluna(const ModeloRegistos *m, const QString &papel) {
    QStringList r;
    for (const QVariantMap &l : m->linhas()) {
        r << l.value(papel).toString();
    }
    return r;
}

} // namespace

class TesteEcraMyZuna : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void esteMes_data() {
        QTest::addColumn<Tocados>("tocados");
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("generos");
        const auto ms = [](const QDateTime &d) { return d.toMSecsSinceEpoch(); };
        QTest::newRow("dois nao chegam") << Tocados{{"a", ms(local(2026, 3, 2))}, {"b", ms(local(2026, 3, 9))}}
                                         << 0 << QStringList{};
        QTest::newRow("tres")
            << Tocados{{"a", ms(local(2026, 3, 2))}, {"b", ms(local(2026, 3, 9))}, {"c", ms(local(2026, 3, 1, 0))}}
            << 3 << QStringList{"Drama", "Comédia", "Terror"};
        QTest::newRow("fim do mes anterior nao conta")
            << Tocados{{"a", ms(local(2026, 3, 2))}, {"b", ms(local(2026, 3, 9))},
                                     {"c", ms(QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)))}}
            << 0 << QStringList{};
        // An episode id counts in the total and adds no genre.
        QTest::newRow("episodio")
            << Tocados{{"a", ms(local(2026, 3, 2))}, {"ep:9", ms(local(2026, 3, 3))}, {"d", ms(local(2026, 3, 4))}}
            << 3 << QStringList{"Drama", "Ação", "Comédia"};
        QTest::newRow("outro ano") << Tocados{{"a", ms(local(2025, 3, 2))}, {"b", ms(local(2025, 3, 9))},
                                                            {"c", ms(local(2025, 3, 3))}}
                                   << 0 << QStringList{};
    }
    void esteMes() {
        QFETCH(Tocados, tocados);
        QFETCH(int, total);
        QFETCH(QStringList, generos);
        const std::vector<TituloPtr> titulos{titulo("a", 7, {"Drama", "Comédia"}), titulo("b", 7, {"Drama"}),
                                             titulo("c", 7, {"Terror", "Drama", "Comédia"}),
                                             titulo("d", 7, {"Ação", "Drama", "Ação"})};
        const auto r = resumoEsteMes(titulos, tocados, local(2026, 3, 15));
        QCOMPARE(r.has_value(), total > 0);
        if (r) {
            QCOMPARE(r->total, total);
            QCOMPARE(r->generos, generos);
        }
    }

    void novidades_data() {
        QTest::addColumn<std::optional<int>>("idadeMax");
        QTest::addColumn<bool>("semClassificacao");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("nomes");
        QTest::newRow("adulto") << std::optional<int>() << false
                                << QStringList{"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "pg13", "semcert"}
                                << QStringList{"Ana Moura", "Ana Moura", "Ana Moura", "Ana Moura", "Ana Moura",
                                               "Ana Moura", "Ana Moura", "Ana Moura", "Ana Moura", "rui-sem-info"};
        QTest::newRow("infantil 12") << std::optional<int>(12) << false
                                     << QStringList{"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "limite"}
                                     << QStringList(9, "Ana Moura");
        QTest::newRow("infantil com nao classificados")
            << std::optional<int>(12) << true
            << QStringList{"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "semcert", "limite"}
            << QStringList{"Ana Moura", "Ana Moura", "Ana Moura", "Ana Moura", "Ana Moura", "Ana Moura",
                           "Ana Moura", "Ana Moura", "rui-sem-info", "Ana Moura"};
    }
    void novidades() {
        QFETCH(std::optional<int>, idadeMax);
        QFETCH(bool, semClassificacao);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, nomes);
        const QDateTime agora = local(2026, 3, 15);
        const qint64 agoraMicros = agora.toMSecsSinceEpoch() * 1000;
        const auto ha = [&](qint64 horas) { return agora.addSecs(-horas * 3600); };
        std::vector<TituloPtr> titulos;
        for (int i = 0; i < 8; ++i) {
            // Two followed people: the first in credit order names the entry.
            titulos.push_back(titulo(QStringLiteral("n%1").arg(i), 7, {}, {"x", "ana-moura", "rui-sem-info"},
                                     QStringLiteral("L"), ha(i)));
        }
        titulos.push_back(titulo("pg13", 7, {}, {"ana-moura"}, QStringLiteral("PG-13"), ha(10)));
        titulos.push_back(titulo("semcert", 7, {}, {"rui-sem-info"}, QString(), ha(11)));
        // Exactly 30 days old is news; a millisecond more is not.
        const QDateTime limite = agora.addMSecs(-kJanelaNovidadesMicros / 1000);
        titulos.push_back(titulo("limite", 7, {}, {"ana-moura"}, QStringLiteral("L"), limite));
        titulos.push_back(titulo("velho", 7, {}, {"ana-moura"}, QStringLiteral("L"), limite.addMSecs(-1)));
        titulos.push_back(titulo("excluido", 7, {}, {"ana-moura"}, QStringLiteral("L"), ha(1)));
        titulos.push_back(titulo("ninguem", 7, {}, {"x"}, QStringLiteral("L"), ha(1)));
        std::optional<Perfil> perfil;
        if (idadeMax) {
            perfil = teste::perfil("p2", "Miúdos", TipoPerfil::kids, "pessoa_01", idadeMax);
            perfil->permitirSemClassificacao = semClassificacao;
        }
        const InfoPessoasPorChave pessoas{{"ana-moura", InfoPessoa{"Ana Moura", "Elenco", {}}}};
        const auto r = novidadesPessoasSeguidas(titulos, {"excluido"}, perfil, pessoas, {"ana-moura", "rui-sem-info"},
                                                agoraMicros);
        QStringList obtidos, nomesObtidos;
        for (const NovidadePessoa &n : r) {
            obtidos << n.titulo->id;
            nomesObtidos << n.nomePessoa;
        }
        // Eleven qualifying titles for the adult: the ten newest.
        QCOMPARE(obtidos, ids);
        QCOMPARE(nomesObtidos, nomes);
        QVERIFY(novidadesPessoasSeguidas(titulos, {}, perfil, pessoas, {}, agoraMicros).empty());
    }

    void linhasGenero() {
        std::vector<TituloPtr> titulos;
        const auto junta = [&](const QString &g, int n) {
            for (int i = 0; i < n; ++i) {
                titulos.push_back(titulo(g + QString::number(i), i, {g}));
            }
        };
        junta("A", 5);
        junta("B", 9);
        junta("C", 2);
        junta("D", 7);
        junta("E", 2);
        titulos.push_back(titulo("adulto", 9, {"C", "B"}, {}, QStringLiteral("18")));
        const PreferenciasGeneros prefs{{"A", PreferenciaGenero::gosto},
                                        {"B", PreferenciaGenero::gosto},
                                        {"C", PreferenciaGenero::gosto},
                                        {"D", PreferenciaGenero::gosto},
                                        {"E", PreferenciaGenero::gosto},
                                        {"F", PreferenciaGenero::naoTenhoInteresse}};
        // E's titles are all excluded or disliked: no row.
        const auto r = linhasGenerosGostados(titulos, {"E0"}, perfil("p2", "M", TipoPerfil::kids, "pessoa_01", 12),
                                             prefs, {"E1"});
        QCOMPARE(r.size(), size_t(3));
        QCOMPARE(r[0].genero, QStringLiteral("B"));
        QCOMPARE(r[1].genero, QStringLiteral("D"));
        QCOMPARE(r[2].genero, QStringLiteral("A"));
        QCOMPARE(idsDe(r[2].titulos), (QStringList{"A4", "A3", "A2", "A1", "A0"}));
        QCOMPARE(r[0].titulos.size(), size_t(9));
        QVERIFY(linhasGenerosGostados(titulos, {}, std::nullopt, {}, {}).empty());
    }

    void codificacaoEIniciais_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("seccao");
        QTest::addColumn<QString>("iniciais");
        QTest::newRow("acentos e espaco") << "Ficção científica" << "myzuna-genero:Fic%C3%A7%C3%A3o%20cient%C3%ADfica"
                                          << "FC";
        QTest::newRow("reservados") << "Sci-Fi & Fantasy (2)" << "myzuna-genero:Sci-Fi%20%26%20Fantasy%20(2)" << "S(";
        QTest::newRow("nao reservados") << "a_b.c!d~e*f'g" << "myzuna-genero:a_b.c!d~e*f'g" << "A";
        QTest::newRow("tres palavras") << "Ana Maria Silva" << "myzuna-genero:Ana%20Maria%20Silva" << "AS";
        QTest::newRow("uma") << "cher" << "myzuna-genero:cher" << "C";
        QTest::newRow("vazio") << "  " << "myzuna-genero:%20%20" << "?";
    }
    void codificacaoEIniciais() {
        QFETCH(QString, entrada);
        QFETCH(QString, seccao);
        QFETCH(QString, iniciais);
        QCOMPARE(idSeccaoGenero(entrada), seccao);
        QCOMPARE(iniciaisDoNome(entrada), iniciais);
    }

    // The feed is computed again only when an input changed; a sampled row
    // whose source did not change comes back the same.
    void memorizacaoEAmostragem() {
        std::vector<TituloPtr> titulos;
        for (int i = 0; i < 60; ++i) {
            titulos.push_back(titulo(QStringLiteral("d%1").arg(i, 2, 10, QChar('0')), 100 - i, {"Drama"}));
        }
        titulos.push_back(titulo("outro", 5, {"Comédia"}));
        Lojas l(titulos);
        l.gostarDe(QStringLiteral("Drama"));
        EstadoEcraMyZuna e;
        QAbstractItemModelTester m1(e.linhasGenero(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester m2(e.continuar(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester m3(e.novidades(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        l.ligar(e);
        QCOMPARE(e.linhasGeneroCalculadas().size(), size_t(1));
        const QStringList amostra = idsDe(e.linhasGeneroCalculadas()[0].titulos);
        QCOMPARE(amostra.size(), 20);
        // 20 of the 40 best rated, still in rating order.
        QStringList ordenada = amostra;
        std::sort(ordenada.begin(), ordenada.end());
        QCOMPARE(amostra, ordenada);
        QVERIFY(amostra.last() < QStringLiteral("d40"));
        const std::vector<TituloPtr> drama(titulos.begin(), titulos.begin() + 60);
        QCOMPARE(amostra, idsDe(amostrarDeterministico(EstadoEcraInicio::sementeProcesso(), 20, drama)));
        // A sampled title is never recommended; one the sample left out may be.
        for (const TituloPtr &t : e.recomendadosCalculados()) {
            QVERIFY(!amostra.contains(t->id));
        }
        QVERIFY(!e.recomendadosCalculados().empty());

        const int calculos = e.calculos();
        e.escolherAba(static_cast<int>(EstadoEcraMyZuna::Aba::generos));
        e.escolherAba(static_cast<int>(EstadoEcraMyZuna::Aba::feed));
        Q_EMIT l.favoritos.mudou();
        e.reconstruir();
        QCOMPARE(e.calculos(), calculos);
        const auto *modeloLinha = e.linhasGenero()->data(e.linhasGenero()->index(0), ModeloLinhasGenero::Titulos)
                                      .value<ModeloTitulosLinha *>();
        QCOMPARE(idsDe(modeloLinha), amostra);

        // A new favourite outside the rows recomputes them; the genre row comes back the same.
        l.favoritos.alternar(QStringLiteral("outro"));
        QCOMPARE(e.calculos(), calculos + 1);
        QCOMPARE(idsDe(e.favoritosTitulos()), QStringList{"outro"});
        QCOMPARE(idsDe(e.linhasGeneroCalculadas()[0].titulos), amostra);
        QCOMPARE(e.linhasGenero()->data(e.linhasGenero()->index(0), ModeloLinhasGenero::IdSeccao).toString(),
                 QStringLiteral("myzuna-genero:Drama"));
        QVERIFY(!e.feedVazio());
    }

    // The genre rows change row by row, never by a reset: a genre that stays
    // keeps its row model (and so its row on screen) wherever it moves.
    void linhasGeneroMudamLinhaALinha() {
        ModeloLinhasGenero m;
        QAbstractItemModelTester t(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reposicoes(&m, &QAbstractItemModel::modelReset);
        QSignalSpy contagens(&m, &ModeloLinhasGenero::contagemMudou);
        const auto linha = [](const QString &g, int n) {
            LinhaGenero l{g, {}};
            for (int i = 0; i < n; ++i) {
                l.titulos.push_back(criarTitulo({.id = g + QString::number(i)}));
            }
            return l;
        };
        const auto modelo = [&m](int i) {
            return m.data(m.index(i), ModeloLinhasGenero::Titulos).value<ModeloTitulosLinha *>();
        };
        m.definir({linha("Ação", 3), linha("Drama", 2)});
        ModeloTitulosLinha *acao = modelo(0);
        ModeloTitulosLinha *drama = modelo(1);
        // A new genre first, the two others swapped.
        m.definir({linha("Terror", 4), linha("Drama", 2), linha("Ação", 1)});
        QCOMPARE(m.generos(), (QStringList{"Terror", "Drama", "Ação"}));
        QCOMPARE(modelo(1), drama);
        QCOMPARE(modelo(2), acao);
        QCOMPARE(idsDe(acao), QStringList{"Ação0"});
        QCOMPARE(m.data(m.index(0), ModeloLinhasGenero::IdSeccao).toString(), QStringLiteral("myzuna-genero:Terror"));
        // Two gone: the one left keeps its model.
        m.definir({linha("Ação", 2)});
        QCOMPARE(m.generos(), QStringList{"Ação"});
        QCOMPARE(modelo(0), acao);
        m.definir({});
        QCOMPARE(m.contagem(), 0);
        QCOMPARE(reposicoes.count(), 0);
        QCOMPARE(contagens.count(), 4);
    }

    // A plain-record list tells a row it changed in place while the keys stay,
    // resets otherwise, and tells its count only when the count moved.
    void registosContamSoQuandoMudaAContagem_data() {
        QTest::addColumn<QStringList>("novas");
        QTest::addColumn<int>("reposicoes");
        QTest::addColumn<int>("linhasMudadas");
        QTest::addColumn<int>("contagens");
        // The model starts with a=1, b=2 ("chave=valor").
        QTest::newRow("as mesmas") << QStringList{"a=1", "b=2"} << 0 << 0 << 0;
        QTest::newRow("as mesmas chaves, um valor novo") << QStringList{"a=1", "b=3"} << 0 << 1 << 0;
        QTest::newRow("outras chaves, a mesma contagem") << QStringList{"a=1", "c=2"} << 1 << 0 << 0;
        QTest::newRow("mais uma") << QStringList{"a=1", "b=2", "c=3"} << 1 << 0 << 1;
        QTest::newRow("nenhuma") << QStringList{} << 1 << 0 << 1;
    }
    void registosContamSoQuandoMudaAContagem() {
        QFETCH(QStringList, novas);
        QFETCH(int, reposicoes);
        QFETCH(int, linhasMudadas);
        QFETCH(int, contagens);
        const auto registos = [](const QStringList &pares) {
            QList<QVariantMap> r;
            for (const QString &par : pares) {
                r.append({{QStringLiteral("chave"), par.section(u'=', 0, 0)},
                          {QStringLiteral("valor"), par.section(u'=', 1)}});
            }
            return r;
        };
        ModeloRegistos m({"chave", "valor"});
        m.definir(registos({"a=1", "b=2"}));
        QAbstractItemModelTester t(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reposto(&m, &QAbstractItemModel::modelReset);
        QSignalSpy mudadas(&m, &QAbstractItemModel::dataChanged);
        QSignalSpy contadas(&m, &ModeloRegistos::contagemMudou);
        m.definir(registos(novas));
        QCOMPARE(reposto.count(), reposicoes);
        QCOMPARE(mudadas.count(), linhasMudadas);
        QCOMPARE(contadas.count(), contagens);
        QCOMPARE(m.contagem(), novas.size());
        QStringList valores;
        for (const QString &par : novas) {
            valores << par.section(u'=', 1);
        }
        QCOMPARE(coluna(&m, QStringLiteral("valor")), valores);
    }

    void feedVazioEVerTudo() {
        Lojas l({titulo("a", 7, {"Drama"}), titulo("b", 8, {"Drama"})});
        EstadoEcraMyZuna e;
        l.ligar(e);
        // No progress, favourite, followed person or liked genre: only the empty message.
        QVERIFY(e.feedVazio());
        QVERIFY(e.textoEsteMes().isEmpty());

        l.progresso.registarENotificar(QStringLiteral("a"), std::chrono::hours(1), 0.3);
        QCOMPARE(idsDe(e.continuar()), QStringList{"a"});
        QVERIFY(!e.feedVazio());

        e.verTudo(QStringLiteral("myzuna-recom"), 5);
        QCOMPARE(l.roteador.localizacao(), QStringLiteral("/seccao/myzuna-recom?indice=5"));
        e.verTudo(idSeccaoGenero(QStringLiteral("Ficção científica")), -1);
        QCOMPARE(l.roteador.localizacao(),
                 QStringLiteral("/seccao/myzuna-genero:Fic%C3%A7%C3%A3o%20cient%C3%ADfica?indice=0"));
        e.abrirTitulo(QStringLiteral("b"));
        QCOMPARE(l.roteador.localizacao(), QStringLiteral("/titulo/b"));
    }

    void textoDoMes() {
        Lojas l({titulo("a", 7, {"Drama", "Comédia"}), titulo("b", 7, {"Drama"}), titulo("c", 7, {"Terror"})});
        EstadoEcraMyZuna e;
        l.ligar(e);
        for (const char *id : {"a", "b", "c"}) {
            l.progresso.tocar(QString::fromLatin1(id));
        }
        Q_EMIT l.progresso.mudou();
        QCOMPARE(e.esteMes()->total, 3);
        QCOMPARE(e.textoEsteMes(), QStringLiteral("3 titles this month, mostly Drama, Comédia and Terror"));
    }

    // Before its record holds messages the tab reads the Portuguese fallback,
    // never a key; a record with them makes it read its texts again, with the
    // same lists, and say so.
    void textosAntesEDepoisDasMensagens() {
        Lojas l({titulo("a", 7, {"Drama"}), titulo("b", 7, {"Drama"}), titulo("c", 7, {"Drama"})});
        EstadoEcraMyZuna e;
        e.definirRelogio(&l.relogio);
        ServicosApp semMensagens = l.escopo.servicos();
        semMensagens.localizacoes = nullptr;
        teste::darEscopo(e, semMensagens);
        QVERIFY(!e.mensagens());
        for (const char *id : {"a", "b", "c"}) {
            l.progresso.tocar(QString::fromLatin1(id));
        }
        Q_EMIT l.progresso.mudou();
        QCOMPARE(e.textoEsteMes(), QStringLiteral("3 títulos este mês, sobretudo Drama"));
        QCOMPARE(e.rotulosAbas().value(1), QStringLiteral("Vistos"));
        QSignalSpy feed(&e, &EstadoEcraMyZuna::feedMudou);
        teste::acrescentarAoEscopo(e, [&l](ServicosApp &s) { s.localizacoes = l.localizacoes.get(); });
        QVERIFY(!feed.isEmpty());
        QCOMPARE(e.textoEsteMes(), QStringLiteral("3 titles this month, mostly Drama"));
        QCOMPARE(e.rotulosAbas().value(1), QStringLiteral("Watched"));
    }

    void separadoresDeTitulos() {
        Lojas l({titulo("a", 7, {"Drama"}), titulo("b", 8, {"Comédia", "Drama"}), titulo("c", 6, {"Ação"})});
        EstadoEcraMyZuna e;
        QAbstractItemModelTester m1(e.gostos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester m2(e.generos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        l.ligar(e);
        l.sinais.alternarNaoGosto(QStringLiteral("c"));
        l.sinais.alternarGosto(QStringLiteral("b"));
        l.sinais.alternarGosto(QStringLiteral("desconhecido"));
        l.sinais.alternarGosto(QStringLiteral("a"));
        e.escolherAba(static_cast<int>(EstadoEcraMyZuna::Aba::gostos));
        QCOMPARE(idsDe(e.gostos()), (QStringList{"b", "a", "c"}));
        QCOMPARE(e.gostos()->data(e.gostos()->index(2), ModeloTitulosLinha::Motivo).toString(),
                 QStringLiteral("naoGosto"));

        e.escolherAba(static_cast<int>(EstadoEcraMyZuna::Aba::generos));
        QCOMPARE(coluna(e.generos(), "nome"), (QStringList{"Ação", "Comédia", "Drama"}));
        e.alternarGenero(QStringLiteral("Drama"));
        QCOMPARE(coluna(e.generos(), "preferencia"), (QStringList{"neutro", "neutro", "gosto"}));
        e.alternarGenero(QStringLiteral("Drama"));
        QCOMPARE(coluna(e.generos(), "preferencia"), (QStringList{"neutro", "neutro", "naoTenhoInteresse"}));

        l.progresso.marcarVisto(QStringLiteral("c"));
        l.progresso.marcarVisto(QStringLiteral("fantasma"));
        e.escolherAba(static_cast<int>(EstadoEcraMyZuna::Aba::vistos));
        QCOMPARE(idsDe(e.vistos()), QStringList{"c"});
    }

    // A followed person's chip: twice within 4 s keeps them, once and 4 s
    // unfollows; leaving for another sub-tab cancels, moving to the other
    // people sub-tab does not.
    void desfazerEm4Segundos_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<bool>("segue");
        QTest::newRow("duas vezes") << "outraVez" << true;
        QTest::newRow("espera") << "" << false;
        QTest::newRow("muda para generos") << "generos" << true;
        QTest::newRow("muda para realizadores") << "realizadores" << false;
    }
    void desfazerEm4Segundos() {
        QFETCH(QString, acao);
        QFETCH(bool, segue);
        Lojas l({titulo("a", 7, {}, {"ana-moura"})}, {{"ana-moura", InfoPessoa{"Ana Moura", "Elenco", {}}}});
        l.sinais.alternarSeguir(QStringLiteral("ana-moura"));
        l.sinais.alternarSeguir(QStringLiteral("rui"), InfoPessoa{"Rui", "Realizador", {}}, true);
        EstadoEcraMyZuna e;
        QAbstractItemModelTester m(e.pessoas(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        l.ligar(e);
        e.escolherAba(static_cast<int>(EstadoEcraMyZuna::Aba::atores));
        // The add chip, then the followed actor; the director followed as such is not here.
        QCOMPARE(coluna(e.pessoas(), "chave"), (QStringList{"", "ana-moura"}));
        QCOMPARE(coluna(e.pessoas(), "nome"), (QStringList{"", "Ana Moura"}));
        e.ativarPessoa(1);
        QCOMPARE(coluna(e.pessoas(), "pendente"), (QStringList{"false", "true"}));
        l.relogio.avancarMs(3999);
        e.seccaoPessoas()->agenda().conferir();
        QVERIFY(l.sinais.seguePessoa(QStringLiteral("ana-moura")));
        if (acao == u"outraVez") {
            e.ativarPessoa(1);
            QCOMPARE(coluna(e.pessoas(), "pendente"), (QStringList{"false", "false"}));
        } else if (acao == u"generos") {
            e.escolherAba(static_cast<int>(EstadoEcraMyZuna::Aba::generos));
            QVERIFY(!e.seccaoPessoas());
        } else if (acao == u"realizadores") {
            e.escolherAba(static_cast<int>(EstadoEcraMyZuna::Aba::realizadores));
            QCOMPARE(coluna(e.pessoas(), "chave"), (QStringList{"", "rui"}));
        }
        l.relogio.avancarMs(1);
        if (e.seccaoPessoas()) {
            e.seccaoPessoas()->agenda().conferir();
        }
        QCOMPARE(l.sinais.seguePessoa(QStringLiteral("ana-moura")), segue);
        QVERIFY(l.sinais.seguePessoa(QStringLiteral("rui")));
        if (!segue) {
            e.escolherAba(static_cast<int>(EstadoEcraMyZuna::Aba::atores));
            QCOMPARE(coluna(e.pessoas(), "chave"), QStringList{""});
        }
    }

    void adicionarPessoa() {
        Lojas l({titulo("a", 7, {}, {"ana-moura", "beto"})},
                {{"ana-moura", InfoPessoa{"Ana Moura", "Elenco", "http://127.0.0.1/ana.jpg"}},
                 {"beto", InfoPessoa{"Beto", "Elenco", {}}},
                 {"rui", InfoPessoa{"Rui", "Realizador", {}}}});
        l.sinais.alternarSeguir(QStringLiteral("beto"));
        EstadoEcraMyZuna e;
        QSignalSpy avisos(&e, &EstadoEcraMyZuna::aviso);
        l.ligar(e);

        // Every director is followed: a notice, no panel.
        l.sinais.alternarSeguir(QStringLiteral("rui"), std::nullopt, true);
        e.adicionarPessoa(true);
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos.at(0).at(0).toString(), QStringLiteral("There are no more directors in the catalog to follow."));
        QVERIFY(!e.dialogoSeguir());

        e.adicionarPessoa(false);
        EstadoDialogoSeguirPessoa *d = e.dialogoSeguir();
        QVERIFY(d);
        QVERIFY(!d->modoRealizador());
        QCOMPARE(d->numeroCandidatosCatalogo(), 1);
        QCOMPARE(d->candidatos()->itens().at(0).chave, QStringLiteral("ana-moura"));
        d->ativar(0);
        QVERIFY(!e.dialogoSeguir());
        QVERIFY(l.sinais.seguePessoa(QStringLiteral("ana-moura")));
        QVERIFY(!l.sinais.segueComoRealizador(QStringLiteral("ana-moura")));
        QCOMPARE(l.sinais.infoDe(QStringLiteral("ana-moura"))->imagem, QStringLiteral("http://127.0.0.1/ana.jpg"));

        // Dismissed: nothing changes.
        l.sinais.alternarSeguir(QStringLiteral("ana-moura"));
        e.adicionarPessoa(false);
        e.dialogoSeguir()->fechar();
        QVERIFY(!e.dialogoSeguir());
        QVERIFY(!l.sinais.seguePessoa(QStringLiteral("ana-moura")));
    }

    void listaEspera() {
        auto filme = std::make_shared<Titulo>(*titulo("f1", 7));
        filme->tmdbId = 500;
        filme->poster = QStringLiteral("http://127.0.0.1/f1.jpg");
        Lojas l({filme});
        const auto item = [&](qint64 id, TipoEspera tipo, const QString &nome, int dias) {
            ItemListaEspera i;
            i.tmdbId = id;
            i.tipo = tipo;
            i.titulo = nome;
            i.adicionadoEm = local(2026, 3, 1).addDays(dias);
            return i;
        };
        l.espera.adicionar(item(1, TipoEspera::filme, "Velho", 0));
        l.espera.adicionar(item(500, TipoEspera::filme, "No catálogo", 1));
        l.espera.adicionar(item(2, TipoEspera::filme, "Novo", 2));
        // The same TMDB id as a series is not the catalogue's film.
        l.espera.adicionar(item(500, TipoEspera::serie, "Série homónima", 3));
        EstadoEcraMyZuna e;
        QAbstractItemModelTester m(e.espera(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        l.ligar(e);
        e.escolherAba(static_cast<int>(EstadoEcraMyZuna::Aba::espera));
        QCOMPARE(coluna(e.espera(), "nome"), (QStringList{"", "Título f1", "Série homónima", "Novo", "Velho"}));
        QCOMPARE(coluna(e.espera(), "noCatalogo"), (QStringList{"false", "true", "false", "false", "false"}));
        QCOMPARE(coluna(e.espera(), "poster").at(1), QStringLiteral("http://127.0.0.1/f1.jpg"));

        e.ativarEspera(1);
        QCOMPARE(l.roteador.localizacao(), QStringLiteral("/titulo/f1"));
        l.roteador.retirar();
        e.ativarEspera(3);
        QCOMPARE(l.roteador.localizacao(), QStringLiteral("/my-zuna"));
        e.removerEspera(3);
        QCOMPARE(coluna(e.espera(), "nome"), (QStringList{"", "Título f1", "Série homónima", "Velho"}));
        e.ativarEspera(0);
        QVERIFY(e.dialogoEspera());
        e.dialogoEspera()->fechar();
        QVERIFY(!e.dialogoEspera());
    }
};

QTEST_GUILESS_MAIN(TesteEcraMyZuna)
#include "teste_ecra_my_zuna.moc"

// The personal tab's follow and watch-later panels against the catalogue and
// a TMDB stand-in on 127.0.0.1: what each lists, the 450 ms debounce on a
// test clock, replies to queries the field no longer holds, the searching
// flag, and what choosing an entry does.
#include "ambiente_teste.h"
#include "aguardar.h"
#include "relogio_teste.h"
#include "titulos_teste.h"
#include "tmdb_falso.h"

#include "catalogue/controlador_catalogo.h"
#include "metadata/cliente_tmdb.h"
#include "net/cliente_http_contador.h"
#include "profiles/lista_espera.h"
#include "ui/myzuna/estado_dialogos_my_zuna.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

struct Ambiente {
    std::unique_ptr<ServidorTeste> tmdb = criarTmdbFalso();
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    ControladorCatalogo catalogo;
    ListaEspera espera{ambiente.armazem(), relogio};

    explicit Ambiente(std::vector<TituloPtr> titulos = {}) {
        catalogo.aplicarCatalogo(std::move(titulos), {}, {});
        OpcoesClienteTmdb o;
        o.configuracao = ConfiguracaoTmdb{QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0"), tmdb->base() + "/3/"};
        catalogo.definirClienteTmdb(std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"), o));
    }
    qsizetype pesquisasPessoas() const { return tmdb->pedidosPara("/3/search/person").size(); }
};

template <typename D> void avancar(Ambiente &a, D &d, qint64 ms) {
    a.relogio.avancarMs(ms);
    d.agenda().conferir();
}

QStringList chaves(const EstadoDialogoSeguirPessoa &d) {
    QStringList r;
    for (const CandidatoSeguir &c : d.candidatos()->itens()) {
        r << c.chave;
    }
    return r;
}

QList<std::pair<QString, InfoPessoa>> candidatosCatalogo(bool comArgumentista) {
    QList<std::pair<QString, InfoPessoa>> r{{"ana-moura", InfoPessoa{"Ana Moura", "Elenco", {}}},
                                            {"joana-vasconcelos", InfoPessoa{"Joana Vasconcelos", "Elenco", {}}},
                                            {"rui-veloso", InfoPessoa{"Rui Veloso", "Elenco", {}}}};
    if (comArgumentista) {
        r.push_back({"ana-argumentista", InfoPessoa{"Ána Argumentista", "Elenco", {}}});
    }
    return r;
}

} // namespace

class TesteDialogosMyZuna : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Three letters filter the catalogue at once and search TMDB 450 ms later;
    // TMDB adds the people of the role that are neither followed nor already
    // among the catalogue's candidates.
    void seguirPesquisa_data() {
        QTest::addColumn<bool>("realizador");
        QTest::addColumn<QStringList>("seguidas");
        QTest::addColumn<bool>("comArgumentista");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("atores") << false << QStringList{} << false
                                << QStringList{"ana-moura", "joana-vasconcelos", "ana", "ana-argumentista"};
        QTest::newRow("realizadores") << true << QStringList{} << false
                                      << QStringList{"ana-moura", "joana-vasconcelos", "ana-realizadora"};
        QTest::newRow("ja seguida") << false << QStringList{"ana"} << false
                                    << QStringList{"ana-moura", "joana-vasconcelos", "ana-argumentista"};
        QTest::newRow("ja no catalogo") << false << QStringList{} << true
                                        << QStringList{"ana-moura", "joana-vasconcelos", "ana-argumentista", "ana"};
    }
    void seguirPesquisa() {
        QFETCH(bool, realizador);
        QFETCH(QStringList, seguidas);
        QFETCH(bool, comArgumentista);
        QFETCH(QStringList, esperado);
        Ambiente a;
        EstadoDialogoSeguirPessoa d(&a.catalogo, candidatosCatalogo(comArgumentista),
                                    QSet<QString>(seguidas.cbegin(), seguidas.cend()), realizador);
        QAbstractItemModelTester m(d.candidatos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        d.definirRelogio(&a.relogio);
        QCOMPARE(d.candidatos()->contagem(), comArgumentista ? 4 : 3);
        QCOMPARE(d.vazio(), QStringLiteral("pista"));

        d.definirConsulta(QStringLiteral(" ana"));
        QCOMPARE(chaves(d).mid(0, comArgumentista ? 3 : 2), esperado.mid(0, comArgumentista ? 3 : 2));
        avancar(a, d, 449);
        QCOMPARE(d.pesquisasIniciadas(), 0);
        avancar(a, d, 1);
        QCOMPARE(d.pesquisasIniciadas(), 1);
        QVERIFY(d.aPesquisar());
        QTRY_VERIFY(!d.aPesquisar());
        QCOMPARE(chaves(d), esperado);
        QCOMPARE(a.tmdb->pedidosPara("/3/search/person").at(0).consulta().queryItemValue("query"),
                 QStringLiteral("ana"));

        // One more blank: the same query, no new search.
        d.definirConsulta(QStringLiteral(" ana "));
        avancar(a, d, 1000);
        QCOMPARE(d.pesquisasIniciadas(), 1);

        // Two letters filter the catalogue and drop the TMDB rows.
        d.definirConsulta(QStringLiteral("an"));
        QCOMPARE(chaves(d), esperado.mid(0, comArgumentista ? 3 : 2));
        QVERIFY(d.resultadosTmdb().isEmpty());
        d.definirConsulta(QStringLiteral("xyz"));
        QVERIFY(chaves(d).isEmpty());
        QCOMPARE(d.vazio(), QStringLiteral("semResultados"));
    }

    // The searching flag is set when a search starts and cleared only when a
    // reply is applied: a query under three letters and a dropped reply leave it
    // as it was, and the last query searched stays, so it is not sent again.
    void seguirIndicadorDePesquisa_data() {
        QTest::addColumn<QString>("depois");
        QTest::newRow("abaixo do limiar") << "an";
        QTest::newRow("outra consulta ainda por pesquisar") << "anab";
    }
    void seguirIndicadorDePesquisa() {
        QFETCH(QString, depois);
        Ambiente a;
        EstadoDialogoSeguirPessoa d(&a.catalogo, candidatosCatalogo(false), {}, false);
        d.definirRelogio(&a.relogio);
        d.definirConsulta(QStringLiteral("ana"));
        avancar(a, d, 450);
        QVERIFY(d.aPesquisar());
        QCOMPARE(d.ultimaPesquisada(), QStringLiteral("ana"));
        d.definirConsulta(depois);
        QVERIFY(d.aPesquisar());
        QCOMPARE(d.ultimaPesquisada(), QStringLiteral("ana"));
        // The reply for "ana" is dropped: no rows, the flag as it was.
        QTRY_COMPARE(a.pesquisasPessoas(), 1);
        // The reply has been read and is to change nothing.
        QTRY_COMPARE(pedidosHttpEmCurso(), 0);
        teste::rodarCiclo();
        QVERIFY(d.resultadosTmdb().isEmpty());
        QVERIFY(d.aPesquisar());

        if (depois.size() < 3) {
            // Back to the query searched last: it is not sent again.
            d.definirConsulta(QStringLiteral("ana"));
            avancar(a, d, 1000);
            QCOMPARE(d.pesquisasIniciadas(), 1);
            QVERIFY(d.aPesquisar());
        } else {
            // The newer query's own search, applied, clears it.
            avancar(a, d, 450);
            QCOMPARE(d.pesquisasIniciadas(), 2);
            QTRY_VERIFY(!d.aPesquisar());
            QCOMPARE(d.ultimaPesquisada(), QStringLiteral("anab"));
            QCOMPARE(d.resultadosTmdb().size(), 2);
        }
    }

    // A reply overtaken by a newer search is dropped and the flag stays on
    // until the newer one is applied.
    void seguirRespostaUltrapassada() {
        Ambiente a;
        EstadoDialogoSeguirPessoa d(&a.catalogo, {}, {}, false);
        d.definirRelogio(&a.relogio);
        QList<bool> estados;
        connect(&d, &EstadoDialogoSeguirPessoa::mudou, this, [&] { estados << d.aPesquisar(); });
        d.definirConsulta(QStringLiteral("ana"));
        avancar(a, d, 450);
        d.definirConsulta(QStringLiteral("anab"));
        avancar(a, d, 450);
        QCOMPARE(d.pesquisasIniciadas(), 2);
        QTRY_VERIFY(!d.aPesquisar());
        QTRY_COMPARE(a.pesquisasPessoas(), 2);
        // Every reply has been read: no other is to land.
        QTRY_COMPARE(pedidosHttpEmCurso(), 0);
        teste::rodarCiclo();
        QCOMPARE(chaves(d), (QStringList{"anab", "anab-argumentista"}));
        QCOMPARE(estados.count(false), 2); // typing "ana", then the applied reply
        QCOMPARE(estados.last(), false);
    }

    void seguirEscolherDoTmdb() {
        Ambiente a;
        EstadoDialogoSeguirPessoa d(&a.catalogo, {}, {}, true);
        d.definirRelogio(&a.relogio);
        QSignalSpy fim(&d, &EstadoDialogoSeguirPessoa::concluido);
        d.definirConsulta(QStringLiteral("Rita"));
        avancar(a, d, 450);
        QTRY_COMPARE(chaves(d), QStringList{"rita-realizadora"});
        d.ativar(0);
        QCOMPARE(d.chaveOcupada(), QStringLiteral("rita-realizadora"));
        // Again while it is being registered: nothing more.
        d.ativar(0);
        QTRY_COMPARE(fim.size(), 1);
        QCOMPARE(fim.at(0).at(0).toString(), QStringLiteral("rita-realizadora"));
        QCOMPARE(a.catalogo.pessoas().value("rita-realizadora").papel, QStringLiteral("Realizador"));
        QCOMPARE(a.tmdb->pedidosPara(QStringLiteral("/3/person/%1/combined_credits")
                                         .arg(idTmdbFalso(QStringLiteral("Rita Realizadora"))))
                     .size(),
                 1);
        QVERIFY(!d.aberto());
        d.ativar(0);
        QCOMPARE(fim.size(), 1);
    }

    // Two letters or more, each change searched again 450 ms later; films
    // then series, without any work a catalogue title has.
    void esperaPesquisa() {
        auto serie = std::make_shared<Titulo>(*criarTitulo({.id = "s", .tipo = TipoTitulo::serie}));
        serie->tmdbId = idTmdbFalso(QStringLiteral("Obra Velha"));
        Ambiente a({serie});
        EstadoDialogoListaEspera d(&a.catalogo, &a.espera);
        QAbstractItemModelTester m(d.resultados(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        d.definirRelogio(&a.relogio);
        d.definirConsulta(QStringLiteral("O"));
        avancar(a, d, 1000);
        QCOMPARE(d.pesquisasIniciadas(), 0);
        QCOMPARE(d.vazio(), QStringLiteral("pista"));

        d.definirConsulta(QStringLiteral("Obra Nova"));
        avancar(a, d, 449);
        QCOMPARE(d.pesquisasIniciadas(), 0);
        avancar(a, d, 1);
        QVERIFY(d.aPesquisar());
        QTRY_VERIFY(!d.aPesquisar());
        QCOMPARE(d.resultados()->itens().size(), 2);
        QCOMPARE(d.resultados()->itens().at(0).first, TmdbKind::movie);
        QCOMPARE(d.resultados()->itens().at(1).first, TmdbKind::tv);
        QCOMPARE(d.resultados()->itens().at(0).second.titulo, QStringLiteral("Obra Nova"));

        // One more blank is searched again.
        d.definirConsulta(QStringLiteral("Obra Nova "));
        avancar(a, d, 450);
        QCOMPARE(d.pesquisasIniciadas(), 2);
        QTRY_VERIFY(!d.aPesquisar());

        // The catalogue's series has this TMDB id: neither the series nor the film is offered.
        d.definirConsulta(QStringLiteral("Obra Velha"));
        avancar(a, d, 450);
        QTRY_VERIFY(!d.aPesquisar());
        QVERIFY(d.resultados()->itens().isEmpty());
        QCOMPARE(d.vazio(), QStringLiteral("semResultados"));

        // Below two letters the results go; the running search's flag stays on, and
        // its reply, dropped, leaves it so.
        d.definirConsulta(QStringLiteral("Obra Nova"));
        avancar(a, d, 450);
        QTRY_VERIFY(!d.aPesquisar());
        QVERIFY(!d.resultados()->itens().isEmpty());
        const int pedidos = a.tmdb->pedidosPara("/3/search/movie").size();
        d.definirConsulta(QStringLiteral("Obra Outra"));
        avancar(a, d, 450);
        QVERIFY(d.aPesquisar());
        d.definirConsulta(QStringLiteral("O"));
        QVERIFY(d.resultados()->itens().isEmpty());
        QVERIFY(d.aPesquisar());
        QTRY_COMPARE(a.tmdb->pedidosPara("/3/search/movie").size(), pedidos + 1);
        // The reply has been read and is to change nothing.
        QTRY_COMPARE(pedidosHttpEmCurso(), 0);
        teste::rodarCiclo();
        QVERIFY(d.resultados()->itens().isEmpty());
        QVERIFY(d.aPesquisar());
    }

    void esperaEscolher() {
        Ambiente a;
        QList<qint64> momentos;
        for (int vez = 0; vez < 2; ++vez) {
            EstadoDialogoListaEspera d(&a.catalogo, &a.espera);
            QSignalSpy fim(&d, &EstadoDialogoListaEspera::concluido);
            d.definirRelogio(&a.relogio);
            d.definirConsulta(QStringLiteral("Série Nova"));
            avancar(a, d, 450);
            QTRY_COMPARE(d.resultados()->contagem(), 2);
            momentos << a.relogio.agoraMs();
            d.ativar(1);
            QCOMPARE(fim.size(), 1);
            // The second time the entry is already there: the list stays as it was.
            QCOMPARE(a.espera.itensOrdenados().size(), 1);
        }
        const ItemListaEspera i = a.espera.itensOrdenados().at(0);
        QCOMPARE(i.tipo, TipoEspera::serie);
        QCOMPARE(i.titulo, QStringLiteral("Série Nova"));
        QCOMPARE(i.tmdbId, idTmdbFalso(QStringLiteral("Série Nova")));
        QCOMPARE(i.adicionadoEm.toMSecsSinceEpoch(), momentos.first());
    }
};

QTEST_GUILESS_MAIN(TesteDialogosMyZuna)
#include "teste_dialogos_my_zuna.moc"

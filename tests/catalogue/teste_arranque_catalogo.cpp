// The catalogue's start on a device being linked, driven directly against the
// fake account service and fake panels on 127.0.0.1, its times shrunk a
// hundredfold: which lists start the catalogue and in what order, what the
// start reports, the retry of stored lists, and a failure after the start
// moved on.
#include "account/cliente_conta.h"
#include "account/identidade_aparelho.h"
#include "account/servico_aparelho.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "catalogue/arranque_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "core/desfecho.h"
#include "fontes_falsas.h"
#include "lojas_arranque_teste.h"
#include "platform/protecao_dados.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"
#include "sources/conta/repositorio_fontes.h"
#include "sources/xtream/xtream_exception.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zuna;
using zuna::teste::PainelFalso;
using zuna::teste::ServicoContaFalso;
using Json = nlohmann::ordered_json;

namespace {

Fonte fonteGuardada(const PainelFalso &painel) {
    return Fonte{QStringLiteral("g"), QStringLiteral("Guardada"), painel.base(), QStringLiteral("u"),
                 QStringLiteral("p"), std::nullopt, false};
}

// The stores and the device the start works with, over a test's preference store.
struct Cena : teste::LojasArranque {
    // What the start asked of the layers above it.
    int sessoes = 0;
    int mostrados = 0;
    int voltas = 0;
    std::unique_ptr<ArranqueCatalogo> arranque;

    Cena() {
        ArranqueCatalogo::reporFalhaAposSaida();
    }

    OpcoesArranqueCatalogo opcoes() const { return opcoesCurtas<OpcoesArranqueCatalogo>(); }

    ArranqueCatalogo &preparar(OpcoesArranqueCatalogo o) {
        arranque = std::make_unique<ArranqueCatalogo>();
        DependenciasArranqueCatalogo d;
        darLojas(d);
        d.concluirSessao = [this]() -> QCoro::Task<> {
            ++sessoes;
            co_return;
        };
        d.mostrarCatalogo = [this] { ++mostrados; };
        d.voltarALigar = [this] { ++voltas; };
        arranque->definirDependencias(std::move(d));
        arranque->definirOpcoes(std::move(o));
        return *arranque;
    }
};

} // namespace

class TesteArranqueCatalogo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (!qEnvironmentVariableIsSet("DIAG")) {
            QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false"));
        }
    }

    // Stored lists start the catalogue, the first connection's session
    // settled before the load; nothing asks for linking.
    void guardadasArrancamPrimeiro() {
        Cena c;
        PainelFalso painel(QStringLiteral("A"));
        c.fontes.gravarAgora({fonteGuardada(painel)});
        auto &a = c.preparar(c.opcoes());
        QSignalSpy lidas(&a, &ArranqueCatalogo::listasGuardadasLidas);
        QSignalSpy semListas(&a, &ArranqueCatalogo::semListas);
        QSignalSpy falhou(&a, &ArranqueCatalogo::falhou);
        a.arrancar();
        QTRY_COMPARE_WITH_TIMEOUT(c.mostrados, 1, 30000);
        QCOMPARE(lidas.size(), 1);
        QCOMPARE(lidas.at(0).at(0).toBool(), true);
        QVERIFY(c.catalogo.ligado());
        QCOMPARE(semListas.size(), 0);
        QCOMPARE(falhou.size(), 0);
        QCOMPARE(c.sessoes, 1);
        QTRY_VERIFY(c.definicoes.ultimaAtualizacaoPorFonte().contains(QStringLiteral("g")));
    }

    // No stored lists: the account's lists, kept on the device with their
    // switches, after the first connection's session; with none, linking.
    void semGuardadasAsDaConta_data() {
        QTest::addColumn<bool>("contaComListas");
        QTest::newRow("a conta tem uma lista") << true;
        QTest::newRow("a conta não tem listas") << false;
    }
    void semGuardadasAsDaConta() {
        QFETCH(bool, contaComListas);
        Cena c;
        PainelFalso painel(QStringLiteral("A"));
        Json listas = Json::array();
        if (contaComListas) {
            listas.push_back(Json{{"id", "a"},
                                  {"nome", "Lista a"},
                                  {"xtream_servidor", painel.base().toStdString()},
                                  {"xtream_utilizador", "u"},
                                  {"xtream_password", "p"},
                                  {"ligada", true}});
        }
        c.conta.responderJson(QStringLiteral("account-xtream-credentials"), Json{{"listas", listas}});
        auto &a = c.preparar(c.opcoes());
        QSignalSpy lidas(&a, &ArranqueCatalogo::listasGuardadasLidas);
        QSignalSpy semListas(&a, &ArranqueCatalogo::semListas);
        a.arrancar();
        if (contaComListas) {
            QTRY_COMPARE_WITH_TIMEOUT(c.mostrados, 1, 30000);
            QCOMPARE(c.sessoes, 1);
            QCOMPARE(semListas.size(), 0);
            QTRY_COMPARE(teste::aguardar(c.fontes.ler()).size(), 1);
            QVERIFY(c.definicoes.fonteVisivel(QStringLiteral("a")));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(semListas.size(), 1, 30000);
            QCOMPARE(c.mostrados, 0);
            QCOMPARE(c.sessoes, 0);
        }
        QCOMPARE(lidas.size(), 1);
        QCOMPARE(lidas.at(0).at(0).toBool(), false);
    }

    // Stored lists that fail before anything is on show: the failure is
    // reported as it came, then linking. A network failure is tried again on
    // the next account check; refused credentials are not.
    void guardadasQueFalhamSoRepetemSemRecusa_data() {
        QTest::addColumn<bool>("recusa");
        QTest::newRow("sem rede") << false;
        QTest::newRow("credenciais recusadas") << true;
    }
    void guardadasQueFalhamSoRepetemSemRecusa() {
        QFETCH(bool, recusa);
        Cena c;
        PainelFalso painel(QStringLiteral("A"));
        c.fontes.gravarAgora({fonteGuardada(painel)});
        auto cargas = std::make_shared<int>(0);
        OpcoesArranqueCatalogo o = c.opcoes();
        o.carregar = [cargas, recusa](QPointer<ControladorCatalogo>, QList<FonteComCliente>, QPointer<Definicoes>,
                                      OpcoesCargaCatalogo) -> QCoro::Task<> {
            ++*cargas;
            auto espera = aposDuracao(std::chrono::milliseconds(5));
            co_await Desfecho::aguardar(espera);
            if (*cargas > 1) {
                co_return;
            }
            if (recusa) {
                CamposXtreamException campos;
                campos.credenciaisRecusadas = true;
                campos.motivo = MotivoFalha::semResposta;
                throw XtreamException(QStringLiteral("401"), campos);
            }
            throw XtreamException::semLigacao(false, false);
        };
        auto &a = c.preparar(std::move(o));
        QSignalSpy semListas(&a, &ArranqueCatalogo::semListas);
        QList<std::exception_ptr> falhas;
        connect(&a, &ArranqueCatalogo::falhou, this, [&falhas](std::exception_ptr f) { falhas.append(f); });
        QSignalSpy parou(&a, &ArranqueCatalogo::cargaParou);
        a.arrancar();
        QTRY_COMPARE_WITH_TIMEOUT(semListas.size(), 1, 30000);
        QCOMPARE(falhas.size(), 1);
        QVERIFY(parou.size() >= 1);
        try {
            std::rethrow_exception(falhas.at(0));
        } catch (const XtreamException &e) {
            QCOMPARE(e.credenciaisRecusadas(), recusa);
        } catch (...) {
            QFAIL("a falha da carga não chegou como veio");
        }
        QCOMPARE(c.mostrados, 0);
        teste::aguardar(a.verificarListas());
        if (recusa) {
            QCOMPARE(*cargas, 1);
            QCOMPARE(c.mostrados, 0);
        } else {
            QTRY_COMPARE(c.mostrados, 1);
            QCOMPARE(*cargas, 2);
        }
    }

    // On show at once, then the load fails after the 8 s window: the start
    // asks to link again, even once it is gone, and the next start waits for
    // its full load.
    void falhaDepoisDeMostrarVoltaALigar() {
        Cena c;
        PainelFalso painel(QStringLiteral("A"));
        c.fontes.gravarAgora({fonteGuardada(painel)});
        auto comVisivel = std::make_shared<QList<bool>>();
        OpcoesArranqueCatalogo o = c.opcoes();
        o.carregar = [comVisivel](QPointer<ControladorCatalogo>, QList<FonteComCliente>, QPointer<Definicoes>,
                                  OpcoesCargaCatalogo oc) -> QCoro::Task<> {
            comVisivel->append(bool(oc.aoFicarVisivel));
            if (oc.aoFicarVisivel) {
                oc.aoFicarVisivel();
            }
            auto espera = aposDuracao(std::chrono::milliseconds(300));
            co_await Desfecho::aguardar(espera);
            throw std::runtime_error("o painel fechou a ligação");
        };
        c.preparar(o).arrancar();
        QTRY_COMPARE(c.mostrados, 1);
        QCOMPARE(c.voltas, 0);
        c.arranque.reset();
        QTRY_COMPARE(c.voltas, 1);
        QVERIFY(ArranqueCatalogo::falhaAposSaida());
        auto &outro = c.preparar(o);
        int falhas = 0;
        connect(&outro, &ArranqueCatalogo::falhou, this, [&falhas] { ++falhas; });
        outro.arrancar();
        QTRY_COMPARE(comVisivel->size(), 2);
        QCOMPARE(comVisivel->at(0), true);
        QCOMPARE(comVisivel->at(1), false);
        QTRY_COMPARE(falhas, 1);
        QCOMPARE(c.mostrados, 1);
    }

    void fonteDeveAtualizar() {
        Cena c;
        const QDateTime agora = c.relogio.agora();
        const QString id = QStringLiteral("f");
        // Never refreshed: due, unless it is not refreshed at start.
        QVERIFY(ArranqueCatalogo::fonteDeveAtualizar(c.definicoes, id, agora));
        c.definicoes.marcarAtualizacaoFonte(id, agora.addDays(-2));
        c.definicoes.definirIntervaloFonte(id, Definicoes::IntervaloAtualizacao::dias3);
        QVERIFY(!ArranqueCatalogo::fonteDeveAtualizar(c.definicoes, id, agora));
        QVERIFY(ArranqueCatalogo::fonteDeveAtualizar(c.definicoes, id, agora.addDays(1)));
        c.definicoes.definirIntervaloFonte(id, Definicoes::IntervaloAtualizacao::manual);
        QVERIFY(!ArranqueCatalogo::fonteDeveAtualizar(c.definicoes, id, agora.addDays(30)));
    }
};

QTEST_GUILESS_MAIN(TesteArranqueCatalogo)
#include "teste_arranque_catalogo.moc"

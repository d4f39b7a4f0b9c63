// Cloud synchronisation against the fake account service on 127.0.0.1: what a
// pass sends, which copies of the account replace local ones (strictly later
// only, to the millisecond), one pass in flight, the triggers, presence,
// deleted profiles, replies dropped after a sign-out began; and the signed-in
// account read at start-up, compared and first stored.
#include "account/cliente_conta.h"
#include "profiles/historico_canais.h"
#include "account/identidade_aparelho.h"
#include "profiles/lista_espera.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "account/servico_aparelho.h"
#include "sync/sessao_conta.h"
#include "profiles/sinais_gosto.h"
#include "sync/sincronizacao_nuvem.h"
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "ambiente_teste.h"
#include "catalogue/canal.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/titulo.h"
#include "conta_teste.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "net/cliente_http_contador.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"
#include "utilitarios_teste.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace zuna;
using zuna::teste::aguardar;
using zuna::teste::AmbienteTeste;
using zuna::teste::assentarTarefas;
using zuna::teste::esperarQue;
using zuna::teste::js;
using zuna::teste::rodarCiclo;
using zuna::teste::ServicoContaFalso;
using Json = nlohmann::ordered_json;

namespace {

// Endpoint under which the fake service scripts replies and logs requests. Passes, clearings of a
// profile and presence updates all go to it, so the tests tell them apart by the fields of the
// body.
const QString nuvem = QStringLiteral("cloud-sync");

// 2026-01-01 10:00:00.000 UTC.
qint64 dezHoras() {
    return QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
}

// One section as it travels in both directions. The content is a JSON document carried as text
// inside the JSON, and the time is taken as text too, so that a test can pass forms the
// application itself would not write, such as another time zone or a word that is no time.
Json item(const char *perfil, const char *sufixo, const QString &conteudo, const QString &quando) {
    return Json{{"perfil_id", perfil},
                {"sufixo", sufixo},
                {"conteudo", conteudo.toStdString()},
                {"atualizado_em", quando.toStdString()}};
}

Json resposta(Json itens, Json emUso = Json::array()) {
    return Json{{"itens", std::move(itens)}, {"perfis_em_uso", std::move(emUso)}};
}

// Lists the sections as "profile/suffix" in the order they were sent, so comparing the whole list
// checks the order as well as the presence.
QStringList sufixos(const Json &corpo) {
    QStringList l;
    for (const auto &i : corpo["itens"]) {
        l << QString::fromStdString(i["perfil_id"].get<std::string>() + "/" + i["sufixo"].get<std::string>());
    }
    return l;
}

// Finds the first section with this suffix, whatever its profile, or null when there is none. The
// pointer leads into the body it was given, so that body must outlive it: keep the list of
// requests in a variable, or use the result within the same expression.
const Json *itemEnviado(const Json &corpo, const char *sufixo) {
    for (const auto &i : corpo["itens"]) {
        if (i["sufixo"] == sufixo) {
            return &i;
        }
    }
    return nullptr;
}

TituloPtr titulo(const char *id, TipoTitulo tipo, std::optional<QString> categoria) {
    auto t = std::make_shared<Titulo>();
    t->id = QString::fromLatin1(id);
    t->tipo = tipo;
    t->title = t->id;
    t->category = std::move(categoria);
    return t;
}

// The category is read as UTF-8 because the tests use accented names such as Notícias; the ids are
// plain ASCII.
CanalPtr canal(const char *id, const char *categoria) {
    auto c = std::make_shared<Canal>();
    c->id = QString::fromLatin1(id);
    c->name = c->id;
    c->cat = QString::fromUtf8(categoria);
    return c;
}

// A device on profile p1 with its six synchronised stores, the settings, a
// catalogue without categories, and (unless told) a device id from the fake service.
struct Mundo {
    // Tasks from earlier tests, which a settle does not wait for.
    const int tarefasBase = tarefasEmCurso();
    AmbienteTeste ambiente{true};
    ServicoContaFalso falso;
    // The clock is set in microseconds while dezHoras and the stores' times are in milliseconds,
    // hence the factor of 1000.
    zuna::teste::RelogioTeste relogio{dezHoras() * 1000};
    // Parent of the services and stores created below. It is declared after the storage, the fake
    // service and the clock, so it is destroyed before them and takes its children along while
    // what they use still exists.
    QObject dono;
    ArmazemPreferencias &armazem = ambiente.armazem();
    ServicoAparelho *aparelho = nullptr;
    ListaPerfis *perfis = nullptr;
    Definicoes *definicoes = nullptr;
    ControladorCatalogo *catalogo = nullptr;
    ListaFavoritos *favoritos = nullptr;
    ListaFavoritos *canais = nullptr;
    ProgressoVisualizacao *progresso = nullptr;
    SinaisGosto *sinais = nullptr;
    ListaEspera *espera = nullptr;
    HistoricoCanais *historico = nullptr;
    SincronizacaoNuvem *sinc = nullptr;

    explicit Mundo(bool comIdAparelho = true) {
        // The fake service is put in place before anything is built on it, with a default reply
        // that holds no sections. A test that scripts nothing therefore sees its passes succeed
        // without changing local data.
        falso.apontar(ambiente);
        falso.responderJson(nuvem, resposta(Json::array()));
        aparelho = new ServicoAparelho(std::nullopt, std::make_unique<ClienteConta>(),
                                       std::make_unique<IdentidadeAparelho>(), {}, &dono);
        aparelho->definirArmazem(&armazem);
        perfis = new ListaPerfis(armazem, QStringLiteral("Perfil"), relogio, &dono);
        aguardar(perfis->carregar());
        perfis->escolher(QStringLiteral("p1"));
        definicoes = new Definicoes(&armazem, &dono);
        aguardar(definicoes->carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
        catalogo = new ControladorCatalogo({}, &dono);
        catalogo->aplicarCatalogo({}, {}, {});
        favoritos = new ListaFavoritos(armazem, relogio, ListaFavoritos::nomeTitulos,
                                       ListaFavoritos::chaveAntigaTitulos, &dono);
        canais = ListaFavoritos::criarCanais(armazem, relogio, &dono);
        progresso = new ProgressoVisualizacao(armazem, relogio, &dono);
        sinais = new SinaisGosto(armazem, relogio, &dono);
        espera = new ListaEspera(armazem, relogio, &dono);
        historico = new HistoricoCanais(armazem, relogio, &dono);
        // Each store has to hold p1 before the first pass, because a store loaded with another
        // profile is left out of what is sent for p1.
        for (ArmazemPorPerfil *a : armazens()) {
            aguardar(a->carregarPerfil(QStringLiteral("p1")));
        }
        SincronizacaoNuvem::Dependencias d;
        d.aparelho = aparelho;
        d.perfis = perfis;
        d.definicoes = definicoes;
        d.catalogo = catalogo;
        d.favoritos = favoritos;
        d.canaisFavoritos = canais;
        d.progresso = progresso;
        d.sinais = sinais;
        d.listaEspera = espera;
        d.historicoCanais = historico;
        d.relogio = &relogio;
        // The tests drive visibility themselves, through aoMudarVisibilidade or a window that is
        // followed, so real application events must not add requests to the counts.
        d.ouvirAplicacao = false;
        sinc = new SincronizacaoNuvem(std::move(d), &dono);
        // Without this preparation the device has no id, and then the synchronisation sends
        // nothing at all.
        if (comIdAparelho) {
            aguardar(aparelho->preparar());
            // The background device list of the preparation, then a clean slate.
            QVERIFY(esperarQue([this] { return falso.contagem(QStringLiteral("account-devices")) == 1; }, 20000));
            rodarCiclo();
            // The service having counted a request does not mean the client is done with the
            // reply. The log is cleared once no request is in flight, so that the tests count from
            // zero.
            QVERIFY(esperarQue([] { return pedidosHttpEmCurso() == 0; }, 20000));
            falso.limparPedidos();
        }
    }

    std::vector<ArmazemPorPerfil *> armazens() const {
        return {favoritos, canais, progresso, sinais, espera, historico};
    }
    // The requests that are not presence updates. A clearing by limparPerfilRemoto has no presence
    // mark either, so it is counted here as well. The result is a copy, and the numbers in the
    // tests are totals since the log was last cleared.
    QList<zuna::teste::PedidoConta> passagens() const {
        QList<zuna::teste::PedidoConta> l;
        for (const auto &p : falso.pedidos(nuvem)) {
            if (!p.tem("so_presenca")) {
                l << p;
            }
        }
        return l;
    }
    // The complement of passagens: every request to the endpoint falls in exactly one of the two
    // lists.
    QList<zuna::teste::PedidoConta> presencas() const {
        QList<zuna::teste::PedidoConta> l;
        for (const auto &p : falso.pedidos(nuvem)) {
            if (p.tem("so_presenca")) {
                l << p;
            }
        }
        return l;
    }
    // Waits until `n` passes went out and none runs, then checks that no more follow.
    bool passagensAssentes(int n) {
        // The count must be exactly n, which is a total and not an increase: if more than n are
        // already out, the wait runs to its limit and the answer is false.
        const bool chegou =
            esperarQue([&] { return passagens().size() == n && !sinc->ocupada(); }, 20000);
        // A pass that followed would be started by a task of these, and received once they ended.
        assentarTarefas(tarefasBase);
        // Checked again after the settling, because an extra pass may have been started by the end
        // of the last one. This is what lets a test prove that something starts no pass, by asking
        // for the same n as before.
        return chegou && passagens().size() == n && !sinc->ocupada() && pedidosHttpEmCurso() == 0;
    }
};

} // namespace

// The tests of passes share one pattern: build a fresh Mundo, script the next replies, act on a
// store or on the synchronisation, wait until it has settled, then read the log of requests and
// the local state. A function ending in _data supplies rows, and Qt runs the test of the same name
// once for each.
class TesteSincronizacaoNuvem : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passagemEnviaCadaSeccaoComASuaHora() {
        Mundo m;
        m.favoritos->alternar(QStringLiteral("xm1:10"));
        // Moves the clock between the two changes so that their times differ: the favourites bear
        // 10:00:00.000 and the channel history 10:00:00.005. One common time for the whole pass
        // would fail the checks below.
        m.relogio.avancarMs(5);
        m.historico->registar(QStringLiteral("c3"));
        QSignalSpy notificou(m.sinc, &SincronizacaoNuvem::mudou);
        aguardar(m.sinc->sincronizar());

        const auto enviados = m.passagens();
        QCOMPARE(enviados.size(), qsizetype(1));
        const Json &corpo = enviados[0].corpo;
        QCOMPARE(enviados[0].texto("device_id"), *m.aparelho->idAparelho());
        // With no profile in use the field is still sent, as null.
        QVERIFY(corpo["perfil_em_uso"].is_null());
        // The account-wide sections frame those of the profile, and the order is part of the
        // check. The known categories are missing because the catalogue has none.
        QCOMPARE(sufixos(corpo), (QStringList{"_conta/perfis", "p1/favoritos", "p1/canais_favoritos",
                                              "p1/progresso", "p1/sinais", "p1/listaEspera",
                                              "p1/canais_historico", "_conta/categorias"}));
        const Json *favoritos = itemEnviado(corpo, "favoritos");
        QCOMPARE(js((*favoritos)["conteudo"]), js(m.favoritos->paraJsonTexto().toStdString()));
        QCOMPARE(js((*favoritos)["atualizado_em"]), js("2026-01-01T10:00:00.000Z"));
        QCOMPARE(js((*itemEnviado(corpo, "canais_historico"))["atualizado_em"]), js("2026-01-01T10:00:00.005Z"));
        // Never changed: sent as the epoch, so any copy of the account wins.
        QCOMPARE(js((*itemEnviado(corpo, "progresso"))["atualizado_em"]), js("1970-01-01T00:00:00.000Z"));
        QCOMPARE(js((*itemEnviado(corpo, "perfis"))["conteudo"]), js(m.perfis->paraJsonTexto().toStdString()));
        QCOMPARE(js((*itemEnviado(corpo, "categorias"))["conteudo"]),
                 js(R"({"canal":[],"filme":[],"serie":[]})"));
        // The fake clock stands still during the pass, so its time is the start plus the 5 ms
        // added above.
        QCOMPARE(m.sinc->ultimaPassagem(), std::optional<qint64>(dezHoras() + 5));
        QCOMPARE(notificou.size(), 1);

        // The profile shown here goes with presence updates and passes alike.
        aguardar(m.sinc->definirPerfilEmUso(QStringLiteral("p1")));
        QCOMPARE(m.presencas().size(), qsizetype(1));
        QCOMPARE(js(m.presencas()[0].corpo["so_presenca"]), js(true));
        QCOMPARE(m.presencas()[0].texto("perfil_em_uso"), QStringLiteral("p1"));
        QVERIFY(!m.presencas()[0].tem("itens"));
        aguardar(m.sinc->sincronizar());
        // Index 1 is the second pass, although three requests have gone out by now: the presence
        // update between them is not in this list.
        QCOMPARE(m.passagens()[1].texto("perfil_em_uso"), QStringLiteral("p1"));

        // A store that holds another profile's data sends nothing for p1.
        aguardar(m.canais->carregarPerfil(QStringLiteral("p2")));
        aguardar(m.sinc->sincronizar());
        QVERIFY(!sufixos(m.passagens()[2].corpo).contains(QStringLiteral("p1/canais_favoritos")));
    }

    void copiaDaContaSoGanhaSeForEstritamenteMaisRecente_data() {
        QTest::addColumn<QString>("quando");
        QTest::addColumn<bool>("substitui");
        QTest::addColumn<qint64>("horaFinal");
        const qint64 dez = dezHoras();
        QTest::newRow("mesma hora") << "2026-01-01T10:00:00.000Z" << false << dez;
        QTest::newRow("um ms depois") << "2026-01-01T10:00:00.001Z" << true << dez + 1;
        QTest::newRow("um ms antes") << "2026-01-01T09:59:59.999Z" << false << dez;
        // Times are cut to whole milliseconds before they are compared. Here .000900 becomes .000,
        // equal to the local time, and the local copy stays; in the next row .001500 becomes .001,
        // which wins and is stored as ten o'clock plus 1 ms.
        QTest::newRow("menos de um ms depois") << "2026-01-01T10:00:00.000900+00:00" << false << dez;
        QTest::newRow("microssegundos") << "2026-01-01T10:00:00.001500+00:00" << true << dez + 1;
        // 11:00:00.002 at one hour ahead of UTC is 10:00:00.002 UTC, so the copy wins by 2 ms and
        // not by an hour.
        QTest::newRow("outro fuso") << "2026-01-01T11:00:00.002+01:00" << true << dez + 2;
        // A time with a space for the T, no fraction and no zone is read as UTC: one second after
        // the local change, hence the 1000.
        QTest::newRow("sem fração") << "2026-01-01 10:00:01" << true << dez + 1000;
    }
    // Applies the same remote time to the favourites and to the profile list, which both have a
    // local change stamped ten o'clock. The rows differ by as little as a millisecond around that
    // moment.
    void copiaDaContaSoGanhaSeForEstritamenteMaisRecente() {
        QFETCH(QString, quando);
        QFETCH(bool, substitui);
        QFETCH(qint64, horaFinal);
        Mundo m;
        m.favoritos->alternar(QStringLiteral("xm1:10"));
        QCOMPARE(m.favoritos->atualizadoEm(), std::optional<qint64>(dezHoras()));
        const QString listaRemota = QStringLiteral(
            R"([{"id":"p1","name":"Ana","type":"adulto","avatar":"a1"},{"id":"p7","name":"Rui","type":"kids","avatar":"a2"}])");
        m.falso.responderJson(nuvem, resposta(Json::array({
                                         item("_conta", "perfis", listaRemota, quando),
                                         item("p1", "favoritos", QStringLiteral(R"(["xs2:20"])"), quando),
                                     })));
        // Adding a profile stamps the list and starts the pass.
        Perfil p2 = Perfil::predefinido(QStringLiteral("Outro"));
        p2.id = QStringLiteral("p2");
        QVERIFY(m.perfis->adicionar(p2));
        // The clock has not moved since the favourite was toggled, so both local copies bear the
        // same time and one remote time tests both.
        QCOMPARE(m.perfis->atualizadoEm(), std::optional<qint64>(dezHoras()));
        // A list taken from the account notifies: one more pass, which finds nothing later.
        QVERIFY(m.passagensAssentes(substitui ? 2 : 1));

        // The winning copy replaces the local one whole, without merging: xm1:10 is gone from the
        // favourites, and p2, added just above, from the profiles.
        QCOMPARE(m.favoritos->ids(), substitui ? QStringList{QStringLiteral("xs2:20")}
                                               : QStringList{QStringLiteral("xm1:10")});
        QCOMPARE(m.favoritos->atualizadoEm(), std::optional<qint64>(horaFinal));
        QCOMPARE(m.perfis->ids(), substitui ? (QStringList{"p1", "p7"}) : (QStringList{"p1", "p2"}));
        QCOMPARE(m.perfis->atualizadoEm(), std::optional<qint64>(horaFinal));
        if (substitui) {
            // Kept with the account's time: the next pass offers it back as equal, never later.
            aguardar(m.favoritos->fila().aguardar());
            // The store writes through a queue, so storage is read after the wait above. The time
            // has a key of its own beside the content, and it must be the account's time: a later
            // local one would make this device send the copy back as a newer change.
            QCOMPARE(m.armazem.lerInteiro(QStringLiteral("diduzivo.p1.favoritos.atualizado_em")),
                     std::optional<qint64>(horaFinal));
            QCOMPARE(m.armazem.lerTexto(QStringLiteral("diduzivo.p1.favoritos")),
                     std::optional<QString>(QStringLiteral(R"(["xs2:20"])")));
        }
    }

    // One reply mixes sections that must be ignored with one that must be applied, so the test
    // shows both that the bad ones do no harm and that they do not stop the good one.
    void respostaSoMudaOQueLhePertence() {
        Mundo m;
        // Section keys have the form prefix, profile id, suffix. A profile with the id xtream
        // would thus share its key space with this device key, which has to survive the reply.
        m.armazem.gravarTexto(QStringLiteral("diduzivo.xtream.listas"), QStringLiteral("[]"));
        m.favoritos->alternar(QStringLiteral("xm1:10"));
        // A month after the fake clock, so an item bearing this time would win by its time. When
        // such an item is not applied, the reason lies elsewhere.
        const QString tarde = QStringLiteral("2026-02-01T00:00:00.000Z");
        m.falso.responderJson(
            nuvem,
            resposta(Json::array({
                         // Another profile, a section that is not synchronised, one never applied.
                         item("p2", "favoritos", QStringLiteral(R"(["xm5:1"])"), tarde),
                         item("p1", "ordemVod", QStringLiteral(R"({"filmes":"titulo"})"), tarde),
                         item("_conta", "categorias_conhecidas", QStringLiteral("{}"), tarde),
                         // A profile id that names device keys: the whole copy is refused.
                         item("_conta", "perfis",
                              QStringLiteral(R"([{"id":"xtream","name":"X","type":"adulto","avatar":"a"}])"),
                              tarde),
                         item("xtream", "favoritos", QStringLiteral(R"(["xm6:1"])"), tarde),
                         // Entries that cannot be sections are skipped, the rest still applies.
                         Json{{"perfil_id", "p1"}, {"sufixo", "sinais"}},
                         item("p1", "canais_historico", QStringLiteral("[]"), QStringLiteral("ontem")),
                         Json{{"perfil_id", "p1"},
                              {"sufixo", "canais_favoritos"},
                              {"conteudo", Json::array({"c4"})},
                              {"atualizado_em", tarde.toStdString()}},
                     }),
                     Json::array({Json{{"perfil_id", "p2"}, {"aparelho", "tv"}},
                                  Json{{"perfil_id", "xtream"}}, Json{{"perfil_id", "p1.x"}}, Json{{"x", 1}}})));
        QSignalSpy favoritosMudaram(m.favoritos, &ListaFavoritos::mudou);
        QSignalSpy perfisMudaram(m.perfis, &ListaPerfis::mudou);
        aguardar(m.sinc->sincronizar());

        // The favourites offered for p2 must not land in the store, which holds p1, and the
        // refused ones must not even make it notify.
        QCOMPARE(m.favoritos->ids(), QStringList{QStringLiteral("xm1:10")});
        QCOMPARE(favoritosMudaram.size(), 0);
        QCOMPARE(perfisMudaram.size(), 0);
        QCOMPARE(m.perfis->ids(), QStringList{QStringLiteral("p1")});
        QVERIFY(m.armazem.contem(QStringLiteral("diduzivo.xtream.listas")));
        // This section came with its content as a JSON array instead of text, and is applied all
        // the same.
        QCOMPARE(m.canais->ids(), QStringList{QStringLiteral("c4")});
        QVERIFY(m.historico->ids().isEmpty());
        // Of the four entries one is left: xtream is refused as an id, p1.x contains the dot that
        // separates the parts of a key, and the last entry names no profile.
        QCOMPARE(m.sinc->perfisEmUso(), (QList<PerfilEmUso>{{QStringLiteral("p2"), QStringLiteral("tv")}}));
        QVERIFY(m.sinc->emUsoNoutroAparelho(QStringLiteral("p2")));
        QVERIFY(!m.sinc->emUsoNoutroAparelho(QStringLiteral("xtream")));
    }

    // A copy whose document (a text inside the reply) nests past the cap is
    // dropped before any store keeps it; the reply's other items still apply.
    void copiaAninhadaEmDemasiaNaoEntra_data() {
        QTest::addColumn<int>("niveis");
        QTest::newRow("65 níveis") << 65;
        // So deep that a reader which calls itself for each level could run out of stack; the
        // refusal has to come from a check of the depth.
        QTest::newRow("200 000 níveis") << 200'000;
    }
    // The deep document sits in an extra field of a profile list that is otherwise well formed and
    // later than the local one. Its depth is therefore what keeps p7 out.
    void copiaAninhadaEmDemasiaNaoEntra() {
        QFETCH(int, niveis);
        Mundo m;
        const QString tarde = QStringLiteral("2026-02-01T00:00:00.000Z");
        const QString fundo = teste::aninhadoTexto(niveis);
        m.falso.responderJson(
            nuvem, resposta(Json::array({
                       item("_conta", "perfis",
                            QStringLiteral(R"([{"id":"p1","name":"Ana","type":"adulto","avatar":"a1"},{"x":)") +
                                fundo + QStringLiteral(R"(,"id":"p7","name":"Rui","type":"kids","avatar":"a2"}])"),
                            tarde),
                       item("p1", "favoritos", QStringLiteral(R"(["xs2:20"])"), tarde),
                   })));
        aguardar(m.sinc->sincronizar());

        QCOMPARE(m.perfis->ids(), QStringList{QStringLiteral("p1")});
        QCOMPARE(m.favoritos->ids(), QStringList{QStringLiteral("xs2:20")});
        // Saving now makes the store write what it holds, so a nested document that had slipped
        // into memory would show up in storage.
        aguardar(m.perfis->guardar());
        // A saved list opens with an array of objects, so two opening brackets in a row could come
        // only from the nested document.
        QVERIFY(!m.armazem.lerTexto(ListaPerfis::chavePerfis).value_or(QString()).contains(QStringLiteral("[[")));
    }

    void umaPassagemDeCadaVez_data() {
        QTest::addColumn<int>("pedidosDurante");
        QTest::addColumn<int>("passagens");
        // Requests made while a pass runs are folded into a single pass after it: none leaves 1
        // pass in total, one makes it 2, and three still make it 2.
        QTest::newRow("nenhum") << 0 << 1;
        QTest::newRow("um") << 1 << 2;
        QTest::newRow("três") << 3 << 2;
    }
    void umaPassagemDeCadaVez() {
        QFETCH(int, pedidosDurante);
        QFETCH(int, passagens);
        Mundo m;
        // The delayed reply keeps the first pass in flight while the loop below makes its
        // requests. The task is started without waiting for it, and it is already marked busy when
        // the call returns.
        m.falso.atrasar(nuvem, 300);
        iniciarTarefa(m.sinc->sincronizar());
        QVERIFY(m.sinc->ocupada());
        for (int i = 0; i < pedidosDurante; ++i) {
            aguardar(m.sinc->sincronizar()); // returns at once: the pass running takes it
        }
        QVERIFY(esperarQue([&] { return m.passagens().size() == 1; }, 20000));
        QVERIFY(m.passagensAssentes(passagens));
        QCOMPARE(m.passagens().size(), qsizetype(passagens));
    }

    // The device is not prepared, so it has no id. The pass, the presence update and the clearing
    // must then each return without a request, and none of them may notify or leave a time for a
    // last pass.
    void semIdDoAparelhoNadaSaiENinguemENotificado() {
        Mundo m(false);
        QSignalSpy notificou(m.sinc, &SincronizacaoNuvem::mudou);
        aguardar(m.sinc->sincronizar());
        aguardar(m.sinc->definirPerfilEmUso(QStringLiteral("p1")));
        aguardar(m.sinc->limparPerfilRemoto(QStringLiteral("p1")));
        QVERIFY(m.falso.pedidos().isEmpty());
        QCOMPARE(notificou.size(), 0);
        QCOMPARE(m.sinc->ultimaPassagem(), std::nullopt);
    }

    // The log is not cleared between the steps, so the expected totals run 1, 1, 2, 2, 3, 4, 4. A
    // number repeated from one step to the next means that the step started no pass.
    void gatilhosDasPassagens() {
        Mundo m;
        // The profile list: every notification.
        Perfil p2 = Perfil::predefinido(QStringLiteral("Outro"));
        p2.id = QStringLiteral("p2");
        QVERIFY(m.perfis->adicionar(p2));
        QVERIFY(m.passagensAssentes(1));

        // The catalogue: only when its change counter moved.
        m.catalogo->notificar();
        QVERIFY(m.passagensAssentes(1));
        // Applying a catalogue moves its counter even when the content is the same, empty as
        // before, so the notification that follows starts a pass where the one above did not.
        m.catalogo->aplicarCatalogo({}, {}, {});
        m.catalogo->notificar();
        QVERIFY(m.passagensAssentes(2));

        // The settings: only when the category-and-visibility revision moved.
        m.definicoes->definirPosicaoLegenda(0.3);
        QVERIFY(m.passagensAssentes(2));
        m.definicoes->alternarCategoria(Definicoes::TipoCategoria::filme, QStringLiteral("f1"),
                                        QStringLiteral("Drama"));
        QVERIFY(m.passagensAssentes(3));
        // A hidden category is kept as its id and its label joined by a bar, f1|Drama, in the list
        // of its kind.
        QCOMPARE(js((*itemEnviado(m.passagens()[2].corpo, "categorias"))["conteudo"]),
                 js(R"({"canal":[],"filme":["f1|Drama"],"serie":[]})"));

        // Categories taken from the account move the revision but start no pass, now or later.
        const int revisao = m.definicoes->revisao();
        m.falso.responderJson(nuvem, resposta(Json::array({item("_conta", "categorias",
                                                                QStringLiteral(R"({"serie":["f2|Anime"]})"),
                                                                QStringLiteral("2030-01-01T00:00:00.000Z"))})));
        aguardar(m.sinc->sincronizar());
        // The copy replaces the three lists together and moves the revision once.
        QCOMPARE(m.definicoes->revisao(), revisao + 1);
        QCOMPARE(m.definicoes->categoriasEscondidas(Definicoes::TipoCategoria::serie),
                 QStringList{QStringLiteral("f2|Anime")});
        // The copy names only the series. The kinds it leaves out are emptied, so f1|Drama is gone
        // although nothing in the reply mentions films.
        QVERIFY(m.definicoes->categoriasEscondidas(Definicoes::TipoCategoria::filme).isEmpty());
        QVERIFY(m.passagensAssentes(4));
        // A setting changes again while the revision is already higher than before the copy was
        // applied. A pass here would mean that the account's own change was taken for a local one
        // and sent back.
        m.definicoes->definirPosicaoLegenda(0.4);
        QVERIFY(m.passagensAssentes(4));
    }

    // Follows hiding and showing around the 120 second limit. The clock moves only where the test
    // moves it, so the age of the last pass is exact.
    void mostrarEEsconderAAplicacao() {
        Mundo m;
        aguardar(m.sinc->sincronizar());
        QCOMPARE(m.passagens().size(), qsizetype(1));

        // Hidden with no profile in use: nothing to say.
        m.sinc->aoMudarVisibilidade(false);
        m.sinc->aoMudarVisibilidade(true);
        // Nothing goes out: what the changes started has ended.
        assentarTarefas(m.tarefasBase);
        QVERIFY(m.presencas().isEmpty());
        QCOMPARE(m.passagens().size(), qsizetype(1));

        aguardar(m.sinc->definirPerfilEmUso(QStringLiteral("p1")));
        // Clears the first pass and the presence just sent, so the counts below start from zero.
        // The time of the last pass is kept by the synchronisation and not affected.
        m.falso.limparPedidos();
        // Hiding tells the service that no profile is shown here.
        m.sinc->aoMudarVisibilidade(false);
        m.sinc->aoMudarVisibilidade(false); // no change, nothing sent
        QVERIFY(esperarQue([&] { return m.presencas().size() == 1; }, 20000));
        QVERIFY(m.presencas()[0].corpo["perfil_em_uso"].is_null());
        // Shown 119 s after the last pass: only presence.
        m.relogio.avancarMs(119'000);
        m.sinc->aoMudarVisibilidade(true);
        QVERIFY(esperarQue([&] { return m.presencas().size() == 2; }, 20000));
        QCOMPARE(m.presencas()[1].texto("perfil_em_uso"), QStringLiteral("p1"));
        m.sinc->aoMudarVisibilidade(false);
        QVERIFY(esperarQue([&] { return m.presencas().size() == 3; }, 20000));
        // At 120 s a pass.
        m.relogio.avancarMs(1000);
        m.sinc->aoMudarVisibilidade(true);
        QVERIFY(m.passagensAssentes(1));
        QCOMPARE(m.passagens()[0].texto("perfil_em_uso"), QStringLiteral("p1"));
        // Still three: the pass carries the profile in use itself, so showing the application at
        // the limit sends no separate presence update.
        QCOMPARE(m.presencas().size(), qsizetype(3));
    }

    // On a desktop nothing but the window says the application was hidden:
    // minimising it is hiding, bringing it back is showing, closing it says nothing.
    void janelaMinimizadaEscondeAAplicacao() {
        Mundo m;
        QWindow janela;
        janela.resize(320, 200);
        m.sinc->seguirJanela(&janela);
        janela.show();
        // The window must really be on screen before the state changes that follow, or minimising
        // it might not be reported.
        QVERIFY(QTest::qWaitForWindowExposed(&janela, 20000));
        aguardar(m.sinc->sincronizar());
        aguardar(m.sinc->definirPerfilEmUso(QStringLiteral("p1")));
        m.falso.limparPedidos();

        janela.showMinimized();
        // The change of state arrives through the event loop, so it is waited for rather than
        // checked at once.
        QTRY_VERIFY(!m.sinc->visivel());
        QVERIFY(esperarQue([&] { return m.presencas().size() == 1; }, 20000));
        QVERIFY(m.presencas()[0].corpo["perfil_em_uso"].is_null());

        // Makes the last pass old enough for showing the window to start a new one instead of a
        // presence update.
        m.relogio.avancarMs(120'000);
        janela.showNormal();
        QTRY_VERIFY(m.sinc->visivel());
        QVERIFY(m.passagensAssentes(1));
        QCOMPARE(m.passagens()[0].texto("perfil_em_uso"), QStringLiteral("p1"));

        // Taken before the closing, so that the settling waits for what the closing starts and not
        // for tasks that were already running.
        const int antes = tarefasEmCurso();
        janela.close();
        // Nothing goes out, once the window system has answered the closing and
        // whatever that started has ended.
        QGuiApplication::sync();
        assentarTarefas(antes);
        QCOMPARE(pedidosHttpEmCurso(), 0);
        // A closed window does not count as hidden. The totals of one presence update and one pass
        // are those reached before it was closed.
        QVERIFY(m.sinc->visivel());
        QCOMPARE(m.presencas().size(), qsizetype(1));
        QCOMPARE(m.passagens().size(), qsizetype(1));
    }

    void categoriasConhecidasSoQuandoMudam() {
        Mundo m;
        aguardar(m.sinc->sincronizar());
        // A catalogue without categories offers no such section, not even an empty one.
        QVERIFY(!sufixos(m.passagens()[0].corpo).contains(QStringLiteral("_conta/categorias_conhecidas")));

        // Loads a set of titles that covers the cases: a repeated category, a title without one, a
        // channel with an empty one and an id without a source. The optional extra adds one more
        // film category to source A.
        auto carregar = [&](const char *extra) {
            std::vector<TituloPtr> titulos{titulo("xmB:1", TipoTitulo::filme, QStringLiteral("Drama")),
                                           titulo("xsA:2", TipoTitulo::serie, QStringLiteral("Anime")),
                                           titulo("xmA:3", TipoTitulo::filme, QStringLiteral("Ação")),
                                           titulo("xmA:4", TipoTitulo::filme, QStringLiteral("Ação")),
                                           titulo("xmA:5", TipoTitulo::filme, std::nullopt),
                                           titulo("semfonte", TipoTitulo::filme, QStringLiteral("Outra"))};
            if (extra) {
                titulos.push_back(titulo("xmA:6", TipoTitulo::filme, QString::fromUtf8(extra)));
            }
            m.catalogo->aplicarCatalogo(std::move(titulos), {canal("cA:1", "Notícias"), canal("cA:2", "Desporto"),
                                                             canal("cC:3", "")},
                                        {});
        };
        carregar(nullptr);
        // The source is the part of the id between the kind letters and the colon: xmB:1 belongs
        // to B, cA:1 to A. Names are sorted and Ação appears once for its two films. The title
        // with no category, the id semfonte and source C, whose one channel has an empty category,
        // leave no trace.
        const QString esperado = QStringLiteral(
            R"({"A":{"canal":["Desporto","Notícias"],"filme":["Ação"],"serie":["Anime"]},)"
            R"("B":{"canal":[],"filme":["Drama"],"serie":[]}})");
        QCOMPARE(categoriasConhecidasJson(*m.catalogo), esperado);

        // A failed pass keeps the document on offer.
        m.falso.responderErro(nuvem, QStringLiteral("falhou"), 500);
        m.relogio.avancarMs(7);
        aguardar(m.sinc->sincronizar());
        // The clock is 7 ms further on, but a failed pass does not count, so the time is still
        // that of the first.
        QCOMPARE(m.sinc->ultimaPassagem(), std::optional<qint64>(dezHoras()));
        m.falso.responderJson(nuvem, resposta(Json::array()));
        aguardar(m.sinc->sincronizar());
        const auto enviadas = m.passagens();
        // Index 2 because the failed pass also reached the service and takes index 1.
        const Json *enviado = itemEnviado(enviadas[2].corpo, "categorias_conhecidas");
        QVERIFY(enviado);
        QCOMPARE(js((*enviado)["conteudo"]), js(esperado.toStdString()));
        // The catalogue was loaded at .000 and the clock moved before the document was first
        // offered. Its time is therefore that of the offering, not of the loading.
        QCOMPARE(js((*enviado)["atualizado_em"]), js("2026-01-01T10:00:00.007Z"));

        // Unchanged catalogue, or the same categories after a reload: not again.
        aguardar(m.sinc->sincronizar());
        carregar(nullptr);
        aguardar(m.sinc->sincronizar());
        // A new category: sent once.
        carregar("Terror");
        aguardar(m.sinc->sincronizar());
        aguardar(m.sinc->sincronizar());
        QStringList comConhecidas;
        for (const auto &p : m.passagens()) {
            comConhecidas << (itemEnviado(p.corpo, "categorias_conhecidas") ? QStringLiteral("sim")
                                                                           : QStringLiteral("não"));
        }
        // In order: the empty catalogue, the failed pass, its repetition, nothing changed, the
        // same categories loaded again, Terror added, nothing changed. The document goes out until
        // a pass with it succeeds, and then again when its content differs.
        QCOMPARE(comConhecidas, (QStringList{"não", "sim", "sim", "não", "não", "sim", "não"}));
    }

    // Clears p3, a profile this device neither lists nor has loaded. The sections are thus built
    // from the empty form of each kind and not read from a store.
    void apagarUmPerfilEnviaSeccoesVazias() {
        Mundo m;
        m.relogio.avancarMs(42);
        // The reply of a clearing is never applied.
        m.falso.responderJson(nuvem, resposta(Json::array({item("p1", "favoritos", QStringLiteral(R"(["xm5:1"])"),
                                                                QStringLiteral("2030-01-01T00:00:00.000Z"))})));
        aguardar(m.sinc->limparPerfilRemoto(QStringLiteral("p3")));
        const auto enviados = m.passagens();
        QCOMPARE(enviados.size(), qsizetype(1));
        // The empty form depends on the section: a list, an object, or for the progress an object
        // with its three parts. All six bear the present time, so that they count as later than
        // older copies in the account. The account-wide sections are not part of a clearing.
        const Json esperado = Json::array({
            item("p3", "favoritos", QStringLiteral("[]"), QStringLiteral("2026-01-01T10:00:00.042Z")),
            item("p3", "canais_favoritos", QStringLiteral("[]"), QStringLiteral("2026-01-01T10:00:00.042Z")),
            item("p3", "progresso", QStringLiteral(R"({"progresso":{},"vistos":[],"recentes":[]})"),
                 QStringLiteral("2026-01-01T10:00:00.042Z")),
            item("p3", "sinais", QStringLiteral("{}"), QStringLiteral("2026-01-01T10:00:00.042Z")),
            item("p3", "listaEspera", QStringLiteral("[]"), QStringLiteral("2026-01-01T10:00:00.042Z")),
            item("p3", "canais_historico", QStringLiteral("[]"), QStringLiteral("2026-01-01T10:00:00.042Z")),
        });
        QCOMPARE(js(enviados[0].corpo["itens"]), js(esperado));
        // The reply held favourites for p1 dated 2030, which an ordinary pass would have taken.
        QVERIFY(m.favoritos->ids().isEmpty());
        // A clearing goes through the same endpoint but does not count as a pass, so no time is
        // recorded.
        QCOMPARE(m.sinc->ultimaPassagem(), std::nullopt);

        // An id no profile may have is never sent; a failure is dropped.
        aguardar(m.sinc->limparPerfilRemoto(QStringLiteral("xtream")));
        m.falso.responderErro(nuvem, QStringLiteral("falhou"), 500);
        aguardar(m.sinc->limparPerfilRemoto(QStringLiteral("p4")));
        // The clearings of p3 and p4: xtream was not sent, and the failed one for p4 was neither
        // repeated nor thrown to the caller.
        QCOMPARE(m.passagens().size(), qsizetype(2));
    }

    // A sign-out may begin while a reply is still on its way. Data from the old account must not
    // be written then, so suspending has to block new requests and also void the one in flight.
    void respostaQueChegaDepoisDeSuspenderNaoMudaNada() {
        Mundo m;
        aguardar(m.sinc->definirPerfilEmUso(QStringLiteral("p1")));
        m.falso.responderJson(
            nuvem,
            resposta(Json::array({item("_conta", "perfis",
                                       QStringLiteral(R"([{"id":"p9","name":"Z","type":"adulto","avatar":"a"}])"),
                                       QStringLiteral("2030-01-01T00:00:00.000Z")),
                                  item("p1", "favoritos", QStringLiteral(R"(["xm5:1"])"),
                                       QStringLiteral("2030-01-01T00:00:00.000Z"))}),
                     Json::array({Json{{"perfil_id", "p9"}}})),
            200, 300);
        iniciarTarefa(m.sinc->sincronizar());
        // Waits until the service has the request, which it answers 300 ms later. The suspension
        // below therefore falls between the request and its reply, the case under test.
        QVERIFY(esperarQue([&] { return m.passagens().size() == 1; }, 20000));
        m.sinc->suspender();
        // Triggers while suspended start nothing, presence included.
        m.perfis->escolher(QStringLiteral("p1"));
        aguardar(m.sinc->sincronizar());
        aguardar(m.sinc->enviarPresenca());
        QVERIFY(esperarQue([&] { return !m.sinc->ocupada(); }, 20000));
        // The delayed reply lands, then nothing it started follows.
        assentarTarefas(m.tarefasBase);
        QCOMPARE(m.perfis->ids(), QStringList{QStringLiteral("p1")});
        QVERIFY(m.favoritos->ids().isEmpty());
        QVERIFY(m.sinc->perfisEmUso().isEmpty());
        QCOMPARE(m.sinc->ultimaPassagem(), std::nullopt);
        QCOMPARE(m.passagens().size(), qsizetype(1));
        // The one presence update is that of the start of the test; the one asked for while
        // suspended did not go out.
        QCOMPARE(m.presencas().size(), qsizetype(1));

        // Forgetting the profile in use and allowing requests again are two separate steps, and
        // both come before the next pass. That pass then works as on a fresh start and names no
        // profile, as the null at the end shows.
        m.sinc->repor();
        QCOMPARE(m.sinc->perfilEmUso(), std::nullopt);
        m.sinc->retomar();
        m.falso.responderJson(nuvem, resposta(Json::array()));
        aguardar(m.sinc->sincronizar());
        QCOMPARE(m.passagens().size(), qsizetype(2));
        QVERIFY(m.passagens()[1].corpo["perfil_em_uso"].is_null());
    }

    void sessaoLidaAoArrancar_data() {
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("chaveFontes");
        QTest::addColumn<QString>("esperada");
        // The rows cover the three outcomes: no sources and no account mean no session, sources
        // alone mean a session whose account is still unnamed, written as a question mark, and a
        // saved account is taken as it is.
        QTest::newRow("instalação nova") << QString() << QString() << QString();
        QTest::newRow("fontes sem conta") << QString() << "diduzivo.xtream.listas" << "?";
        QTest::newRow("fontes antigas") << QString() << "diduzivo.xtream.host" << "?";
        QTest::newRow("conta guardada") << "conta-3" << "diduzivo.xtream.listas" << "conta-3";
    }
    // Reads the session from storage prepared as it might be found at start-up, without any
    // network or fake service.
    void sessaoLidaAoArrancar() {
        QFETCH(QString, guardada);
        QFETCH(QString, chaveFontes);
        QFETCH(QString, esperada);
        AmbienteTeste ambiente;
        auto &a = ambiente.armazem();
        if (!guardada.isEmpty()) {
            a.gravarTexto(ServicoAparelho::chaveContaSessao, guardada);
        }
        if (!chaveFontes.isEmpty()) {
            a.gravarTexto(chaveFontes, QStringLiteral("x"));
        }
        const auto conta = lerSessaoConta(a, temFontesGuardadas(a));
        QCOMPARE(conta.value_or(QString()), esperada);
        // Reading also stores the answer: the question mark is in storage afterwards although only
        // the sources were written. In a new installation there is still nothing.
        QCOMPARE(a.lerTexto(ServicoAparelho::chaveContaSessao).value_or(QString()), esperada);
        // An account reported now is adopted only by the unnamed session. With conta-3 saved it is
        // a different account, and with no session there is nothing to name.
        QCOMPARE(decidirSessao(QStringLiteral("conta-5"), conta) == DecisaoSessao::adotar,
                 esperada == QLatin1String(contaDesconhecida));
    }

    void decisaoDaSessao_data() {
        QTest::addColumn<QString>("reportada");
        QTest::addColumn<QString>("sessao");
        QTest::addColumn<int>("decisao");
        // The decision travels in the rows as a plain number, which needs no registered type.
        // Keeping the session is the answer wherever one of the two sides is missing, so an
        // account that the service did not report does not end a session.
        const auto manter = int(DecisaoSessao::manter);
        QTest::newRow("por nomear") << "c1" << "?" << int(DecisaoSessao::adotar);
        QTest::newRow("a mesma") << "c1" << "c1" << manter;
        // The one case that counts as a switch: both accounts are known and they differ.
        QTest::newRow("outra") << "c2" << "c1" << int(DecisaoSessao::trocou);
        QTest::newRow("reportada desconhecida") << QString() << "c1" << manter;
        QTest::newRow("desconhecida e por nomear") << QString() << "?" << manter;
        QTest::newRow("sem sessão") << "c1" << QString() << manter;
    }
    void decisaoDaSessao() {
        QFETCH(QString, reportada);
        QFETCH(QString, sessao);
        QFETCH(int, decisao);
        // A null text in a row stands for an absent account. The test is for null and not for
        // empty, since the two are different values in Qt.
        auto opcional = [](const QString &t) { return t.isNull() ? std::nullopt : std::optional<QString>(t); };
        QCOMPARE(int(decidirSessao(opcional(reportada), opcional(sessao))), decisao);
    }

    void primeiraLigacaoGuardaAContaESincroniza_data() {
        QTest::addColumn<bool>("contaConhecida");
        QTest::newRow("conta reportada") << true;
        QTest::newRow("conta por nomear") << false;
    }
    // The end of a first sign-in: the session is stored under the account that the device list
    // reported, or as unnamed when none was, and one pass follows.
    void primeiraLigacaoGuardaAContaESincroniza() {
        QFETCH(bool, contaConhecida);
        Mundo m;
        if (contaConhecida) {
            // The account becomes known through the device list, so that reply is scripted with an
            // account id and loaded before the session is concluded.
            m.falso.responderJson(QStringLiteral("account-devices"),
                                  Json{{"account_id", "conta-9"}, {"plano", "base"}, {"device_limit", 3},
                                       {"devices", Json::array()}});
            aguardar(m.aparelho->carregarDispositivos());
        }
        const QString esperada = contaConhecida ? QStringLiteral("conta-9") : QStringLiteral("?");
        // The spy is attached after the device list was loaded, so the single notification it
        // counts comes from storing the session.
        QSignalSpy mudou(m.aparelho, &ServicoAparelho::mudou);
        aguardar(concluirSessaoConta(*m.aparelho, *m.sinc));
        QCOMPARE(m.aparelho->contaSessao(), std::optional<QString>(esperada));
        QCOMPARE(m.armazem.lerTexto(ServicoAparelho::chaveContaSessao), std::optional<QString>(esperada));
        QCOMPARE(mudou.size(), 1);
        QCOMPARE(m.passagens().size(), qsizetype(1));
        QVERIFY(m.sinc->ultimaPassagem());

        // A slow service: the wait ends at its limit, the pass goes on.
        m.falso.atrasar(nuvem, 1500);
        QElapsedTimer t;
        t.start();
        aguardar(m.sinc->sincronizarComLimite(std::chrono::milliseconds(300)));
        // The reply takes 1500 ms and the limit is 300, so returning before 1200 shows that the
        // wait ended by its limit, with room for a slow machine.
        QVERIFY(t.elapsed() < 1200);
        QVERIFY(m.sinc->ocupada());
        // The pass still in flight is waited for, so that it does not outlive the objects of this
        // test.
        QVERIFY(esperarQue([&] { return !m.sinc->ocupada(); }, 20000));
    }
};

// The main with an application object that has a window system, since one of the tests shows,
// minimises and closes a real window.
QTEST_MAIN(TesteSincronizacaoNuvem)
#include "teste_sincronizacao_nuvem.moc"

// The update check against a fake account service on 127.0.0.1 (the manifest's
// readings, the due rule, failures that keep the offer), and the updaters'
// event sequences with scriptable bridges and link openers.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "esperas_teste.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"
#include "updates/atualizador.h"
#include "updates/verificador_atualizacoes.h"
#include "utilitarios_teste.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace zuna;
using namespace zuna::teste;
using Json = nlohmann::ordered_json;

// Drives three layers of the update code: the manifest reader, the checker that fetches and keeps
// an offer, and the updaters that act on one. Replies queued on the fake service go through the
// checker, whose kept offer, last check time and change signal are then compared. Updater runs are
// flattened into lists of short strings, so an expected sequence is compared in one step. The
// service and the clock are shared by the test functions. The service is reset before each of them
// but the clock is not, so tests measure time from wherever it stands.
Q_DECLARE_METATYPE(nlohmann::ordered_json)

namespace {

// A bridge whose answers the test sets; it checks the package as a real
// framework's download would.
class PonteFalsa final : public PonteAutoAtualizacao {
public:
    bool ha = true;
    // The next two flags end the check in different ways: this one as a lost connection
    // (semLigacao), manifestoRecusado as a refused package (falhou).
    bool erroVerificar = false;
    bool manifestoRecusado = false;
    // Handed to the progress callback in this order and unchanged, so a test can include values
    // outside 0 to 100. Empty means that no progress is reported.
    QList<int> percentagens;
    bool erroTransferir = false;
    bool erroAplicar = false;
    // What the "downloaded" package is.
    qint64 tamanhoReal = 100;
    // Compared as plain text with the offer's value; nothing is hashed here. It matches the "abc"
    // that atualizadorDireto puts in its manifest.
    QString sha256Real = QStringLiteral("abc");
    // Counts installs that went through: aplicar throws before the increment when erroAplicar is
    // set.
    int aplicacoes = 0;

    bool disponivel() const override { return true; }
    // The co_return makes this a coroutine, so both exceptions are kept in the task and surface
    // where the updater awaits it, as with a real asynchronous failure.
    QCoro::Task<bool> verificar() override {
        if (erroVerificar) {
            throw std::runtime_error("rede");
        }
        if (manifestoRecusado) {
            throw PacoteRecusado("assinatura que não confere");
        }
        co_return ha;
    }
    // The order matters: progress comes first, then the simulated cut, then the package check, so
    // a cut download has already reported its percentages. When the callback returns false the
    // task ends normally, without an error and without checking the package, so the caller must
    // know by itself that the run was stopped.
    QCoro::Task<> transferir(std::optional<qint64> tamanho, std::optional<QString> sha256,
                             std::function<bool(int)> progresso) override {
        for (int p : percentagens) {
            if (!progresso(p)) {
                co_return;
            }
        }
        if (erroTransferir) {
            throw std::runtime_error("corte");
        }
        // A size or hash missing from the offer skips its own check. With 100 offered and 99
        // received, the package is refused.
        if ((tamanho && *tamanho != tamanhoReal) || (sha256 && *sha256 != sha256Real)) {
            throw PacoteRecusado("pacote diferente da oferta");
        }
    }
    QCoro::Task<> aplicar() override {
        if (erroAplicar) {
            throw std::runtime_error("falhou");
        }
        ++aplicacoes;
        co_return;
    }
};

// The last branch takes whatever the four tests above it did not match, so a new event type would
// compile and read as "permissao" until it gets its own branch. Fractions use the short number
// form: 0.46 gives "progresso 0.46" and 1.0 gives "progresso 1".
QString descrever(const EventoAtualizacao &e) {
    return std::visit(
        [](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, ProgressoTransferencia>) {
                return QStringLiteral("progresso %1").arg(v.fracao);
            } else if constexpr (std::is_same_v<T, InstalacaoEmCurso>) {
                return QStringLiteral("instalar");
            } else if constexpr (std::is_same_v<T, LojaAberta>) {
                return v.loja == LojaApp::amazon ? QStringLiteral("loja amazon") : QStringLiteral("loja microsoft");
            } else if constexpr (std::is_same_v<T, FalhaAtualizador>) {
                return QStringLiteral("falha %1").arg(static_cast<int>(v.motivo));
            } else {
                return QStringLiteral("permissao");
            }
        },
        e);
}

// Must build the same text as the FalhaAtualizador branch of descrever, because expected lists are
// made here and real ones there.
QString falha(MotivoFalhaInstalacao m) {
    return QStringLiteral("falha %1").arg(static_cast<int>(m));
}

// Runs an updater to its end and returns its events in order. The default manifest carries no
// requirements of the test's own, which suits runs where the package check is not the point. The
// subscription is dropped, which must not stop the run.
QStringList correr(Atualizador &a, const ManifestoAtualizacao &m = {}) {
    QStringList eventos;
    bool fim = false;
    a.iniciar(m, [&](const EventoAtualizacao &e) { eventos << descrever(e); }, [&] { fim = true; });
    // An update's steps go through the loopback account service.
    if (!zuna::teste::esperarQue([&] { return fim; }, zuna::teste::esperaLonga)) {
        // A run that does not end leaves this marker in the list, so the caller's comparison fails
        // and shows the events received up to then.
        eventos << QStringLiteral("(sem fim)");
    }
    return eventos;
}

// The build number is what lets a test tell one offer from another; it need not be higher than the
// program's own.
Json oferta(qint64 build = 10600, bool obrigatoria = false) {
    return Json{{"atualizar", true}, {"versao", "1.6.0"}, {"build", build}, {"obrigatoria", obrigatoria},
                {"notas", Json::array({"Mais rápido"})}};
}

} // namespace

class TesteAtualizacoes : public QObject {
    Q_OBJECT

    AmbienteTeste ambiente;
    ServicoContaFalso servico;
    RelogioTeste relogio;

    // The channel is left at its default, which the request test sees as canal=direto. The checker
    // gets the address of the fixture's clock, so moving that clock also moves time for checkers
    // already made.
    std::unique_ptr<VerificadorAtualizacoes> novoVerificador(std::optional<QString> build = QStringLiteral("10502")) {
        OpcoesVerificadorAtualizacoes o;
        o.baseFuncoes = servico.base();
        o.numeroBuild = std::move(build);
        o.relogio = &relogio;
        return std::make_unique<VerificadorAtualizacoes>(o);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. Without it, replies and
    // logged requests from an earlier row would upset the request counts.
    void init() {
        servico.reporTudo();
        servico.limparPedidos();
    }

    void manifesto_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("haOferta");
        QTest::addColumn<bool>("obrigatoria");
        QTest::addColumn<QStringList>("notas");
        QTest::addColumn<QStringList>("versoes");

        // A note that is a number is kept as text, and a missing obrigatoria reads as false.
        QTest::newRow("oferta simples") << QByteArray(R"({"atualizar":true,"versao":"1.6","build":7,"notas":[1,"dois"]})")
                                        << true << false << QStringList{"1", "dois"} << QStringList{};
        // The JSON parser stores 12.0 as a floating-point number, so the build is not an integer
        // and there is no offer, though the value is whole.
        QTest::newRow("build 12.0 não é inteiro") << QByteArray(R"({"atualizar":true,"versao":"1.6","build":12.0})")
                                                  << false << false << QStringList{} << QStringList{};
        QTest::newRow("atualizar falso") << QByteArray(R"({"atualizar":false,"versao":"1.6","build":7})") << false
                                         << false << QStringList{} << QStringList{};
        QTest::newRow("sem versao") << QByteArray(R"({"atualizar":true,"build":7})") << false << false
                                    << QStringList{} << QStringList{};
        // Text in place of a boolean is tolerated and means not mandatory, unlike a size given as
        // text, which fails the whole manifest.
        QTest::newRow("obrigatoria em texto") << QByteArray(R"({"atualizar":true,"versao":"1","build":7,"obrigatoria":"true"})")
                                              << true << false << QStringList{} << QStringList{};
        QTest::newRow("obrigatoria") << QByteArray(R"({"atualizar":true,"versao":"1","build":7,"obrigatoria":true,"notas":"x"})")
                                     << true << true << QStringList{} << QStringList{};
        // Of five entries two survive. Those with no build, with build 3.5 and the bare string are
        // dropped one by one without spoiling the rest. The 1.6 entry stays, but its notes are not
        // a list and become empty, hence "1.6:".
        QTest::newRow("versoes") << QByteArray(R"({"atualizar":true,"versao":"1","build":7,"versoes":[
                {"versao":"1.5.3","build":3,"notas":["a"]},{"versao":"sem build"},{"versao":"real","build":3.5},
                "x",{"versao":"1.6","build":4,"notas":"nada"}]})")
                                 << true << false << QStringList{} << QStringList{"1.5.3:a", "1.6:"};
        QTest::newRow("url nulo") << QByteArray(R"({"atualizar":true,"versao":"1","build":7,"url":null,"tamanho":5})")
                                  << true << false << QStringList{} << QStringList{};
    }

    void manifesto() {
        QFETCH(QByteArray, corpo);
        QFETCH(bool, haOferta);
        QFETCH(bool, obrigatoria);
        QFETCH(QStringList, notas);
        QFETCH(QStringList, versoes);
        const auto m = lerManifestoAtualizacao(Json::parse(corpo.toStdString()));
        QCOMPARE(m.has_value(), haOferta);
        // Rows without an offer stop here, as there is no manifest to dereference; their remaining
        // columns are fillers.
        if (!m) {
            return;
        }
        QCOMPARE(m->obrigatoria, obrigatoria);
        QCOMPARE(m->notas, notas);
        QStringList lidas;
        for (const auto &v : m->versoes) {
            lidas << v.versao + QLatin1Char(':') + v.notas.join(QLatin1Char(','));
        }
        QCOMPARE(lidas, versoes);
    }

    // An exception, not an empty result, is what separates an unreadable reply from one that
    // offers nothing: the checker keeps its earlier offer on the first and drops it on the second.
    void campoDeTipoErradoFalhaOManifesto() {
        QVERIFY_THROWS_EXCEPTION(ErroManifesto,
                                 lerManifestoAtualizacao(Json::parse(R"({"atualizar":true,"versao":"1","build":7,"tamanho":"5"})")));
    }

    // The request, the offer kept in memory, and what clears it.
    void verificarPedidoEOferta() {
        auto v = novoVerificador();
        v->definirIdioma(QStringLiteral("en"));
        QSignalSpy mudou(v.get(), &VerificadorAtualizacoes::mudou);
        // A checker that has not yet checked is due at once.
        QVERIFY(v->verificacaoDevida());
        servico.responderJson(QStringLiteral("app-update"), oferta());
        const auto m = aguardar(v->verificar());
        QVERIFY(m);
        QCOMPARE(m->build, 10600);
        QCOMPARE(m->notas, QStringList{QStringLiteral("Mais rápido")});
        // What the check returned is a copy: the offer it keeps is whole.
        QCOMPARE(v->ultimoManifesto()->notas, QStringList{QStringLiteral("Mais rápido")});
        QCOMPARE(mudou.count(), 1);
        QVERIFY(v->ofertaAplicavel());
        const auto pedido = servico.pedidos(QStringLiteral("app-update")).last();
        QCOMPARE(pedido.metodo, QByteArray("GET"));
        QCOMPARE(pedido.consulta.toString(), QStringLiteral("plataforma=windows&canal=direto&build=10502&idioma=en"));
        QVERIFY(pedido.cabecalho("apikey").isEmpty());

        // Postponed: not offered again, unless mandatory.
        v->adiar();
        QVERIFY(!v->ofertaAplicavel());
        servico.responderJson(QStringLiteral("app-update"), oferta(10600, true));
        aguardar(v->verificar());
        // The build is the same 10600 that was postponed, so it is the mandatory flag that brings
        // the offer back.
        QVERIFY(v->ofertaAplicavel());

        // A reply that really offers nothing clears the offer and notifies.
        servico.responderJson(QStringLiteral("app-update"), Json{{"atualizar", false}});
        // Drops signals from the earlier checks, so the count below belongs to the clearing alone.
        mudou.clear();
        QVERIFY(!aguardar(v->verificar()));
        QCOMPARE(mudou.count(), 1);
    }

    // A time-out, an unreadable body and a field of the wrong type keep the
    // offer and do not notify; any status but 200 is an answer without an
    // offer, and clears it.
    void falhasGuardamAOferta_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("atrasoMs");
        QTest::addColumn<bool>("guarda");
        QTest::newRow("500 limpa") << 500 << QByteArray("{}") << 0 << false;
        QTest::newRow("503 limpa") << 503 << QByteArray("") << 0 << false;
        // The body is a valid offer for 10700, which shows that the status decides before the body
        // counts.
        QTest::newRow("404 com oferta no corpo limpa")
            << 404 << QByteArray::fromStdString(oferta(10700).dump()) << 0 << false;
        // The reply comes after 1500 ms against a limit of 500 ms. Its body offers nothing, so
        // reading it would have cleared the offer.
        QTest::newRow("tempo esgotado") << 200 << QByteArray(R"({"atualizar":false})") << 1500 << true;
        QTest::newRow("não JSON") << 200 << QByteArray("<html>") << 0 << true;
        QTest::newRow("tamanho em texto") << 200 << QByteArray(R"({"atualizar":true,"versao":"2","build":9,"tamanho":"1"})")
                                          << 0 << true;
        QTest::newRow("204 limpa") << 204 << QByteArray() << 0 << false;
    }

    // An offer is first stored by a good check, then the row's reply is served to a second one.
    // When the offer is kept, the failed check also returns it, so a returned manifest does not
    // prove that the service answered.
    void falhasGuardamAOferta() {
        QFETCH(int, estado);
        QFETCH(QByteArray, corpo);
        QFETCH(int, atrasoMs);
        QFETCH(bool, guarda);
        auto v = novoVerificador();
        servico.responderJson(QStringLiteral("app-update"), oferta());
        QVERIFY(aguardar(v->verificar()));
        QSignalSpy mudou(v.get(), &VerificadorAtualizacoes::mudou);
        RespostaTeste r = estado == 204 ? RespostaTeste::estadoVazio(204) : RespostaTeste::json(corpo, estado);
        r.atrasoMs = atrasoMs;
        servico.responder(QStringLiteral("app-update"), r);
        // Moves the clock so that the second check's time differs from the first's; otherwise the
        // last comparison would pass even if a failed check were not recorded.
        relogio.avancarMs(1000);
        const auto antes = relogio.agoraMicros();
        const auto m = aguardar(v->verificar(std::chrono::milliseconds(500)));
        QCOMPARE(m.has_value(), guarda);
        QCOMPARE(v->temOferta(), guarda);
        QCOMPARE(mudou.count(), guarda ? 0 : 1);
        QVERIFY(v->ultimaVerificacao());
        // The clock reads in microseconds and the recorded time in milliseconds, hence the
        // division by 1000.
        QCOMPARE(v->ultimaVerificacao()->toMSecsSinceEpoch(), antes / 1000);
    }

    void regraDeVencimento() {
        auto v = novoVerificador();
        servico.responderJson(QStringLiteral("app-update"), Json{{"atualizar", false}});
        aguardar(v->verificar());
        QVERIFY(!v->verificacaoDevida());
        // 11 h 59 min is 719 minutes, or 43,140,000 ms. The further 60,000 ms make exactly 12
        // hours, at which point a check is already due.
        relogio.avancarMs((11 * 60 + 59) * 60'000LL);
        QVERIFY(!v->verificacaoDevida());
        relogio.avancarMs(60'000);
        QVERIFY(v->verificacaoDevida());

        OpcoesVerificadorAtualizacoes semCanal;
        semCanal.canal = std::nullopt;
        semCanal.baseFuncoes = servico.base();
        VerificadorAtualizacoes inerte(semCanal);
        QVERIFY(!inerte.verificacaoDevida());
        // Forgets the request made by the first checker, so the zero below speaks for the one
        // without a channel. That one does not even record a check time.
        servico.limparPedidos();
        QVERIFY(!aguardar(inerte.verificar()));
        QCOMPARE(servico.contagem(QStringLiteral("app-update")), 0);
        QVERIFY(!inerte.ultimaVerificacao());
    }

    // A build number that is not a number fails every check without a request.
    void buildIlegivelFalha() {
        // The optional holds a null string, so a build is given but cannot be read. Unlike the
        // checker without a channel, this one still records the time of the attempt.
        auto v = novoVerificador(QString());
        QSignalSpy mudou(v.get(), &VerificadorAtualizacoes::mudou);
        QVERIFY(!aguardar(v->verificar()));
        QCOMPARE(servico.contagem(QStringLiteral("app-update")), 0);
        QCOMPARE(mudou.count(), 0);
        QVERIFY(v->ultimaVerificacao());
    }

    // Two checks at once: both complete, and the later completion wins.
    void verificacoesSobrepostas() {
        auto v = novoVerificador();
        RespostaTeste lenta = RespostaTeste::json(QByteArray::fromStdString(oferta(1).dump()));
        lenta.atrasoMs = 300;
        servico.responderSequencia(QStringLiteral("app-update"),
                                   {lenta, RespostaTeste::json(QByteArray::fromStdString(oferta(2).dump()))});
        // Both checks start before either is awaited. The first gets the reply delayed by 300 ms,
        // so the second finishes first with build 2 and the first then overwrites it with build 1.
        auto primeira = v->verificar();
        auto segunda = v->verificar();
        QCOMPARE(aguardar(std::move(segunda))->build, 2);
        QCOMPARE(aguardar(std::move(primeira))->build, 1);
        QCOMPARE(v->ultimoManifesto()->build, 1);
    }

    // The number in each row selects the case of the switch in atualizadorDireto, so the two must
    // be changed together.
    void atualizadorDireto_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QStringList>("esperados");
        const auto sv = falha(MotivoFalhaInstalacao::semVersao);
        QTest::newRow("sem versão") << 0 << QStringList{sv};
        QTest::newRow("verificar falha") << 1 << QStringList{falha(MotivoFalhaInstalacao::semLigacao)};
        // The first "progresso 0" is sent before the download reports anything. Then -5 is raised
        // to 0, 46 becomes 0.46 and 130 is lowered to 1.
        QTest::newRow("progresso limitado") << 2
            << QStringList{"progresso 0", "progresso 0", "progresso 0.46", "progresso 1", "instalar"};
        QTest::newRow("transferência cortada") << 3
            << QStringList{"progresso 0", "progresso 0.5", falha(MotivoFalhaInstalacao::semLigacao)};
        // The install event goes out before the bridge is asked to apply, so a failed install
        // shows both. A refused package fails earlier and has no "instalar".
        QTest::newRow("aplicar falha") << 4 << QStringList{"progresso 0", "instalar", falha(MotivoFalhaInstalacao::falhou)};
        QTest::newRow("pacote de outro tamanho") << 5 << QStringList{"progresso 0", falha(MotivoFalhaInstalacao::falhou)};
        QTest::newRow("pacote de outro resumo") << 6 << QStringList{"progresso 0", falha(MotivoFalhaInstalacao::falhou)};
        QTest::newRow("manifesto recusado") << 7 << QStringList{falha(MotivoFalhaInstalacao::falhou)};
    }

    void atualizadorDireto() {
        QFETCH(int, caso);
        QFETCH(QStringList, esperados);
        auto ponte = std::make_unique<PonteFalsa>();
        // The updater takes ownership of the bridge, so this plain pointer is how the test still
        // reaches it; it is valid as long as the updater lives.
        PonteFalsa *p = ponte.get();
        ManifestoAtualizacao m;
        m.tamanho = 100;
        m.sha256 = QStringLiteral("abc");
        switch (caso) {
        case 0: p->ha = false; break;
        case 1: p->erroVerificar = true; break;
        case 2: p->percentagens = {-5, 46, 130}; break;
        case 3: p->percentagens = {50}; p->erroTransferir = true; break;
        case 4: p->erroAplicar = true; break;
        case 5: p->tamanhoReal = 99; break;
        case 6: p->sha256Real = QStringLiteral("abd"); break;
        case 7: p->manifestoRecusado = true; break;
        }
        AtualizadorDireto a(std::move(ponte));
        QCOMPARE(correr(a, m), esperados);
        QCOMPARE(p->aplicacoes, caso == 2 ? 1 : 0);
    }

    // The direct channel's updater runs over the bridge the root state makes
    // for it. Without one it takes the program's own bridge, which here (a
    // test program, no image beside a runner, no feed) cannot install: one
    // event, before anything is asked of a feed. No channel: the inert one.
    void atualizadorDeCadaCanal() {
        auto direto = criarAtualizador(CanalDistribuicao::direto, [] {
            auto p = std::make_unique<PonteFalsa>();
            p->percentagens = {100};
            return std::unique_ptr<PonteAutoAtualizacao>(std::move(p));
        });
        QCOMPARE(correr(*direto), (QStringList{"progresso 0", "progresso 1", "instalar"}));
        auto doPrograma = criarAtualizador(CanalDistribuicao::direto);
        QCOMPARE(correr(*doPrograma), QStringList{falha(MotivoFalhaInstalacao::foraDoInstalador)});
        auto inerte = criarAtualizador(std::nullopt);
        QCOMPARE(correr(*inerte), QStringList{falha(MotivoFalhaInstalacao::indisponivel)});
    }

    // Cancelling stops the run at its next event.
    void cancelarParaNoProximoEvento() {
        auto ponte = std::make_unique<PonteFalsa>();
        ponte->percentagens = {10, 20, 30};
        PonteFalsa *p = ponte.get();
        AtualizadorDireto a(std::move(ponte));
        QStringList eventos;
        // Declared before the call because the callback uses it to cancel. It is null until
        // iniciar returns, so the second event must arrive after that.
        std::shared_ptr<SubscricaoAtualizacao> s;
        s = a.iniciar({}, [&](const EventoAtualizacao &e) {
            eventos << descrever(e);
            if (eventos.size() == 2) {
                s->cancelar();
            }
        });
        QTRY_VERIFY(s->terminada());
        QCOMPARE(eventos, (QStringList{"progresso 0", "progresso 0.1"}));
        // The stopped download returned without an error, yet nothing may be installed.
        QCOMPARE(p->aplicacoes, 0);
    }

    void lojas() {
        QList<QUrl> abertas;
        // With no package name there is no store page to build, so the run fails before the opener
        // is called.
        AtualizadorLoja semPacote([] { return std::nullopt; }, [&](const QUrl &u) { abertas << u; return true; });
        QCOMPARE(correr(semPacote), QStringList{falha(MotivoFalhaInstalacao::foraDaLoja)});
        QVERIFY(abertas.isEmpty());

        AtualizadorLoja loja([] { return QStringLiteral("Zuna App_8w"); }, [&](const QUrl &u) { abertas << u; return false; });
        QCOMPARE(correr(loja), QStringList{falha(MotivoFalhaInstalacao::lojaNaoAbriu)});
        // The space in the package name must be written as a plus sign in the query.
        QCOMPARE(abertas.last().toString(QUrl::FullyEncoded), QStringLiteral("ms-windows-store://pdp/?PFN=Zuna+App_8w"));

        abertas.clear();
        AtualizadorAmazon app(QStringLiteral("com.zuna"), [&](const QUrl &u) { abertas << u; return true; });
        QCOMPARE(correr(app), QStringList{"loja amazon"});
        QCOMPARE(abertas.size(), 1);
        QCOMPARE(abertas.first().scheme(), QStringLiteral("amzn"));

        abertas.clear();
        // An opener that throws counts as one that returned false: the amzn link fails, the https
        // one is tried next, and a failure is reported once both are spent. In the run above, the
        // first link opened and no second was tried.
        AtualizadorAmazon web(QStringLiteral("com.zuna"), [&](const QUrl &u) {
            abertas << u;
            if (u.scheme() == QLatin1String("amzn")) {
                throw std::runtime_error("sem aplicação");
            }
            return false;
        });
        QCOMPARE(correr(web), QStringList{falha(MotivoFalhaInstalacao::amazonNaoAbriu)});
        QCOMPARE(abertas.size(), 2);
        QCOMPARE(abertas.last().scheme(), QStringLiteral("https"));
        QVERIFY(!ligacaoLojaMicrosoft(QString()));
    }
};

// No window system is needed, but the core application's event loop is, for the loopback requests
// and the waits.
QTEST_GUILESS_MAIN(TesteAtualizacoes)
#include "teste_atualizacoes.moc"

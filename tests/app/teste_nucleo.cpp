// Application core: write queue, preference keys, sign-out key set, device
// facts, the first steps of start-up and what start-up leaves listening.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/arranque.h"
#include "core/aparelho.h"
#include "core/chaves_preferencias.h"
#include "core/ciclo_eventos.h"
#include "core/fila_gravacoes.h"
#include "core/registo_erros.h"
#include "l10n/controlador_idioma.h"
#include "l10n/idioma.h"
#include "platform/anfitriao.h"
#include "platform/armazem_preferencias.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace zuna;
using zuna::teste::aguardar;
using zuna::teste::AmbienteTeste;

// Exercises the queue, preferences, device facts and start-up through their public calls, with no
// user interface. Coroutines are driven by aguardar, which runs a task to its end and gives its
// result or throws its exception. Tests that touch files or settings build an AmbienteTeste first
// and take the store and folders from it. Several pieces of state belong to the whole process: the
// count of pending writes, the device facts, the base data folder, the start-up state and the
// global store. A test that changes the folder or runs start-up therefore puts things back or
// frees them before it ends.
class TesteNucleo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each task logs its start, gives up one turn of the event loop and then logs its end. If the
    // queue let two tasks overlap, a second ":inicio" would appear between a pair, so the diary
    // shows both the order and the lack of overlap.
    void filaCorreEmOrdemEUmaFalhaNaoPara() {
        FilaGravacoes fila;
        QStringList diario;
        bool aIniciada = false;
        auto tarefa = [&diario](QString nome, bool falha) {
            return [&diario, nome, falha]() -> QCoro::Task<int> {
                diario.append(nome + QStringLiteral(":inicio"));
                co_await zuna::proximaVolta();
                diario.append(nome + QStringLiteral(":fim"));
                if (falha) {
                    // Thrown after the ":fim" entry, so B still leaves both of its lines in the
                    // diary and only its result is a failure.
                    throw std::runtime_error("falhou " + nome.toStdString());
                }
                // The diary's length doubles as the result: A returns 2 after its two entries, and
                // C returns 6 after A, B and itself have written two each.
                co_return static_cast<int>(diario.size());
            };
        };
        auto a = fila.enfileirar([&]() -> QCoro::Task<int> {
            aIniciada = true;
            // The closure made by tarefa holds the captures its coroutine reads, so it has to
            // outlive that coroutine. As a temporary of this co_await expression it lives until
            // the await is over; calling it in one statement and awaiting in another would leave
            // the captures dangling.
            co_return co_await tarefa(QStringLiteral("A"), false)();
        });
        // Never started inside enfileirar, even on an idle queue.
        QVERIFY(!aIniciada);
        QVERIFY(diario.isEmpty());
        auto b = fila.enfileirar(tarefa(QStringLiteral("B"), true));
        auto c = fila.enfileirar(tarefa(QStringLiteral("C"), false));

        // Waiting for the last task first is deliberate: A and B must already have run for C to
        // finish, although nobody has awaited them yet.
        QCOMPARE(aguardar(std::move(c)), 6);
        QCOMPARE(diario,
                 QStringList({QStringLiteral("A:inicio"), QStringLiteral("A:fim"), QStringLiteral("B:inicio"),
                              QStringLiteral("B:fim"), QStringLiteral("C:inicio"), QStringLiteral("C:fim")}));
        // The outcomes of A and B are still there to collect after the queue has moved on: A's
        // value, and B's exception, which is thrown to whoever awaits B and not to the queue or to
        // C.
        QCOMPARE(aguardar(std::move(a)), 2);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, aguardar(std::move(b)));
    }

    // The tasks are started without keeping anything to wait on, so the count can reach 3 only if
    // the queue's own aguardar holds until the last of them ends.
    void filaAguardarEsperaPelasTarefasJaPostas() {
        FilaGravacoes fila;
        int feitas = 0;
        for (int i = 0; i < 3; ++i) {
            iniciarTarefa(fila.enfileirar([&feitas]() -> QCoro::Task<> {
                co_await zuna::proximaVolta();
                ++feitas;
            }));
        }
        aguardar(fila.aguardar());
        QCOMPARE(feitas, 3);
        aguardar(FilaGravacoes().aguardar()); // an idle queue is already drained
    }

    void gravacoesPendentesConcluemAntesDaSaida() {
        // What the exit does: writes queued in the last turn, some on a queue
        // already destroyed, all end before the event loop stops for good.
        QCOMPARE(FilaGravacoes::pendentesNoProcesso(), 0);
        QStringList feitas;
        auto gravar = [&feitas](QString nome) {
            return [&feitas, nome]() -> QCoro::Task<> {
                co_await zuna::proximaVolta();
                feitas.append(nome);
            };
        };
        FilaGravacoes viva;
        {
            // This queue goes out of scope with both of its tasks still waiting. They must survive
            // it, in order, so nothing they need may live only in the queue object.
            FilaGravacoes efemera;
            iniciarTarefa(efemera.enfileirar(gravar(QStringLiteral("a"))));
            iniciarTarefa(efemera.enfileirar(gravar(QStringLiteral("b"))));
        }
        iniciarTarefa(viva.enfileirar(gravar(QStringLiteral("c"))));
        // Two tasks from the destroyed queue and one from the living queue.
        QCOMPARE(FilaGravacoes::pendentesNoProcesso(), 3);
        // The event loop has not turned since the tasks were queued, so none has reached its
        // append.
        QVERIFY(feitas.isEmpty());
        QVERIFY(FilaGravacoes::concluirPendentes(5000));
        // Two queues run side by side; each keeps its own order.
        QCOMPARE(feitas.size(), 3);
        QVERIFY(feitas.contains(QStringLiteral("c")));
        // indexOf gives -1 for a missing entry, which would pass the "less than" check, hence the
        // separate test that "a" is present.
        QVERIFY(feitas.indexOf(QStringLiteral("a")) >= 0 &&
                feitas.indexOf(QStringLiteral("a")) < feitas.indexOf(QStringLiteral("b")));
        QCOMPARE(FilaGravacoes::pendentesNoProcesso(), 0);

        // A task that never ends is given up when the time is up.
        auto nunca = std::make_shared<Conclusao>();
        // The lambda captures the shared pointer by value, so the completion object stays alive
        // for as long as the task waits on it.
        iniciarTarefa(viva.enfileirar([nunca]() -> QCoro::Task<> { co_await Conclusao::aguardar(nunca); }));
        QVERIFY(!FilaGravacoes::concluirPendentes(50));
        // Giving up only ends the wait: the task is neither cancelled nor dropped from the count.
        QCOMPARE(FilaGravacoes::pendentesNoProcesso(), 1);
        // Letting the stuck task finish brings the process-wide count back to zero, so it does not
        // leak into whatever runs next.
        nunca->concluir();
        QVERIFY(FilaGravacoes::concluirPendentes(5000));
    }

    // The exit's waits give up on time even when the thread's next timer is
    // far off (a request's deadline minutes away): the wait's own wake-up
    // must not come early and leave it asleep until that timer.
    void esperaDoFimAcabaATempoComOutroTemporizadorLonge_data() {
        // One row per limit in milliseconds; each row runs the test below once.
        QTest::addColumn<int>("limiteMs");
        for (int ms : {37, 101, 163, 211}) {
            QTest::addRow("%d ms", ms) << ms;
        }
    }
    void esperaDoFimAcabaATempoComOutroTemporizadorLonge() {
        QFETCH(int, limiteMs);
        // What wakes a wait whose own wake-up was spent too soon.
        bool longeDisparou = false;
        QTimer longe;
        longe.setSingleShot(true);
        connect(&longe, &QTimer::timeout, this, [&longeDisparou] { longeDisparou = true; });
        // Far beyond what the waits need: even at 211 ms, three waits take about 633 ms, so this
        // timer can fire only if one of them slept past its limit.
        longe.start(5000);
        for (int vez = 0; vez < 3; ++vez) {
            // The condition is never met, so the one correct answer is false, given when the limit
            // runs out.
            QVERIFY(!processarEventosAte([] { return false; }, limiteMs));
            QVERIFY2(!longeDisparou, "a espera só acabou com o temporizador seguinte");
        }
    }

    // The old, profile-less key is a fallback that the caller has to pass in, and it is honoured
    // for p1 alone. The checks go from no value under the profile's key to a value there, which
    // then wins over the old one.
    void chavesPorPerfilELeituraAntigaSoParaP1() {
        AmbienteTeste ambiente;
        auto &a = ambiente.armazem();
        QCOMPARE(chavePorPerfil(QStringLiteral("p1"), QStringLiteral("progresso")),
                 QStringLiteral("diduzivo.p1.progresso"));
        // The time stamp's key is the value's key plus a suffix, so it carries the same profile
        // prefix.
        QCOMPARE(chaveAtualizadoEm(chavePorPerfil(QStringLiteral("p1"), QStringLiteral("progresso"))),
                 QStringLiteral("diduzivo.p1.progresso.atualizado_em"));

        const QString antiga = QStringLiteral("diduzivo.progresso");
        a.gravarTexto(antiga, QStringLiteral("velho"));
        QCOMPARE(lerPreferenciaDoPerfil(a, QStringLiteral("p1"), QStringLiteral("progresso"), antiga),
                 QStringLiteral("velho"));
        QCOMPARE(lerPreferenciaDoPerfil(a, QStringLiteral("p2"), QStringLiteral("progresso"), antiga),
                 std::nullopt);
        // Without the fourth argument the old value is not looked for, even for p1.
        QCOMPARE(lerPreferenciaDoPerfil(a, QStringLiteral("p1"), QStringLiteral("progresso")), std::nullopt);

        a.gravarTexto(QStringLiteral("diduzivo.p1.progresso"), QStringLiteral("novo"));
        QCOMPARE(lerPreferenciaDoPerfil(a, QStringLiteral("p1"), QStringLiteral("progresso"), antiga),
                 QStringLiteral("novo"));
        QCOMPARE(a.lerTexto(antiga), QStringLiteral("velho")); // only read, never moved

        // A value stored with another type is reported by an exception, not treated as absent:
        // nullopt means there is no value.
        a.gravarInteiro(QStringLiteral("diduzivo.p1.sinais"), 3);
        QVERIFY_THROWS_EXCEPTION(ErroTipoPreferencia,
                                 lerPreferenciaDoPerfil(a, QStringLiteral("p1"), QStringLiteral("sinais")));
    }

    void migracaoPorPerfilMarcada() {
        AmbienteTeste ambiente;
        auto &a = ambiente.armazem();
        // The mark has an absent state apart from true, so a store that was never marked can be
        // told from one that was.
        QCOMPARE(preferenciasPorPerfilFeitas(a), std::nullopt);
        marcarPreferenciasPorPerfil(a);
        QCOMPARE(preferenciasPorPerfilFeitas(a), true);
    }

    // Fills the store with three groups of keys: those of the device, those that sign-out removes
    // and those it must not touch. What is left has to be exactly the first and the third.
    void saidaGuardaSoAsOitoChavesDoAparelho() {
        AmbienteTeste ambiente;
        auto &a = ambiente.armazem();
        for (const auto &chave : chavesDoAparelho()) {
            a.gravarTexto(chave, QStringLiteral("x"));
        }
        const QStringList removidas{QStringLiteral("diduzivo.perfis"),
                                    QStringLiteral("diduzivo.xtream.listas"),
                                    QStringLiteral("diduzivo.p1.progresso"),
                                    QStringLiteral("diduzivo.p1.progresso.atualizado_em"),
                                    QStringLiteral("diduzivo.idioma"),
                                    QStringLiteral("zuna.subscricao.expiraEm"),
                                    QStringLiteral("zuna.provider.mensagensFechadas")};
        // Keys outside the removed families. "diduzivox" guards the dot: matching on "diduzivo"
        // alone would delete it too.
        const QStringList ficam{QStringLiteral("conta_ultima:a+b"), QStringLiteral("home_layout:a+b:p1"),
                                QStringLiteral("diduzivox"), QStringLiteral("outra")};
        for (const auto &chave : removidas + ficam) {
            a.gravarTexto(chave, QStringLiteral("x"));
        }
        removerChavesNaSaida(a);
        QStringList esperadas = chavesDoAparelho() + ficam;
        // The keys are read from the reopened store, not through the object that did the removing.
        // Both lists are sorted below because the order of keys carries no meaning here.
        QStringList restantes = ambiente.reabrirArmazem()->chaves();
        esperadas.sort();
        restantes.sort();
        QCOMPARE(restantes, esperadas);
        // The comparison above takes its expectation from chavesDoAparelho() itself, so it would
        // pass for any list. The fixed count makes a key added to or dropped from that list show
        // up here.
        QCOMPARE(chavesDoAparelho().size(), 8);
    }

    void validarMachineGuid_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<QString>>("esperado");
        // The one accepted form: lower case, hyphenated, with no surrounding blanks. An empty
        // optional in the other rows means the text is refused.
        const auto ok = std::optional<QString>(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
        QTest::newRow("normal") << QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e") << ok;
        // Blanks at both ends, the newline included, and upper case are normalised, so this gives
        // the same value as the row before it.
        QTest::newRow("maiúsculas e espaços")
            << QStringLiteral("  0F8FAD5B-D9CB-469F-A165-70867728950E \n") << ok;
        QTest::newRow("chavetas") << QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}")
                                  << std::optional<QString>();
        // The last group has 11 digits where 12 are needed.
        QTest::newRow("curto") << QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950")
                               << std::optional<QString>();
        QTest::newRow("sem hífenes") << QStringLiteral("0f8fad5bd9cb469fa16570867728950e")
                                     << std::optional<QString>();
        QTest::newRow("zeros") << QStringLiteral("00000000-0000-0000-0000-000000000000")
                               << std::optional<QString>();
        QTest::newRow("não hexadecimal")
            << QStringLiteral("0g8fad5b-d9cb-469f-a165-70867728950e") << std::optional<QString>();
        QTest::newRow("vazio") << QString() << std::optional<QString>();
    }

    void validarMachineGuid() {
        QFETCH(QString, texto);
        QFETCH(std::optional<QString>, esperado);
        // The qualifier is needed: inside the class the bare name finds this test slot, which
        // hides the function of the same name in the namespace.
        QCOMPARE(zuna::validarMachineGuid(texto), esperado);
    }

    // The two readers, for the machine identity and the host name, are passed in, so the test
    // needs neither the real registry nor the real host. Both results come out trimmed, and the
    // identity in lower case as well.
    void identificarAparelhoPreencheFactos() {
        aguardar(identificarAparelho(
            [] { return std::optional<QString>(QStringLiteral(" ABCDEF01-2345-6789-abcd-ef0123456789")); },
            [] { return QStringLiteral("  sala-tv  "); }));
        QCOMPARE(factosAparelho().classe, ClasseAparelho::desktop);
        QCOMPARE(factosAparelho().modelo, QStringLiteral("sala-tv"));
        QCOMPARE(factosAparelho().identificadorMaquina,
                 QStringLiteral("abcdef01-2345-6789-abcd-ef0123456789"));

        // An unreadable identity or host name leaves the value absent and start-up goes on.
        aguardar(identificarAparelho([]() -> std::optional<QString> { throw std::runtime_error("registo"); },
                                     [] { return QStringLiteral("   "); }));
        // Both facts held values after the first call, so their absence shows that a second run
        // replaces what was there and does not keep stale facts.
        QCOMPARE(factosAparelho().modelo, std::nullopt);
        QCOMPARE(factosAparelho().identificadorMaquina, std::nullopt);
    }

    // The class decides first: desktop and TV are never compact and phone and tablet are, whatever
    // the width. The width counts only for an unknown class, where 720 is still compact and 721 is
    // not; a NaN or missing width gives the normal layout.
    void layoutCompacto() {
        QVERIFY(!usarLayoutCompacto(ClasseAparelho::desktop, 300.0));
        QVERIFY(!usarLayoutCompacto(ClasseAparelho::tv, 300.0));
        QVERIFY(usarLayoutCompacto(ClasseAparelho::telemovel, 2000.0));
        QVERIFY(usarLayoutCompacto(ClasseAparelho::tablet, std::nullopt));
        QVERIFY(usarLayoutCompacto(ClasseAparelho::desconhecido, 720.0));
        QVERIFY(!usarLayoutCompacto(ClasseAparelho::desconhecido, 721.0));
        QVERIFY(!usarLayoutCompacto(ClasseAparelho::desconhecido, std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!usarLayoutCompacto(ClasseAparelho::desconhecido, std::nullopt));
    }

    void prepararArmazenamentoSoCriaPastaComLocalAppData() {
        {
            // The inner block ends this environment before the second is built, so the two never
            // overlap.
            AmbienteTeste ambiente;
            ambiente.definirVariavel("LOCALAPPDATA", "");
            // The base folder is process-wide; clearing it makes prepararArmazenamento start
            // without one left by an earlier caller.
            definirPastaBaseDados(QString());
            aguardar(prepararArmazenamento());
            // The fallback folder is named but not created, while with LOCALAPPDATA set, below,
            // the folder does exist afterwards.
            QVERIFY(!QDir(ambiente.raiz() + QStringLiteral("/dados/Zuna")).exists());
            QCOMPARE(pastaBaseDados(), ambiente.raiz() + QStringLiteral("/dados/Zuna"));
        }
        AmbienteTeste ambiente(true);
        aguardar(prepararArmazenamento());
        const QString pasta = ambiente.raiz() + QStringLiteral("/local/Zuna");
        QVERIFY(QDir(pasta).exists());
        QCOMPARE(pastaBaseDados(), pasta);
        aguardar(prepararArmazenamento()); // an existing folder is reused
        // Otherwise later tests would inherit a path inside this environment's folder.
        definirPastaBaseDados(QString());
    }

    void argumentoDeInstalacaoSaiSemCriarNada() {
        AmbienteTeste ambiente(true);
        Anfitriao anfitriao;
        anfitriao.argumentos = {QStringLiteral("--outro"), QStringLiteral("--zuna-atualizado")};
        // The argument is recognised even when it is not the first, and the result is an exit code
        // of 0, not continuarEmExecucao.
        QCOMPARE(prepararEntrada(anfitriao), 0);
        QVERIFY(!QDir(ambiente.raiz() + QStringLiteral("/local")).exists());
        QVERIFY(!QFile::exists(ambiente.ficheiroPreferencias()));
        // The error log exists even on this early way out; the test frees it below, as nothing
        // else here does.
        QVERIFY(estadoArranque().registo);
        QCOMPARE(estadoArranque().registo->contexto(), QStringLiteral("direto"));
        delete estadoArranque().registo;
    }

    // Start-up names the signed-in account before the root view takes it:
    // sources kept by an older installation without one count as an account
    // still to be named, and a new installation is signed in to none.
    void arranqueLeAContaDaSessao_data() {
        QTest::addColumn<bool>("comFontes");
        QTest::newRow("instalação antiga com fontes") << true;
        QTest::newRow("instalação nova") << false;
    }
    void arranqueLeAContaDaSessao() {
        QFETCH(bool, comFontes);
        AmbienteTeste ambiente(true);
        Anfitriao anfitriao;
        // Must come before executarArranque: it sets up the preferences that the next lines write
        // to and that start-up then reads.
        QCOMPARE(prepararEntrada(anfitriao), continuarEmExecucao);
        const EstadoArranque &e = estadoArranque();
        if (comFontes) {
            // Written between the two steps, so start-up finds the sources as if an earlier
            // installation had left them, with no account key beside them.
            e.preferencias->gravarTexto(QStringLiteral("diduzivo.xtream.listas"), QStringLiteral("[]"));
        }
        aguardar(executarArranque(anfitriao));
        const auto esperada = comFontes ? std::optional<QString>(QStringLiteral("?")) : std::nullopt;
        QCOMPARE(e.contaSessao, esperada);
        // The in-memory state and the stored preference must agree: "?" in both, or no value in
        // either.
        QCOMPARE(e.preferencias->lerTexto(QStringLiteral("diduzivo.sessao.conta")), esperada);

        // The global store pointer is cleared before this run's objects are deleted, so no later
        // test reaches the store through it.
        ArmazemPreferencias::definirGlobal(nullptr);
        delete e.dono;
        delete e.registo;
    }

    // The platform tells of a new system locale list with an event to the
    // application object; start-up leaves the language controller following it.
    void arranqueSegueAsMudancasDeLocalDoSistema() {
        AmbienteTeste ambiente(true);
        Anfitriao anfitriao;
        QCOMPARE(prepararEntrada(anfitriao), continuarEmExecucao);
        aguardar(executarArranque(anfitriao));
        const EstadoArranque &e = estadoArranque();
        QVERIFY(e.idioma);
        const Idioma doSistema = resolverIdiomaDoSistema(locaisDoSistema());
        // The language forced below must differ from the machine's own, or going back to it would
        // change nothing: Russian if the system resolves to Turkish, Turkish otherwise.
        const bool turco = doSistema == Idioma::tr;
        e.idioma->definirLocaisDoSistema({{turco ? QStringLiteral("ru") : QStringLiteral("tr"), QString()}});
        QCOMPARE(e.idioma->idiomaEfetivo(), turco ? Idioma::ru : Idioma::tr);

        // Created after the forced change, so it counts only the notice caused by the event.
        QSignalSpy aviso(e.idioma, &ControladorIdioma::mudou);
        // The event must be on the heap, because postEvent takes ownership of it. It is delivered
        // once the loop turns, which QTRY_COMPARE makes happen while it retries.
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LocaleChange));
        QTRY_COMPARE(aviso.count(), 1);
        QCOMPARE(e.idioma->idiomaEfetivo(), doSistema);

        ArmazemPreferencias::definirGlobal(nullptr);
        delete e.dono;
        delete e.registo;
    }
};

// Makes a QCoreApplication, which supplies the event loop the coroutines and timers need, without
// requiring a display. The .moc include that follows is needed because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TesteNucleo)
#include "teste_nucleo.moc"

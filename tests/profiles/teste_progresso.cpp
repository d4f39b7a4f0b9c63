// Watch progress: the 120 s, 8 % and 95 % rules, seen marks and the title
// favourites, finished series, forgetting, renaming and stored migration.
#include "profiles/lista_favoritos.h"
#include "profiles/progresso_visualizacao.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "relogio_teste.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;
using namespace std::chrono_literals;

namespace {
// The title used by the tests that need only one. Where several ids matter they are written out.
const QString id = QStringLiteral("xm1:10");

// The setting most tests start from: favourites and progress over the same preferences store and
// clock, both loaded for p1, and a record of the keys written since. The member order matters. The
// two stores are built from the environment and the clock, so those come first and are destroyed
// last.
struct Cenario {
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    ListaFavoritos favoritos{ambiente.armazem(), relogio};
    ProgressoVisualizacao progresso{ambiente.armazem(), relogio};
    QStringList escritas;

    Cenario() {
        // Progress reaches the favourites only through this callback. It captures this, so a
        // Cenario must stay where it was built and not be copied or moved.
        progresso.definirRemoverDosFavoritos([this](const QString &t) { favoritos.remover(t); });
        aguardar(favoritos.carregarPerfil(QStringLiteral("p1")));
        aguardar(progresso.carregarPerfil(QStringLiteral("p1")));
        // Connected after both loads, so nothing they write is recorded. There is no context
        // object, so the connection lasts as long as the preferences store, which outlives
        // escritas.
        QObject::connect(&ambiente.armazem(), &ArmazemPreferencias::chaveMudou,
                         [this](const QString &k) { escritas.append(k); });
    }
    ~Cenario() {
        // Both queues are emptied while all members still exist, so no late write can call the
        // lambda above after escritas is gone. Progress goes first because its callback can give
        // the favourites something more to save.
        aguardar(progresso.fila().aguardar());
        aguardar(favoritos.fila().aguardar());
    }
    // Says whether progress was saved since the last call. It clears the record, so each answer
    // covers only the steps in between, and a call may be needed just to discard earlier writes.
    // Writes of other keys, such as the favourites, do not count.
    bool gravou() {
        aguardar(progresso.fila().aguardar());
        const bool houve = escritas.contains(QStringLiteral("diduzivo.p1.progresso"));
        escritas.clear();
        return houve;
    }
};
} // namespace

class TesteProgresso : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void posicaoSoContaDe120sParaCima_data() {
        QTest::addColumn<qint64>("duracaoS");
        QTest::addColumn<double>("fracao");
        QTest::addColumn<double>("guardada");
        QTest::addColumn<bool>("recente");
        // Below 120 s nothing is kept: no fraction, no recent entry and no save.
        QTest::newRow("100 s não deixa rasto") << qint64(100) << 0.5 << 0.0 << false;
        QTest::newRow("120 s conta") << qint64(120) << 0.5 << 0.5 << true;
        // Fractions are held between 0 and 1. A title cut up to 0.0 by the next row still enters
        // the recent list, since only the duration decides that.
        QTest::newRow("acima de 1") << qint64(3600) << 1.3 << 1.0 << true;
        QTest::newRow("abaixo de 0") << qint64(3600) << -0.2 << 0.0 << true;
    }
    void posicaoSoContaDe120sParaCima() {
        QFETCH(qint64, duracaoS);
        QFETCH(double, fracao);
        QFETCH(double, guardada);
        QFETCH(bool, recente);
        Cenario c;
        QSignalSpy avisos(&c.progresso, &ArmazemPorPerfil::mudou);
        // Saves without notifying, which suits a call repeated during playback. registarENotificar
        // below emits once, even for the 100 s row that keeps nothing.
        c.progresso.registarPosicao(id, std::chrono::seconds(duracaoS), fracao);
        QCOMPARE(avisos.count(), 0);
        QCOMPARE(c.progresso.fracaoVista(id), guardada);
        QCOMPARE(c.progresso.recentes().contains(id), recente);
        QCOMPARE(c.gravou(), recente);
        c.progresso.registarENotificar(id, std::chrono::seconds(duracaoS), fracao);
        QCOMPARE(avisos.count(), 1);
    }

    void abandonoEmCursoEVistosRecentes() {
        Cenario c;
        QSignalSpy avisos(&c.progresso, &ArmazemPorPerfil::mudou);
        // Of these seven calls only two change something. The first marks a as given up, and the
        // repeat is ignored. Then b sits at the 8 % limit, which is already too far, c was never
        // started, d is one second short, and e has been marked as seen before its own give-up.
        c.progresso.marcarAbandonado(QStringLiteral("a"), 30min, 0.05);
        c.progresso.marcarAbandonado(QStringLiteral("a"), 30min, 0.05);
        c.progresso.marcarAbandonado(QStringLiteral("b"), 30min, 0.08);
        c.progresso.marcarAbandonado(QStringLiteral("c"), 30min, 0.0);
        c.progresso.marcarAbandonado(QStringLiteral("d"), 119s, 0.05);
        c.progresso.marcarVisto(QStringLiteral("e"));
        c.progresso.marcarAbandonado(QStringLiteral("e"), 30min, 0.05);
        QCOMPARE(c.progresso.abandonados(), QStringList{QStringLiteral("a")});
        QCOMPARE(avisos.count(), 2); // one give-up and the seen mark

        c.progresso.registarPosicao(QStringLiteral("quase"), 1h, 0.94);
        // Exactly 95 % counts as finished: the title leaves the ones in progress and
        // episodioTerminado says yes. It does not become a seen mark, so vistosRecentes holds e
        // alone.
        c.progresso.registarPosicao(QStringLiteral("fim"), 1h, 0.95);
        QCOMPARE(c.progresso.emCurso(), QStringList{QStringLiteral("quase")});
        QCOMPARE(c.progresso.vistosRecentes(), QStringList{QStringLiteral("e")});
        QVERIFY(c.progresso.episodioTerminado(QStringLiteral("fim")));
        QCOMPARE(c.progresso.estadoVisto(QStringLiteral("quase")), EstadoVisto::continuar);
        QCOMPARE(c.progresso.estadoVisto(QStringLiteral("e")), EstadoVisto::visto);
        QCOMPARE(c.progresso.estadoVisto(QStringLiteral("nada")), EstadoVisto::nenhum);

        for (int i = 0; i < 500; ++i) {
            c.progresso.tocar(QStringLiteral("t%1").arg(i));
        }
        // 500 touched titles plus e, quase and fim. The given-up a is not among them, so giving up
        // does not add a title to the recent list.
        QCOMPARE(c.progresso.recentes().size(), 503); // no limit
    }

    void vistoTiraDosFavoritosUmaVezEReabrir() {
        Cenario c;
        c.favoritos.alternar(id);
        c.progresso.registarPosicao(QStringLiteral("outro"), 1h, 0.3);
        const int revisao = c.progresso.revisao();
        // The first mark takes the title out of the favourites through the callback. The test then
        // puts it back, and the second mark leaves it there.
        c.progresso.marcarVisto(id);
        QVERIFY(!c.favoritos.contem(id));
        c.favoritos.alternar(id);
        c.progresso.marcarVisto(id); // already seen: the favourites are not touched again
        QVERIFY(c.favoritos.contem(id));
        // The revision goes up for both marks, even though the second finds the title already
        // seen.
        QCOMPARE(c.progresso.revisao(), revisao + 2);

        c.progresso.fecharSerie(id, {QStringLiteral("T1E1")});
        // Reopening puts the title at the front of those in progress with a token fraction of
        // 0.01, but keeps the record of closed episodes. Only taking off the seen mark, below,
        // clears both that record and the fraction.
        c.progresso.reabrir(id);
        QCOMPARE(c.progresso.fracaoVista(id), 0.01);
        QCOMPARE(c.progresso.emCurso().first(), id);
        QCOMPARE(c.progresso.episodiosFechados(id), QStringList{QStringLiteral("T1E1")});
        c.progresso.marcarVisto(id, false);
        QVERIFY(c.progresso.episodiosFechados(id).isEmpty());
        QCOMPARE(c.progresso.fracaoVista(id), 0.0);
    }

    void fecharSerieSoMudaComEpisodiosNovos() {
        Cenario c;
        const QString serie = QStringLiteral("xs1:5");
        c.favoritos.alternar(serie);
        QSignalSpy avisos(&c.progresso, &ArmazemPorPerfil::mudou);
        // T1E1 is given twice and counts once, so the record holds two episodes.
        c.progresso.fecharSerie(serie,
                                {QStringLiteral("T1E1"), QStringLiteral("T1E2"), QStringLiteral("T1E1")});
        QVERIFY(c.progresso.foiVisto(serie));
        QVERIFY(!c.favoritos.contem(serie));
        QVERIFY(c.gravou());
        // Back in the favourites on purpose: the two calls that follow must leave it there,
        // because the series is already seen.
        c.favoritos.alternar(serie);

        // The same episodes in another order are no change: no signal and no save.
        c.progresso.fecharSerie(serie, {QStringLiteral("T1E2"), QStringLiteral("T1E1")});
        QCOMPARE(avisos.count(), 1);
        QVERIFY(!c.gravou());

        // One new episode, T1E3, brings the record to three, which notifies and saves.
        c.progresso.fecharSerie(serie,
                                {QStringLiteral("T1E1"), QStringLiteral("T1E2"), QStringLiteral("T1E3")});
        QCOMPARE(avisos.count(), 2);
        QCOMPARE(c.progresso.episodiosFechados(serie).size(), 3);
        QVERIFY(c.gravou());
        QVERIFY(c.favoritos.contem(serie));

        QSignalSpy avisosEp(&c.progresso, &ArmazemPorPerfil::mudou);
        c.progresso.marcarEpisodios({QStringLiteral("e1"), QStringLiteral("e2")}, true);
        // e1 is already seen, so this call emits nothing. Episodes marked this way do not enter
        // the recent titles.
        c.progresso.marcarEpisodios({QStringLiteral("e1")}, true);
        QCOMPARE(avisosEp.count(), 1);
        QVERIFY(!c.progresso.recentes().contains(QStringLiteral("e1")));
    }

    void esquecerSoGravaQuandoHaviaAlgo() {
        Cenario c;
        c.progresso.registarPosicao(id, 1h, 0.4);
        QVERIFY(c.gravou());
        // Only a touch time (as a cloud copy can leave it): removed in memory, nothing saved.
        aguardar(c.progresso.aplicarRemoto(
            QStringLiteral(
                R"({"progresso":{"xm1:10":0.4},"vistos":[],"recentes":["xm1:10"],"tocadoEm":{"so-tocado":5}})"),
            1));
        // Also clears the remote copy's own write from the record, so that the check after
        // esquecer covers only esquecer.
        QVERIFY(c.gravou());
        QVERIFY(c.progresso.tocadoEm(QStringLiteral("so-tocado")));
        c.progresso.esquecer(QStringLiteral("so-tocado"));
        QVERIFY(!c.progresso.tocadoEm(QStringLiteral("so-tocado")));
        QVERIFY(!c.gravou());
        // One hour at 1 % meets the give-up rule. The mark is set so that forgetting the title can
        // be seen to spare it.
        c.progresso.marcarAbandonado(id, 1h, 0.01);
        c.progresso.esquecer(id);
        QVERIFY(!c.progresso.recentes().contains(id));
        QCOMPARE(c.progresso.abandonados(), QStringList{id}); // give-ups are kept
        QVERIFY(c.gravou());
    }

    void renomearGravaSemCarimbarNemAvisar() {
        Cenario c;
        c.progresso.registarPosicao(QStringLiteral("xm12"), 1h, 0.4);
        c.progresso.marcarVisto(QStringLiteral("xs3"));
        QVERIFY(c.gravou());
        const auto tempo = c.progresso.atualizadoEm();
        // Moves the clock so that a fresh time stamp would differ from the one kept in tempo.
        c.relogio.avancarMs(5000);
        QSignalSpy avisos(&c.progresso, &ArmazemPorPerfil::mudou);
        // No stored id matches, so the answer is false and nothing is written.
        QVERIFY(!aguardar(c.progresso.migrarIds({{QStringLiteral("nada"), QStringLiteral("x")}})));
        QVERIFY(!c.gravou());
        QVERIFY(aguardar(c.progresso.migrarIds({{QStringLiteral("xm12"), QStringLiteral("xm7:12")}})));
        QCOMPARE(c.progresso.fracaoVista(QStringLiteral("xm7:12")), 0.4);
        // xs3 was touched last and stays first: the renamed title keeps its place and does not
        // jump to the front. Its fraction and touch time follow it to the new id.
        QCOMPARE(c.progresso.recentes().first(), QStringLiteral("xs3"));
        QVERIFY(c.progresso.recentes().contains(QStringLiteral("xm7:12")));
        QVERIFY(c.progresso.tocadoEm(QStringLiteral("xm7:12")));
        QCOMPARE(c.progresso.atualizadoEm(), tempo);
        QCOMPARE(avisos.count(), 0);
        QVERIFY(c.gravou());
        QCOMPARE(c.ambiente.armazem().lerInteiro(QStringLiteral("diduzivo.p1.progresso.atualizado_em")),
                 tempo);
    }

    void cargaLimpaNovosEAceitaCamposOpcionaisEmFalta() {
        Cenario c;
        // These marks belong to the loaded profile only in memory. Loading another profile drops
        // them.
        c.progresso.definirNovos({QStringLiteral("n1")});
        QVERIFY(c.progresso.marcadoNovo(QStringLiteral("n1")));
        // Only three fields are stored here. The absent ones, such as the given-up titles, read as
        // empty and do not make the value invalid.
        c.ambiente.armazem().gravarTexto(
            QStringLiteral("diduzivo.p2.progresso"),
            QStringLiteral(R"({"progresso":{"a":0.5},"vistos":["b"],"recentes":["a"]})"));
        const int revisao = c.progresso.revisao();
        aguardar(c.progresso.carregarPerfil(QStringLiteral("p2")));
        QVERIFY(!c.progresso.marcadoNovo(QStringLiteral("n1")));
        // Loading counts as a change of revision, so anything that compares revisions notices the
        // new profile.
        QVERIFY(c.progresso.revisao() > revisao);
        QCOMPARE(c.progresso.emCurso(), QStringList{QStringLiteral("a")});
        QVERIFY(c.progresso.foiVisto(QStringLiteral("b")));
        QVERIFY(c.progresso.abandonados().isEmpty());
    }

    void migracaoGuardadaDeOutroPerfil() {
        AmbienteTeste ambiente;
        auto &prefs = ambiente.armazem();
        // p1's value lives under the old key: the migration writes p1's own key.
        prefs.gravarTexto(
            QStringLiteral("diduzivo.progresso"),
            QStringLiteral(
                R"({"progresso":{"xs12":1.0},"vistos":["xs12"],"recentes":["xs12"],"fechadas":{"xs12":["T1E1","T1E2"]}})"));
        // Inserts the source after the prefix: xs12 with source 7 becomes xs7:12. Ids that already
        // have a colon, or another prefix, are left alone.
        const MigradorChave migrar = [](const QString &t, const QString &fonte) -> std::optional<QString> {
            if (t.contains(u':') || !t.startsWith(QLatin1String("xs"))) {
                return std::nullopt;
            }
            return QStringLiteral("xs") + fonte + u':' + t.mid(2);
        };
        // Works on the stored text, with no ProgressoVisualizacao built for the profile.
        migrarChavesProgresso(prefs, QStringLiteral("p1"), QStringLiteral("7"), migrar);
        const auto dados = DadosProgresso::deJson(*prefs.lerTexto(QStringLiteral("diduzivo.p1.progresso")));
        QCOMPARE(dados.vistos.lista(), QStringList{QStringLiteral("xs7:12")});
        // The series id is renamed where it is a key of the closed series, while the episode codes
        // under it stay as they are.
        QCOMPARE(dados.fechadas.value(QStringLiteral("xs7:12")).lista(),
                 QStringList({QStringLiteral("T1E1"), QStringLiteral("T1E2")}));
        // The old key is read but not changed, and no time is written for p1, so the migration
        // does not pass for a newer edit.
        QVERIFY(prefs.lerTexto(QStringLiteral("diduzivo.progresso"))->contains(QStringLiteral("\"xs12\"")));
        QVERIFY(!prefs.contem(QStringLiteral("diduzivo.p1.progresso.atualizado_em")));

        // Nothing to migrate, or nothing readable: nothing written.
        prefs.gravarTexto(QStringLiteral("diduzivo.p3.progresso"), QStringLiteral("[1]"));
        // "[1]" is valid JSON but not the object a progress value needs. It has to be left exactly
        // as found, not replaced by an empty value.
        migrarChavesProgresso(prefs, QStringLiteral("p3"), QStringLiteral("7"), migrar);
        QCOMPARE(prefs.lerTexto(QStringLiteral("diduzivo.p3.progresso")), QStringLiteral("[1]"));
    }
};

QTEST_GUILESS_MAIN(TesteProgresso)
#include "teste_progresso.moc"

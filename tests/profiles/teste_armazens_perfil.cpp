// The behaviour every per-profile store shares, run over all of them: profile
// load, the first profile's old key, overtaken loads, queued writes with their
// update-time companion, unreadable values and cloud copies.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "armazens_teste.h"
#include "core/chaves_preferencias.h"
#include "relogio_teste.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

// Runs each shared check against every row of tiposArmazem(). The data slots put row indexes in
// the column tipo, and tipoAtual() turns the current index back into its row. A test then sets up
// its own preferences and clock, seeds keys directly, creates stores and blocks on their
// asynchronous work with aguardar(). Edits are only queued, so the stored keys may be inspected
// once the queue, or a later load that waits for it, has finished.
const TipoArmazem &tipoAtual() {
    QFETCH(int, tipo);
    return tiposArmazem().at(static_cast<size_t>(tipo));
}

// The column carries an index because a plain int needs no metatype registration, unlike
// TipoArmazem. The store's name becomes the row name, so a failure says which store broke.
void linhasPorTipo() {
    QTest::addColumn<int>("tipo");
    for (size_t i = 0; i < tiposArmazem().size(); ++i) {
        QTest::newRow(tiposArmazem()[i].nome) << static_cast<int>(i);
    }
}

// Built from the store's own configuration, so the tests need no hand-written key for each store.
QString chave(const ArmazemPorPerfil &a, const QString &perfil) {
    return chavePorPerfil(perfil, a.configuracao().nome);
}

// True for every mode except nenhuma, so it says that a time is kept, not that a missing one is
// stamped on load; that is carimbarSeAusente alone.
bool temCompanheira(const ArmazemPorPerfil &a) {
    return a.configuracao().companheira != ArmazemPorPerfil::Companheira::nenhuma;
}

} // namespace

// Qt Test pairs a slot named x_data with the slot x and runs x once per row, so the two names must
// change together.
class TesteArmazensPerfil : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void carregaPerfilComESemDados_data() { linhasPorTipo(); }
    // Takes one store through three profiles: p2 with nothing stored, p3 with data only, p4 with
    // data and an update time. The notification count rises by one per load, 1, 2, 3, and stays at
    // 3 when p4 is asked for again.
    void carregaPerfilComESemDados() {
        const auto &tipo = tipoAtual();
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        auto armazem = tipo.criar(prefs, relogio);
        QSignalSpy avisos(armazem.get(), &ArmazemPorPerfil::mudou);
        QCOMPARE(armazem->chaveDados(), chave(*armazem, QStringLiteral("p1"))); // before any load

        aguardar(armazem->carregarPerfil(QStringLiteral("p2")));
        QVERIFY(mesmoJson(armazem->paraJsonTexto(), tipo.vazio));
        QCOMPARE(armazem->perfilCarregado(), QStringLiteral("p2"));
        QCOMPARE(armazem->atualizadoEm(), std::nullopt);
        QCOMPARE(avisos.count(), 1);
        // With no data there is nothing to stamp, even for a store in carimbarSeAusente mode.
        QVERIFY(!prefs.contem(chaveAtualizadoEm(chave(*armazem, QStringLiteral("p2")))));

        // Data without a companion: only the stores that stamp one write it back.
        prefs.gravarTexto(chave(*armazem, QStringLiteral("p3")), tipo.valorA);
        aguardar(armazem->carregarPerfil(QStringLiteral("p3")));
        QVERIFY(mesmoJson(armazem->paraJsonTexto(), tipo.valorA));
        QCOMPARE(avisos.count(), 2);
        const QString companheira = chaveAtualizadoEm(chave(*armazem, QStringLiteral("p3")));
        if (armazem->configuracao().companheira == ArmazemPorPerfil::Companheira::carimbarSeAusente) {
            // The clock is not advanced in this test, so the stamp must equal its current reading
            // both in memory and in the preferences.
            QCOMPARE(armazem->atualizadoEm(), relogio.agoraMs());
            QCOMPARE(prefs.lerInteiro(companheira), relogio.agoraMs());
        } else {
            // Reached by stores with no companion and also by those that keep one but do not stamp
            // a missing one.
            QCOMPARE(armazem->atualizadoEm(), std::nullopt);
            QVERIFY(!prefs.contem(companheira));
        }

        // Data with a companion.
        prefs.gravarTexto(chave(*armazem, QStringLiteral("p4")), tipo.valorB);
        prefs.gravarInteiro(chaveAtualizadoEm(chave(*armazem, QStringLiteral("p4"))), 12345);
        aguardar(armazem->carregarPerfil(QStringLiteral("p4")));
        QVERIFY(mesmoJson(armazem->paraJsonTexto(), tipo.valorB));
        // The stored 12345 must come back as it is, not replaced by the clock. A store without a
        // companion ignores the key even though it exists.
        QCOMPARE(armazem->atualizadoEm(),
                 temCompanheira(*armazem) ? std::optional<qint64>(12345) : std::nullopt);

        // The same profile again: no reload, no notification.
        aguardar(armazem->carregarPerfil(QStringLiteral("p4")));
        QCOMPARE(avisos.count(), 3);
    }

    void chaveAntigaSoParaP1_data() { linhasPorTipo(); }
    // The old key serves as a fallback for p1 alone, and reading it neither moves nor changes it.
    // One body covers stores with and without such a key; the optional antiga decides what to
    // expect.
    void chaveAntigaSoParaP1() {
        const auto &tipo = tipoAtual();
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        // Created only to read the configuration; it never loads a profile.
        auto sonda = tipo.criar(prefs, relogio);
        const auto antiga = sonda->configuracao().chaveAntiga;
        // A store without an old key must not read the unprefixed name either.
        const QString chaveAntiga = antiga.value_or(QStringLiteral("diduzivo.") + sonda->configuracao().nome);
        prefs.gravarTexto(chaveAntiga, tipo.valorA);

        auto p1 = tipo.criar(prefs, relogio);
        aguardar(p1->carregarPerfil(QStringLiteral("p1")));
        QVERIFY(mesmoJson(p1->paraJsonTexto(), antiga ? tipo.valorA : tipo.vazio));
        auto p2 = tipo.criar(prefs, relogio);
        aguardar(p2->carregarPerfil(QStringLiteral("p2")));
        QVERIFY(mesmoJson(p2->paraJsonTexto(), tipo.vazio));

        // The next save writes the profile's own key; the old key stays as it was.
        tipo.alterar(*p1, 0);
        // The change only queues its write, so the key can be checked once the queue has drained.
        aguardar(p1->fila().aguardar());
        // Compared as exact text, not as JSON: the key must hold precisely what the store
        // serialises.
        QCOMPARE(prefs.lerTexto(chave(*p1, QStringLiteral("p1"))), p1->paraJsonTexto());
        QCOMPARE(prefs.lerTexto(chaveAntiga), tipo.valorA);

        // Once the profile's own key exists it wins over the old one.
        prefs.gravarTexto(chave(*p1, QStringLiteral("p1")), tipo.valorB);
        // A new instance is needed because p1 already has this profile loaded, and asking it again
        // would not reload.
        auto outro = tipo.criar(prefs, relogio);
        aguardar(outro->carregarPerfil(QStringLiteral("p1")));
        QVERIFY(mesmoJson(outro->paraJsonTexto(), tipo.valorB));
        QCOMPARE(prefs.lerTexto(chaveAntiga), tipo.valorA);
    }

    void cargaMaisRecenteUltrapassaAntiga_data() { linhasPorTipo(); }
    // Two loads overlap on one store, and the one requested last must win, with a single
    // notification carrying its data.
    void cargaMaisRecenteUltrapassaAntiga() {
        const auto &tipo = tipoAtual();
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        auto armazem = tipo.criar(prefs, relogio);
        prefs.gravarTexto(chave(*armazem, QStringLiteral("pB")), tipo.valorA);
        prefs.gravarTexto(chave(*armazem, QStringLiteral("pC")), tipo.valorB);
        QSignalSpy avisos(armazem.get(), &ArmazemPorPerfil::mudou);
        QStringList vistos;
        // The spy only counts signals. This takes a copy of the content at each one, so data from
        // pB shown briefly would be caught even if pC replaced it later.
        connect(armazem.get(), &ArmazemPorPerfil::mudou, this,
                [&] { vistos.append(armazem->paraJsonTexto()); });

        // Both loads are started before either is awaited; waiting here would make them sequential
        // and leave nothing to overtake.
        auto cargaB = armazem->carregarPerfil(QStringLiteral("pB"));
        auto cargaC = armazem->carregarPerfil(QStringLiteral("pC"));
        // The overtaken load is awaited too, so it has had its chance to overwrite the result
        // before the checks run.
        aguardar(std::move(cargaB));
        aguardar(std::move(cargaC));
        QCOMPARE(armazem->perfil(), QStringLiteral("pC"));
        QCOMPARE(armazem->perfilCarregado(), QStringLiteral("pC"));
        QVERIFY(mesmoJson(armazem->paraJsonTexto(), tipo.valorB));
        QCOMPARE(avisos.count(), 1); // B's data was never shown
        QCOMPARE(vistos.size(), 1);
        QVERIFY(mesmoJson(vistos.first(), tipo.valorB));
    }

    void gravacoesEmOrdemComCompanheira_data() { linhasPorTipo(); }
    // Checks that each change gets its own write, in order and followed by its companion, and that
    // a profile switch does not lose or redirect a write still pending.
    void gravacoesEmOrdemComCompanheira() {
        const auto &tipo = tipoAtual();
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        auto armazem = tipo.criar(prefs, relogio);
        aguardar(armazem->carregarPerfil(QStringLiteral("p2")));
        QStringList escritas;
        // Connected after the load, so the list holds only later writes, in the order the
        // preferences report them.
        connect(&prefs, &ArmazemPreferencias::chaveMudou, this,
                [&](const QString &k) { escritas.append(k); });

        const QString dados = chave(*armazem, QStringLiteral("p2"));
        tipo.alterar(*armazem, 1);
        const QString primeiro = armazem->paraJsonTexto();
        QVERIFY(escritas.isEmpty()); // writes never happen inside the change itself
        // Moves the clock so that the two changes carry different times; the final checks then
        // accept only the later one.
        relogio.avancarMs(1000);
        tipo.alterar(*armazem, 2);
        aguardar(armazem->fila().aguardar());

        // Two changes give data, time, data, time, or data, data without a companion. Merging the
        // two saves or writing a time before its data would fail the comparison.
        QStringList esperadas;
        for (int i = 0; i < 2; ++i) {
            esperadas.append(dados);
            if (temCompanheira(*armazem)) {
                esperadas.append(chaveAtualizadoEm(dados));
            }
        }
        QCOMPARE(escritas, esperadas);
        QVERIFY(!mesmoJson(primeiro, armazem->paraJsonTexto()));
        QCOMPARE(prefs.lerTexto(dados), armazem->paraJsonTexto());
        if (temCompanheira(*armazem)) {
            QCOMPARE(armazem->atualizadoEm(), relogio.agoraMs());
            QCOMPARE(prefs.lerInteiro(chaveAtualizadoEm(dados)), relogio.agoraMs());
        } else {
            QVERIFY(!prefs.contem(chaveAtualizadoEm(dados)));
        }

        // A save queued before a switch still writes the old profile, and the
        // new profile is read only after that write.
        tipo.alterar(*armazem, 3);
        // Taken before the switch, because afterwards the store holds p3 and can no longer say
        // what p2 should contain.
        const QString deP2 = armazem->paraJsonTexto();
        prefs.gravarTexto(chave(*armazem, QStringLiteral("p3")), tipo.valorB);
        // Cleared after seeding p3, since that direct write is reported through the same signal
        // and would otherwise take first place.
        escritas.clear();
        aguardar(armazem->carregarPerfil(QStringLiteral("p3")));
        // value(0) yields an empty string for an empty list, so a missing write fails the
        // comparison instead of reading out of range.
        QCOMPARE(escritas.value(0), dados);
        // Nothing waits on the queue explicitly here: finishing the load must already imply that
        // p2's pending save was written.
        QCOMPARE(prefs.lerTexto(dados), deP2);
        QVERIFY(mesmoJson(armazem->paraJsonTexto(), tipo.valorB));
    }

    // Three rows per store, 24 in all, named like favoritos/nao-json.
    void valorDeFormaErradaLidoComoVazio_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("forma");
        for (size_t i = 0; i < tiposArmazem().size(); ++i) {
            for (int forma = 0; forma < 3; ++forma) {
                // The position in this list is the meaning of forma in the test: 0 an integer, 1
                // text that is not JSON, 2 JSON of the wrong shape. Keep both in step.
                static const char *formas[] = {"inteiro", "nao-json", "json-errado"};
                QTest::addRow("%s/%s", tiposArmazem()[i].nome, formas[forma]) << static_cast<int>(i) << forma;
            }
        }
    }
    // Spoils the value of one store and expects it to load as empty, while the other stores,
    // sharing the same preferences and profile, still read theirs.
    void valorDeFormaErradaLidoComoVazio() {
        const auto &tipo = tipoAtual();
        QFETCH(int, forma);
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        std::vector<std::unique_ptr<ArmazemPorPerfil>> todos;
        for (const auto &t : tiposArmazem()) {
            todos.push_back(t.criar(prefs, relogio));
            // The store under test is seeded here as well; its key is overwritten with the bad
            // value below.
            prefs.gravarTexto(chave(*todos.back(), QStringLiteral("p2")), t.valorA);
        }
        auto mau = tipo.criar(prefs, relogio);
        const QString chaveMa = chave(*mau, QStringLiteral("p2"));
        if (forma == 0) {
            // The key exists but holds a number where the stores keep text.
            prefs.gravarInteiro(chaveMa, 7);
        } else {
            prefs.gravarTexto(chaveMa, forma == 1 ? QStringLiteral("{ não é json") : tipo.formaErrada);
        }
        // A time is present on purpose: when the data cannot be read, the load must not adopt 999
        // as the update time.
        prefs.gravarInteiro(chaveAtualizadoEm(chaveMa), 999);

        QSignalSpy avisos(mau.get(), &ArmazemPorPerfil::mudou);
        aguardar(mau->carregarPerfil(QStringLiteral("p2")));
        QVERIFY(mesmoJson(mau->paraJsonTexto(), tipo.vazio));
        QCOMPARE(mau->perfilCarregado(), QStringLiteral("p2"));
        QCOMPARE(mau->atualizadoEm(), std::nullopt);
        QCOMPARE(avisos.count(), 1);
        QVERIFY(prefs.contem(chaveMa)); // the unreadable value is not thrown away by a load

        for (size_t i = 0; i < todos.size(); ++i) {
            // Comparing addresses works because both references point into the same static table.
            // This row is skipped since its key now holds the bad value.
            if (&tiposArmazem()[i] == &tipo) {
                continue;
            }
            aguardar(todos[i]->carregarPerfil(QStringLiteral("p2")));
            QVERIFY2(mesmoJson(todos[i]->paraJsonTexto(), tiposArmazem()[i].valorA), tiposArmazem()[i].nome);
        }
    }

    void copiaRemotaLidaPorInteiroOuIgnorada_data() { linhasPorTipo(); }
    // A cloud copy replaces content, time and stored keys together, or changes nothing at all.
    void copiaRemotaLidaPorInteiroOuIgnorada() {
        const auto &tipo = tipoAtual();
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        auto armazem = tipo.criar(prefs, relogio);
        // Keeping a companion is not enough to take part: ordemVod is left out by name.
        if (!temCompanheira(*armazem) || armazem->configuracao().nome == QLatin1String("ordemVod")) {
            QSKIP("not synchronised");
        }
        const QString dados = chave(*armazem, QStringLiteral("p2"));
        prefs.gravarTexto(dados, tipo.valorA);
        prefs.gravarInteiro(chaveAtualizadoEm(dados), 1000);
        aguardar(armazem->carregarPerfil(QStringLiteral("p2")));
        // Attached after the load, so the count starts at zero and covers the remote copies alone.
        QSignalSpy avisos(armazem.get(), &ArmazemPorPerfil::mudou);

        // 5000 is newer than the local 1000, so the refusal must come from the content and not
        // from the time.
        aguardar(armazem->aplicarRemoto(tipo.formaErrada, 5000));
        QVERIFY(mesmoJson(armazem->paraJsonTexto(), tipo.valorA));
        QCOMPARE(armazem->atualizadoEm(), 1000);
        QCOMPARE(avisos.count(), 0);

        // Reuses the time 5000 deliberately: had the refused copy left its time behind, this one
        // would no longer be newer.
        aguardar(armazem->aplicarRemoto(tipo.valorB, 5000));
        QVERIFY(mesmoJson(armazem->paraJsonTexto(), tipo.valorB));
        // The copy's own time is kept, not the local clock's.
        QCOMPARE(armazem->atualizadoEm(), 5000);
        QCOMPARE(avisos.count(), 1);
        // No wait on the queue is needed: once aplicarRemoto has finished, data and time must both
        // be stored.
        QVERIFY(mesmoJson(*prefs.lerTexto(dados), tipo.valorB));
        QCOMPARE(prefs.lerInteiro(chaveAtualizadoEm(dados)), 5000);
    }
};

// Provides a main with a QCoreApplication, which gives the asynchronous work an event loop without
// needing a display. The moc include after it is required because the Q_OBJECT class lives in a
// .cpp file.
QTEST_GUILESS_MAIN(TesteArmazensPerfil)
#include "teste_armazens_perfil.moc"

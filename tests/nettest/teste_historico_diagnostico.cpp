// The provider-test history: newest first, at most 60, the newest entry of
// each source by score, and its stored form read back.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "utilitarios_teste.h"

#include "nettest/historico_diagnostico.h"
#include "platform/armazem_preferencias.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using teste::AmbienteTeste;
using teste::aguardar;

namespace {

// Builds a local time in December 2026, noon by default. A larger d means a newer entry, which is
// how the tests set the expected order.
QDateTime dia(int d, int h = 12) {
    return QDateTime(QDate(2026, 12, d), QTime(h, 0));
}

// Parses the stored text directly, without going through HistoricoDiagnostico, so a test sees the
// written form itself. With nothing stored it parses "null", whose size is 0, so the size check
// fails instead of the parser throwing.
nlohmann::json guardado(AmbienteTeste &ambiente) {
    return nlohmann::json::parse(
        ambiente.armazem().lerTexto(QString::fromLatin1(HistoricoDiagnostico::chave)).value_or("null").toStdString());
}

} // namespace

// Each slot builds its own environment and history. Tests that inspect the store first await
// aguardarGravacoes(), because adicionar() and limpar() do not hand back the write to wait for.
class TesteHistoricoDiagnostico : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void guardaERelePorOrdem() {
        AmbienteTeste ambiente;
        HistoricoDiagnostico h(&ambiente.armazem());
        QSignalSpy mudou(&h, &HistoricoDiagnostico::mudou);
        h.adicionar({QStringLiteral("Casa"), dia(1), 70, false});
        h.adicionar({QString::fromUtf8("Praia «2»"), dia(2), 88, true});
        aguardar(h.aguardarGravacoes());
        QCOMPARE(mudou.size(), 2);
        const auto json = guardado(ambiente);
        QCOMPARE(json.size(), std::size_t(2));
        // The entry added last comes first in the stored list too. Its accented name and
        // guillemets also show that the text survives as UTF-8.
        QCOMPARE(json[0]["conta"].get<std::string>(), std::string("Praia «2»"));
        QCOMPARE(json[0]["pontuacao"].get<int>(), 88);
        QVERIFY(json[0]["simulado"].get<bool>());
        QCOMPARE(json[1]["quando"].get<std::string>(), dia(1).toString(Qt::ISODateWithMs).toStdString());

        // A second history on a reopened store knows nothing of h's memory, so equal entries prove
        // that every field survives the round trip, dates included.
        const auto reaberto = ambiente.reabrirArmazem();
        HistoricoDiagnostico relido(reaberto.get());
        QSignalSpy relidoMudou(&relido, &HistoricoDiagnostico::mudou);
        aguardar(relido.carregar());
        QCOMPARE(relido.entradas(), h.entradas());
        // Loading two entries notifies once for the whole list, while each adicionar() above
        // notified by itself.
        QCOMPARE(relidoMudou.size(), 1);
        // Only the first call reads.
        reaberto->gravarTexto(QString::fromLatin1(HistoricoDiagnostico::chave), QStringLiteral("[]"));
        aguardar(relido.carregar());
        QCOMPARE(relido.contagem(), 2);
    }

    void guardaNoMaximo60() {
        AmbienteTeste ambiente;
        HistoricoDiagnostico h(&ambiente.armazem());
        // 61 entries one second apart, F0 to F60. The limit drops one from the old end, so F0 goes
        // and F1 becomes the last.
        for (int i = 0; i < 61; ++i) {
            h.adicionar({QStringLiteral("F%1").arg(i), dia(1).addSecs(i), i, false});
        }
        aguardar(h.aguardarGravacoes());
        QCOMPARE(h.contagem(), 60);
        QCOMPARE(h.entradas().first().conta, QStringLiteral("F60"));
        QCOMPARE(h.entradas().last().conta, QStringLiteral("F1"));
        const auto json = guardado(ambiente);
        QCOMPARE(json.size(), std::size_t(60));
        QCOMPARE(json[0]["conta"].get<std::string>(), std::string("F60"));
    }

    void limparGuardaListaVazia() {
        AmbienteTeste ambiente;
        HistoricoDiagnostico h(&ambiente.armazem());
        h.adicionar({QStringLiteral("A"), dia(1), 50, false});
        // The write for the added entry has not been awaited here, so the final "[]" also shows
        // that the clear is what ends up stored.
        h.limpar();
        aguardar(h.aguardarGravacoes());
        QCOMPARE(h.contagem(), 0);
        // Clearing writes an empty list and leaves the key present; the dereference needs a stored
        // value.
        QCOMPARE(*ambiente.armazem().lerTexto(QString::fromLatin1(HistoricoDiagnostico::chave)), QStringLiteral("[]"));
    }

    void ultimaPorConta() {
        AmbienteTeste ambiente;
        HistoricoDiagnostico h(&ambiente.armazem());
        h.adicionar({QStringLiteral("A"), dia(1), 70, false});
        h.adicionar({QStringLiteral("B"), dia(2), 60, false});
        h.adicionar({QStringLiteral("A"), dia(3), 50, false});
        // An older entry added later does not replace the newer one.
        h.adicionar({QStringLiteral("B"), dia(1), 99, false});
        // A's newest score is 50 and B's is 60, so B leads. Had A's older 70 or B's older 99 been
        // used, the scores below would differ.
        const auto ultimas = h.ultimaPorConta();
        QCOMPARE(ultimas.size(), 2);
        QCOMPARE(ultimas[0].conta, QStringLiteral("B"));
        QCOMPARE(ultimas[0].pontuacao, 60);
        QCOMPARE(ultimas[1].conta, QStringLiteral("A"));
        QCOMPARE(ultimas[1].pontuacao, 50);
    }

    void leituraParaNoPrimeiroElementoIlegivel_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("lidas");
        // Separates a valid empty list from a failed read: both leave 0 entries, but only the
        // valid list notifies.
        QTest::addColumn<bool>("notifica");
        const QString bom = QStringLiteral(R"({"conta":"A","quando":"2026-12-01T10:00:00.000","pontuacao":70,"simulado":false})");
        QTest::newRow("não JSON") << QStringLiteral("[{") << 0 << false;
        QTest::newRow("objeto") << QStringLiteral("{}") << 0 << false;
        // The bare 5 ends the reading, so the good element after it is not picked up: 1 entry, not
        // 2.
        QTest::newRow("pára no segundo") << QStringLiteral("[%1, 5, %1]").arg(bom) << 1 << false;
        QTest::newRow("chave em falta") << QStringLiteral(R"([%1, {"conta":"B"}])").arg(bom) << 1 << false;
        // A quoted number is refused as a score, not converted.
        QTest::newRow("pontuação em texto")
            << QStringLiteral(R"([{"conta":"A","quando":"2026-12-01T10:00:00","pontuacao":"7","simulado":false}])")
            << 0 << false;
        QTest::newRow("data ilegível")
            << QStringLiteral(R"([%1, {"conta":"A","quando":"ontem","pontuacao":7,"simulado":false}])").arg(bom) << 1 << false;
        // arg() replaces all three markers with the same element; identical entries are kept, not
        // merged.
        QTest::newRow("três boas") << QStringLiteral("[%1,%1,%1]").arg(bom) << 3 << true;
        QTest::newRow("vazia") << QStringLiteral("[]") << 0 << true;
        // A score past any integer is refused, not wrapped around (4294967386 would read as 90).
        QTest::newRow("pontuação que não cabe")
            << QStringLiteral(R"([%1, {"conta":"B","quando":"2026-12-01T10:00:00","pontuacao":4294967386,"simulado":false}])")
                   .arg(bom)
            << 1 << false;
        // Read through the depth-capped reader: a value nested past the cap
        // anywhere leaves nothing read.
        const auto comFundo = [&bom](int niveis) {
            return QStringLiteral("[%1,%1,").arg(bom) + teste::aninhadoTexto(niveis) + u']';
        };
        // At 60 levels the text still parses, so the two good entries stay and the nested array is
        // merely the first unreadable element. At 65 the whole text is refused and even those two
        // are lost.
        QTest::newRow("duas boas e 60 níveis") << comFundo(60) << 2 << false;
        QTest::newRow("duas boas e 65 níveis") << comFundo(65) << 0 << false;
        QTest::newRow("duas boas e 200 000 níveis") << comFundo(200'000) << 0 << false;
    }
    void leituraParaNoPrimeiroElementoIlegivel() {
        QFETCH(QString, texto);
        QFETCH(int, lidas);
        QFETCH(bool, notifica);
        AmbienteTeste ambiente;
        ambiente.armazem().gravarTexto(QString::fromLatin1(HistoricoDiagnostico::chave), texto);
        HistoricoDiagnostico h(&ambiente.armazem());
        QSignalSpy mudou(&h, &HistoricoDiagnostico::mudou);
        aguardar(h.carregar());
        // The history counts as loaded even when the stored text was unreadable.
        QVERIFY(h.carregado());
        QCOMPARE(h.contagem(), lidas);
        // Only a whole read notifies; a failed one keeps what it read, quietly.
        QCOMPARE(mudou.size(), notifica ? 1 : 0);
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TesteHistoricoDiagnostico)
#include "teste_historico_diagnostico.moc"

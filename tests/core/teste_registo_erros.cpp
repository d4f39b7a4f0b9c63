// The error log: record format and cuts, repeat counting, memory ring, the
// log file's first reading, and the three hooks.
#include "aguardar.h"
#include "core/registo_erros.h"
#include "core/tarefas.h"
#include "platform/diagnostico.h"
#include "relogio_teste.h"
#include "utilitarios_teste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>
#include <stdexcept>

using namespace zuna;
using zuna::teste::aguardar;
using zuna::teste::RelogioTeste;

namespace {
// The ordered variant keeps the fields in the order they were written, which lets formatoDoRegisto
// dump a record back and compare it as text, field order included. Text that does not parse throws
// and fails the test.
nlohmann::ordered_json json(const QString &linha) {
    return nlohmann::ordered_json::parse(linha.toStdString());
}

RegistoErros::FornecedorPasta semPasta() {
    return [] { return lerPastaRegistos(); };
}

// The path is a capture, so it belongs to the closure and not to the coroutine frame: the closure
// has to live for as long as the coroutine may still read it.
RegistoErros::FornecedorPasta pasta(const QString &caminho) {
    return [caminho]() -> QCoro::Task<std::optional<QString>> { co_return std::as_const(caminho); };
}
} // namespace

// Each slot builds its own log, so records and repeat counts do not carry over between tests.
// Except in the hook test, time moves only when a slot advances its RelogioTeste, which makes the
// 5-second limits exact.
class TesteRegistoErros : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatoDoRegisto() {
        RelogioTeste relogio(1'767'225'600'123'000); // 2026-01-01T00:00:00.123Z
        RegistoErros registo(QStringLiteral("direto"), semPasta(), relogio);
        registo.registar(QStringLiteral("motor"), QStringLiteral("falhou"), QStringLiteral("a.qml:3"));
        // .123000 plus 5.000456 gives second 5.123456. The first time falls on a whole millisecond
        // and is written with three decimals; this one needs six.
        relogio.avancarMicros(5'000'456);
        registo.registar(QStringLiteral("assincrono"), QStringLiteral("outro"));
        const auto r0 = json(registo.linhas().at(0));
        QCOMPARE(
            QString::fromStdString(r0.dump()),
            QStringLiteral(
                R"({"t":"2026-01-01T00:00:00.123Z","tipo":"motor","msg":"falhou","stack":"a.qml:3","ctx":"direto"})"));
        const auto r1 = json(registo.linhas().at(1));
        QCOMPARE(r1["t"].get<std::string>(), "2026-01-01T00:00:05.123456Z");
        QVERIFY(!r1.contains("stack"));

        RegistoErros semContexto(QString(), semPasta(), relogio);
        semContexto.registar(QStringLiteral("motor"), QStringLiteral("x"));
        QVERIFY(!json(semContexto.linhas().at(0)).contains("ctx"));
    }

    void cortesDeMensagemEStack_data() {
        QTest::addColumn<int>("tamanhoMsg");
        QTest::addColumn<int>("tamanhoStack");
        QTest::addColumn<QString>("msgEsperada");
        QTest::addColumn<QString>("stackEsperada");
        QTest::newRow("no limite") << 1000 << 4000 << QString(1000, u'm') << QString(4000, u's');
        // A cut text is 1000 characters plus the ellipsis, 1001 in all and as long as the input
        // was, so the contents are compared and not the lengths.
        QTest::newRow("um acima") << 1001 << 4001 << QString(1000, u'm') + u'…' << QString(4000, u's') + u'…';
    }

    void cortesDeMensagemEStack() {
        QFETCH(int, tamanhoMsg);
        QFETCH(int, tamanhoStack);
        QFETCH(QString, msgEsperada);
        QFETCH(QString, stackEsperada);
        RelogioTeste relogio;
        RegistoErros registo(QString(), semPasta(), relogio);
        registo.registar(QStringLiteral("motor"), QString(tamanhoMsg, u'm'), QString(tamanhoStack, u's'));
        const auto r = json(registo.linhas().at(0));
        QCOMPARE(QString::fromStdString(r["msg"].get<std::string>()), msgEsperada);
        QCOMPARE(QString::fromStdString(r["stack"].get<std::string>()), stackEsperada);
    }

    void repeticoesContadasDentroDeCincoSegundos() {
        RelogioTeste relogio;
        RegistoErros registo(QString(), semPasta(), relogio);
        // The records come at 0, 400, ... 3600 ms. The first is written and the other nine fall
        // inside its five seconds, so they are counted and leave no line.
        for (int i = 0; i < 10; ++i) {
            registo.registar(QStringLiteral("motor"), QStringLiteral("igual"));
            relogio.avancarMs(400); // 10 repeats span 4 s
        }
        QCOMPARE(registo.linhas().size(), 1);
        // The same message with another `tipo` is its own record.
        registo.registar(QStringLiteral("assincrono"), QStringLiteral("igual"));
        QCOMPARE(registo.linhas().size(), 2);
        // The count of swallowed repeats travels on the next record that is written, here one with
        // another `tipo`; the first of the ten is not part of it.
        QCOMPARE(json(registo.linhas().at(1))["repetidoAntes"].get<int>(), 9);

        // Measured from the written record, not from the latest repeat.
        RegistoErros outro(QString(), semPasta(), relogio);
        outro.registar(QStringLiteral("motor"), QStringLiteral("m"));
        // Repeats at 900, 1800, 2700, 3600 and 4500 ms. If each one restarted the window, the
        // record at 6000 ms would still be a repeat.
        for (int i = 0; i < 5; ++i) {
            relogio.avancarMs(900);
            outro.registar(QStringLiteral("motor"), QStringLiteral("m"));
        }
        QCOMPARE(outro.linhas().size(), 1);
        relogio.avancarMs(1500); // 6 s after the first, 1.5 s after the last repeat
        outro.registar(QStringLiteral("motor"), QStringLiteral("m"));
        QCOMPARE(outro.linhas().size(), 2);
        QCOMPARE(json(outro.linhas().at(1))["repetidoAntes"].get<int>(), 5);
        // Exactly 5 s after a written record is no longer a repeat.
        relogio.avancarMs(5000);
        outro.registar(QStringLiteral("motor"), QStringLiteral("m"));
        QCOMPARE(outro.linhas().size(), 3);
    }

    void memoriaGuardaOsUltimos500() {
        RelogioTeste relogio;
        RegistoErros registo(QString(), semPasta(), relogio);
        // Different messages, as the clock stands still and equal ones would be counted as repeats
        // of the first. 520 records into 500 places push out 0 to 19, which leaves 20 in front.
        for (int i = 0; i < 520; ++i) {
            registo.registar(QStringLiteral("motor"), QString::number(i));
        }
        QCOMPARE(registo.linhas().size(), 500);
        QCOMPARE(json(registo.linhas().first())["msg"].get<std::string>(), "20");
        aguardar(registo.aguardarEscritas());
        // With semPasta() there is no file to open: abrirFicheiro() gives false, and the pending
        // writes still come to an end, so waiting for them does not hang.
        QVERIFY(!aguardar(registo.abrirFicheiro()));
    }

    void ficheiroReduzidoAosUltimos500Validos() {
        QTemporaryDir dir;
        const QString pastaLog = dir.path() + QStringLiteral("/logs");
        QDir().mkpath(pastaLog);
        QFile f(pastaLog + QStringLiteral("/erros.jsonl"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 700; ++i) {
            f.write(QStringLiteral(R"({"tipo":"motor","msg":"%1"})").arg(i).toUtf8() + "\n");
            // Happens for 0, 100, ... 600: an empty line and one of spaces, fourteen lines that
            // must not use up any of the 500 places.
            if (i % 100 == 0) {
                f.write("\n   \n");
            }
        }
        f.write("{\"partido\": \n[1,2]\n");
        // An object nested past the cap is dropped like the broken lines.
        f.write("{\"tipo\":\"motor\",\"x\":" + teste::aninhado(200'000) + ",\"msg\":\"fundo\"}\n");
        f.close();

        RelogioTeste relogio;
        RegistoErros registo(QString(), pasta(pastaLog), relogio);
        registo.registar(QStringLiteral("motor"), QStringLiteral("novo"));
        aguardar(registo.aguardarEscritas());

        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> linhas = f.readAll().split('\n');
        f.close();
        // 500 old lines kept (200..699) plus the new record.
        QCOMPARE(linhas.size(), 502);
        QVERIFY(linhas.last().isEmpty());
        QCOMPARE(nlohmann::json::parse(linhas.at(0).toStdString())["msg"].get<std::string>(), "200");
        QCOMPARE(nlohmann::json::parse(linhas.at(500).toStdString())["msg"].get<std::string>(), "novo");
        // Memory has the same limit, counted with the new record: 201 to 699 and then "novo", so
        // 699 sits at index 498.
        QCOMPARE(registo.linhas().size(), 500);
        QCOMPARE(json(registo.linhas().last())["msg"].get<std::string>(), "novo");
        QCOMPARE(json(registo.linhas().at(498))["msg"].get<std::string>(), "699");
    }

    void ficheiroReescritoACada50Anexos() {
        QTemporaryDir dir;
        RelogioTeste relogio;
        RegistoErros registo(QString(), pasta(dir.path()), relogio);
        // One short of the 550th append, where the next rewrite would bring the file back to 500
        // lines.
        for (int i = 0; i < 549; ++i) {
            registo.registar(QStringLiteral("motor"), QString::number(i));
        }
        aguardar(registo.aguardarEscritas());
        QFile f(dir.path() + QStringLiteral("/erros.jsonl"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Rewritten to 500 lines at the 500th append, then 49 more appended.
        QCOMPARE(f.readAll().count('\n'), 549);
    }

    void ganchosRegistamAsTresFontes() {
        RegistoErros *registo = criarRegistoErros(QStringLiteral("direto"), semPasta());
        // The program's own diagnostic lines are not engine failures, whatever their level.
        qCInfo(zunaDiagnostico, "DiduZivo: falha a LER a listagem de %s", "f1");
        qCWarning(zunaDiagnostico, "DiduZivo: falha a GRAVAR o snapshot");
        qWarning("aviso do motor %d", 7);
        // Nobody awaits this task, so its exception has no caller to reach and ends up in the log.
        // The lambda captures nothing, which lets the coroutine go on after the temporary closure
        // is gone.
        iniciarTarefa([]() -> QCoro::Task<> {
            co_await proximaVolta();
            throw std::runtime_error("tarefa perdida");
        }());
        // The engine's line, then the lost task's once it has thrown.
        QTRY_COMPARE(registo->linhas().size(), qsizetype(2));
        reportarErroPrincipal({QStringLiteral("falha principal"), QStringLiteral("pilha")});
        reportarErroPrincipal({QStringLiteral("só um")}); // not a pair: ignored
        // The lines are copied and the log deleted before the comparisons, because a failing
        // QCOMPARE returns from the slot at once and would leave the log, with its hooks, behind.
        const QStringList linhas = registo->linhas();
        aguardar(registo->aguardarEscritas());
        delete registo;

        QCOMPARE(linhas.size(), 3);
        QCOMPARE(json(linhas.at(0))["tipo"].get<std::string>(), "motor");
        QCOMPARE(json(linhas.at(0))["msg"].get<std::string>(), "aviso do motor 7");
        QCOMPARE(json(linhas.at(1))["tipo"].get<std::string>(), "assincrono");
        QCOMPARE(json(linhas.at(1))["msg"].get<std::string>(), "tarefa perdida");
        QCOMPARE(json(linhas.at(2))["tipo"].get<std::string>(), "principal");
        QCOMPARE(json(linhas.at(2))["stack"].get<std::string>(), "pilha");
    }
};

QTEST_GUILESS_MAIN(TesteRegistoErros)
#include "teste_registo_erros.moc"

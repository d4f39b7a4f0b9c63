// The display kept awake over D-Bus, against a screensaver service of the
// test's own on a private session bus: one Inhibit while video plays, the
// UnInhibit with its cookie when it stops, and nothing at all (and no
// failure) when no service answers.
#include "runner/ecra_acordado_corvel.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;

// Q_CLASSINFO fixes the interface name under which the exported slots answer; without it Qt would
// build one from the class name, and calls made to org.freedesktop.ScreenSaver would not match.
// Both slots append to one list, so the order of calls can be checked as well as their content.
class ProtetorFalso : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList chamadas;
public Q_SLOTS:
    // Records whether a reason came, not its text: a call from "app" with any non-empty reason
    // becomes "Inhibit:app:1". The fixed 41 is the cookie the test later expects back in
    // UnInhibit.
    uint Inhibit(const QString &aplicacao, const QString &motivo) {
        chamadas << QStringLiteral("Inhibit:") + aplicacao + QLatin1Char(':') + QString::number(!motivo.isEmpty());
        return 41;
    }
    void UnInhibit(uint cookie) { chamadas << QStringLiteral("UnInhibit:%1").arg(cookie); }
};

class TesteEcraAcordado : public QObject {
    Q_OBJECT
    QProcess daemon_;
    QString endereco_;

private Q_SLOTS:
    void initTestCase() {
        // With --nofork the daemon stays the direct child of this QProcess, so terminate() in the
        // cleanup reaches it. --print-address=1 writes the bus address to standard output, where
        // it is read below.
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                       QStringLiteral("--print-address=1")});
        QVERIFY(daemon_.waitForStarted());
        // Waits for a complete line, since readLine() could otherwise return nothing or only part
        // of the address.
        QTRY_VERIFY(daemon_.canReadLine());
        endereco_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        QVERIFY(!endereco_.isEmpty());
    }
    void cleanupTestCase() {
        daemon_.terminate();
        daemon_.waitForFinished(3000);
    }

    void inibeEnquantoTocaELibertaComOCookie() {
        QDBusConnection servidor = QDBusConnection::connectToBus(endereco_, QStringLiteral("servidor"));
        QVERIFY(servidor.isConnected());
        ProtetorFalso protetor;
        QVERIFY(servidor.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &protetor,
                                        QDBusConnection::ExportAllSlots));
        // The name is claimed after the object is registered, so whoever finds the service on the
        // bus also finds the object behind it.
        QVERIFY(servidor.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

        EcraAcordadoCorvel ecra(QDBusConnection::connectToBus(endereco_, QStringLiteral("cliente")));
        QSignalSpy respostas(&ecra, &EcraAcordadoCorvel::respondeu);
        ecra.manterAcordado(true);
        // Repeated before the first reply can be handled, as the event loop has not run yet. A
        // second Inhibit would take the place of UnInhibit in chamadas[1] below.
        ecra.manterAcordado(true);
        QTRY_COMPARE(respostas.size(), 1);
        QCOMPARE(ecra.cookie(), std::optional<uint>(41));
        ecra.manterAcordado(false);
        QTRY_COMPARE(respostas.size(), 2);
        QTRY_COMPARE(protetor.chamadas.size(), 2);
        QCOMPARE(protetor.chamadas[0].section(QLatin1Char(':'), 0, 0), QStringLiteral("Inhibit"));
        // Field 2 of "Inhibit:app:1" is the reason flag; this holds only while the application
        // name has no colon.
        QCOMPARE(protetor.chamadas[0].section(QLatin1Char(':'), 2, 2), QStringLiteral("1"));
        QCOMPARE(protetor.chamadas[1], QStringLiteral("UnInhibit:41"));
        QVERIFY(!ecra.cookie());
        servidor.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("servidor"));
        QDBusConnection::disconnectFromBus(QStringLiteral("cliente"));
    }

    void semServicoNadaAconteceNemFalha() {
        EcraAcordadoCorvel ecra(QDBusConnection::connectToBus(endereco_, QStringLiteral("sozinho")));
        QSignalSpy respostas(&ecra, &EcraAcordadoCorvel::respondeu);
        ecra.manterAcordado(true);
        QTRY_COMPARE(respostas.size(), 1);
        // The wanted state stays on although nobody granted it; only the missing cookie shows that
        // no inhibition is held.
        QVERIFY(ecra.acordado());
        QVERIFY(!ecra.cookie());
        ecra.manterAcordado(false);
        QVERIFY(!ecra.acordado());
        QDBusConnection::disconnectFromBus(QStringLiteral("sozinho"));
        // No bus at all: nothing to call.
        EcraAcordadoCorvel semBarramento(QDBusConnection(QStringLiteral("inexistente")));
        // A QDBusConnection made from a name never connected is simply disconnected, so this
        // covers the path without any bus.
        semBarramento.manterAcordado(true);
        QVERIFY(!semBarramento.cookie());
    }
};

QTEST_GUILESS_MAIN(TesteEcraAcordado)
#include "teste_ecra_acordado.moc"

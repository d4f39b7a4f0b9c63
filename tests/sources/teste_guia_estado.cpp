// The guide on the catalogue: start from the cache file, scheduling, refresh
// from the first source that offers a guide, failures and retries, the pause
// while a video plays, and now and next following the clock.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "relogio_teste.h"
#include "servidor_teste.h"
#include "sources/guide/cache_guia.h"
#include "core/tarefas.h"
#include "sources/guide/estado_guia.h"

#include <QFile>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

using namespace zuna;
using namespace std::chrono_literals;
using teste::RespostaTeste;
using teste::ServidorTeste;
using teste::aguardar;

namespace {

// Midnight UTC in milliseconds. The test clock is set in microseconds, hence the factor of 1000
// wherever this value is handed to it.
const qint64 inicioMs = 1'767'225'600'000; // 2026-01-01T00:00:00Z
constexpr qint64 hora = 3'600'000;

// Formats in UTC and writes the matching zero offset, so the instant read back does not depend on
// the machine's time zone.
QString xmltvData(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")) +
           QStringLiteral(" +0000");
}

// Three programmes on channel "um", placed around `agora`: one that began 15 minutes ago and has
// 45 left, so 25% through; its successor, up to two hours ahead; and one 100 hours ahead, which
// falls inside a 192-hour reading window but outside a 48-hour one.
QByteArray guia(qint64 agora) {
    QString t = QStringLiteral("<tv>");
    auto prog = [&](const QString &canal, qint64 de, qint64 ate, const QString &titulo) {
        t += QStringLiteral("<programme start=\"%1\" stop=\"%2\" channel=\"%3\"><title>%4</title></programme>\n")
                 .arg(xmltvData(de), xmltvData(ate), canal, titulo);
    };
    prog("um", agora - hora / 4, agora + 3 * hora / 4, "Jornal");
    prog("um", agora + 3 * hora / 4, agora + 2 * hora, "Filme");
    prog("um", agora + 100 * hora, agora + 101 * hora, "Daqui a 100 horas");
    return (t + QStringLiteral("</tv>")).toUtf8();
}

// The catalogue as the guide sees it.
class CatalogoTeste : public AnfitriaoGuia {
public:
    bool ligado = true;
    bool aCarregar = false;
    bool pausado = false;
    // The first id decides the cache file's name, and its ":" and "/" become "_" there.
    QStringList fontes{"fonte:1/a", "fonte2"};
    // Address functions by source id. A missing entry stands for a source without a guide, and an
    // entry may throw to play a source that fails.
    QHash<QString, std::function<std::optional<QUrl>()>> enderecos;
    QList<QPair<JanelaGuia, qint64>> aplicacoes;

    bool catalogoLigado() const override { return ligado; }
    QStringList idsFontesLigadas() const override { return fontes; }
    // The id is taken by value because it is read after the await, when a reference to the
    // caller's string could be dangling. An exception from the registered function travels out
    // through the task.
    QCoro::Task<std::optional<QUrl>> urlGuiaDaFonte(QString id) override {
        co_await proximaVolta();
        const auto f = enderecos.value(id);
        co_return f ? f() : std::nullopt;
    }
    bool catalogoACarregar() const override { return aCarregar; }
    bool notificacoesPausadas() const override { return pausado; }
    void aplicarGuiaAosCanais(const JanelaGuia &janela, qint64 agoraMs) override {
        aplicacoes.append({janela, agoraMs});
    }
    // Works out now and next from the last applied window and the instant passed with it, not from
    // the present clock. Needs at least one application, since last() must not be called on an
    // empty list.
    GuiaDoCanal ultimo(const QString &canal) const {
        return guiaDoCanal(canal, aplicacoes.last().first, aplicacoes.last().second);
    }
};

} // namespace

class TesteGuiaEstado : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::AmbienteTeste> ambiente;
    std::unique_ptr<ServidorTeste> servidor;
    teste::RelogioTeste relogio{inicioMs * 1000};
    CatalogoTeste catalogo;

    // Points the state at this object's clock, so a test moves time for it through `relogio`. The
    // folder given is the test's own, the same one caminhoCache() looks in.
    OpcoesEstadoGuia opcoes(TemposGuia tempos = {}) {
        OpcoesEstadoGuia o;
        o.relogio = &relogio;
        o.tempos = tempos;
        const QString pasta = ambiente->raiz();
        o.pastaBasesDados = [pasta] { return std::optional<QString>(pasta); };
        return o;
    }
    QString caminhoCache() const { return caminhoFicheiroGuia(ambiente->raiz(), "fonte:1/a"); }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so clock moves,
    // address functions and server answers from one run do not reach the next.
    void init() {
        ambiente = std::make_unique<teste::AmbienteTeste>();
        servidor = std::make_unique<ServidorTeste>();
        relogio.definirMicros(inicioMs * 1000);
        catalogo = CatalogoTeste();
        servidor->responder("/xmltv.php", RespostaTeste::texto(guia(inicioMs), "text/xml; charset=utf-8"));
    }
    void cleanup() {
        servidor.reset();
        ambiente.reset();
    }

    // The expected delay is what is left of the 24-hour interval: 24 - 2 = 22 hours. A guide 30
    // hours old is already overdue, so its refresh is set 30 seconds away.
    void arrancaDaCache_data() {
        QTest::addColumn<qint64>("idadeMs");
        QTest::addColumn<qint64>("atrasoEsperado");
        QTest::newRow("2 horas") << 2 * hora << 22 * hora;
        QTest::newRow("30 horas") << 30 * hora << qint64(30'000);
    }
    void arrancaDaCache() {
        QFETCH(qint64, idadeMs);
        QFETCH(qint64, atrasoEsperado);
        const qint64 obtido = inicioMs - idadeMs;
        MapaGuia g;
        g.canais = {"um"};
        // "Agora" began an hour ago and has an hour left, which gives the 50% checked below.
        g.programas["um"] = {{"Agora", inicioMs - hora, inicioMs + hora}, {"Depois", inicioMs + hora, inicioMs + 2 * hora}};
        QVERIFY(escreverCacheGuia(caminhoCache(), jsonCacheGuia(g, obtido)));
        EstadoGuia estado(catalogo, opcoes());
        QSignalSpy mudou(&estado, &EstadoGuia::mudou);
        aguardar(estado.iniciarGuia(24));
        QCOMPARE(estado.ultimaObtencao()->toMSecsSinceEpoch(), obtido);
        QCOMPARE(estado.contagemCanais(), 1);
        QCOMPARE(catalogo.ultimo("um").agora, QStringLiteral("Agora"));
        QCOMPARE(catalogo.ultimo("um").progresso, 50);
        QCOMPARE(estado.atrasoTemporizador(), std::chrono::milliseconds(atrasoEsperado));
        QVERIFY(estado.tiqueAtivo());
        QVERIFY(mudou.count() >= 1);
        // Starting reads the file and sets a timer. Even in the overdue row the server has been
        // asked for nothing yet.
        QVERIFY(servidor->pedidos().isEmpty());
    }

    // Two separate reasons to stay idle: the catalogue switched off, then switched on but without
    // sources. Neither sets a timer, and with the catalogue off a refresh asked for directly
    // returns false.
    void semLigacaoNadaArranca() {
        catalogo.ligado = false;
        EstadoGuia estado(catalogo, opcoes());
        aguardar(estado.iniciarGuia(24));
        QCOMPARE(estado.atrasoTemporizador(), std::nullopt);
        QVERIFY(!aguardar(estado.atualizarGuia()));
        QVERIFY(estado.semGuia());
        catalogo.ligado = true;
        catalogo.fontes.clear();
        aguardar(estado.iniciarGuia(24));
        QCOMPARE(estado.atrasoTemporizador(), std::nullopt);
    }

    void atualizaDaPrimeiraFonteComGuia() {
        // The return type has to be spelled out: a lambda that only throws would deduce void and
        // not fit the map's function type. The exception must not end the search, because the
        // second source still has to be tried.
        catalogo.enderecos["fonte:1/a"] = []() -> std::optional<QUrl> { throw std::runtime_error("painel caiu"); };
        const QUrl url = servidor->url("/xmltv.php");
        catalogo.enderecos["fonte2"] = [url] { return std::optional<QUrl>(url); };
        EstadoGuia estado(catalogo, opcoes());
        // Set before the refresh because the interval decides how far ahead the guide is read: 168
        // + 24 = 192 hours.
        estado.definirIntervaloHoras(168);
        QSignalSpy mudou(&estado, &EstadoGuia::mudou);
        auto tarefa = estado.atualizarGuia();
        // Accepts either moment: the refresh has begun and the flag is up, or nothing has been
        // announced yet.
        QVERIFY(estado.aAtualizar() || mudou.count() == 0);
        QVERIFY(aguardar(std::move(tarefa)));
        QVERIFY(!estado.aAtualizar());
        QVERIFY(!estado.semGuia());
        QCOMPARE(estado.ultimaObtencao()->toMSecsSinceEpoch(), inicioMs);
        QCOMPARE(estado.atrasoTemporizador(), std::chrono::milliseconds(168 * hora));
        QCOMPARE(catalogo.ultimo("um").agora, QStringLiteral("Jornal"));
        QCOMPARE(catalogo.ultimo("um").seguinte, QStringLiteral("Filme"));
        QCOMPARE(catalogo.ultimo("um").progresso, 25);
        // The file is named after the first source; with 168 hours it reads 192 hours ahead.
        QVERIFY(QFile::exists(ambiente->raiz() + "/epg_fonte_1_a.json"));
        QFile f(caminhoCache());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("Daqui a 100 horas"));
        // The window in use holds 24 hours only.
        QCOMPARE(estado.programasCanal(QStringLiteral("um")).size(), 2);
        QCOMPARE(estado.programasCanal(std::nullopt).size(), 0);

        // With 24 hours the reading window is 48 hours.
        estado.definirIntervaloHoras(24);
        QVERIFY(aguardar(estado.atualizarGuia()));
        QVERIFY(f.seek(0));
        // Opened again by path, because `f` was opened before the second refresh and may still
        // refer to the earlier contents.
        QFile f2(caminhoCache());
        QVERIFY(f2.open(QIODevice::ReadOnly));
        QVERIFY(!f2.readAll().contains("Daqui a 100 horas"));
    }

    // Takes one object through no address, a good download and then a server error. The error must
    // leave the earlier window and its time in place, apply nothing to the catalogue, and set a
    // retry 30 minutes away.
    void semEnderecoEFalhas() {
        EstadoGuia estado(catalogo, opcoes());
        QVERIFY(!aguardar(estado.atualizarGuia()));
        QVERIFY(estado.semGuia());
        QCOMPARE(estado.atrasoTemporizador(), std::nullopt);

        const QUrl url = servidor->url("/xmltv.php");
        catalogo.enderecos["fonte2"] = [url] { return std::optional<QUrl>(url); };
        QVERIFY(aguardar(estado.atualizarGuia()));
        const int aplicadas = catalogo.aplicacoes.size();

        servidor->responder("/xmltv.php", RespostaTeste::estadoVazio(502));
        // Moves the clock off inicioMs, so a failed refresh that overwrote the time of the last
        // good one would show below.
        relogio.avancarMs(hora);
        QVERIFY(!aguardar(estado.atualizarGuia()));
        QCOMPARE(estado.mensagemUltimoErro(), QStringLiteral("o servidor do guia respondeu 502"));
        QCOMPARE(estado.atrasoTemporizador(), std::chrono::milliseconds(30 * 60'000));
        QVERIFY(estado.janela().has_value()); // the previous guide stays
        QCOMPARE(estado.ultimaObtencao()->toMSecsSinceEpoch(), inicioMs);
        QCOMPARE(catalogo.aplicacoes.size(), aplicadas);

        // Interval 0: no automatic retry, the button still works (48-hour window).
        estado.definirIntervaloHoras(0);
        estado.agendarAtualizacaoGuia(30s);
        QCOMPARE(estado.atrasoTemporizador(), std::nullopt);
        QVERIFY(!aguardar(estado.atualizarGuia()));
        QCOMPARE(estado.atrasoTemporizador(), std::nullopt);
    }

    // One diagnostic line when a download ends and one when it fails, naming
    // the source and never the address's credentials.
    void linhaNoRegistoPorDescarga() {
        QUrl url = servidor->url("/xmltv.php");
        url.setQuery(QStringLiteral("username=ana&password=S3gr3d0"));
        catalogo.enderecos["fonte2"] = [url] { return std::optional<QUrl>(url); };
        EstadoGuia estado(catalogo, opcoes());
        // Has to be registered before the refresh, and Qt Test fails the test if the line never
        // comes. It counts 2 programmes because the one 100 hours ahead is not kept.
        QTest::ignoreMessage(QtInfoMsg,
                             "DiduZivo: guia da fonte fonte2 descarregado: 1 canais, 2 programas guardados.");
        QVERIFY(aguardar(estado.atualizarGuia()));

        servidor->responder("/xmltv.php", RespostaTeste::estadoVazio(502));
        // The negative lookaheads make the match fail if the password or the user name turns up
        // anywhere after "Causa:".
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(
                                            "^DiduZivo: falha a descarregar o guia da fonte fonte2\\. Causa: "
                                            "(?!.*S3gr3d0)(?!.*ana).*o servidor do guia respondeu 502$")));
        QVERIFY(!aguardar(estado.atualizarGuia()));

        // A server that is not there: the network's reason, without the address's secrets.
        catalogo.enderecos["fonte2"] = [] {
            return std::optional<QUrl>(QUrl(QStringLiteral("http://127.0.0.1:9/xmltv.php?username=ana&password=S3gr3d0")));
        };
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(
                                            "^DiduZivo: falha a descarregar o guia da fonte fonte2\\. Causa: "
                                            "(?!.*S3gr3d0).*")));
        QVERIFY(!aguardar(estado.atualizarGuia()));
    }

    // Loading and pausing are tried one at a time. In both cases the attempt only sets the timer
    // to `adiamento`, before tentarAtualizarGuia() returns, and sends no request.
    void adiaEnquantoOcupado() {
        TemposGuia t;
        t.adiamento = 5000ms;
        EstadoGuia estado(catalogo, opcoes(t));
        catalogo.aCarregar = true;
        estado.tentarAtualizarGuia();
        QCOMPARE(estado.atrasoTemporizador(), 5000ms);
        catalogo.aCarregar = false;
        catalogo.pausado = true;
        estado.tentarAtualizarGuia();
        QCOMPARE(estado.atrasoTemporizador(), 5000ms);
        QVERIFY(servidor->pedidos().isEmpty());
    }

    // A pause does not stop the download. The window is stored and marked pending, and the
    // catalogue hears of it only when aplicarGuia() is called.
    void pausaGuardaAGuia() {
        const QUrl url = servidor->url("/xmltv.php");
        catalogo.enderecos["fonte2"] = [url] { return std::optional<QUrl>(url); };
        catalogo.pausado = true;
        EstadoGuia estado(catalogo, opcoes());
        QVERIFY(aguardar(estado.atualizarGuia()));
        QVERIFY(estado.guiaPendente());
        QVERIFY(catalogo.aplicacoes.isEmpty());
        QVERIFY(estado.janela().has_value());
        // Playback ends: the catalogue applies the held guide.
        catalogo.pausado = false;
        estado.aplicarGuia(*estado.janela());
        QVERIFY(!estado.guiaPendente());
        QCOMPARE(catalogo.aplicacoes.size(), 1);
        estado.limparJanela();
        QVERIFY(!estado.janela());
        QCOMPARE(estado.programasCanal(QStringLiteral("um")).size(), 0);
    }

    void tiqueSegueORelogio() {
        TemposGuia t;
        // The tick runs in real time while the guide's instants come from the test clock, so a
        // short tick lets the state notice a clock jump quickly.
        t.tique = 30ms;
        const QUrl url = servidor->url("/xmltv.php");
        catalogo.enderecos["fonte2"] = [url] { return std::optional<QUrl>(url); };
        EstadoGuia estado(catalogo, opcoes(t));
        QVERIFY(aguardar(estado.atualizarGuia()));
        QCOMPARE(catalogo.ultimo("um").agora, QStringLiteral("Jornal"));

        relogio.avancarMs(hora); // 01:00: the film runs from 00:45 to 02:00
        // The macro runs the event loop, without which the tick could not fire. The 20 seconds are
        // a ceiling, not a fixed wait.
        QTRY_COMPARE_WITH_TIMEOUT(catalogo.ultimo("um").agora, QStringLiteral("Filme"), 20000);
        // 15 minutes into a film of 75: 15 / 75 = 20%.
        QCOMPARE(catalogo.ultimo("um").progresso, 20);
        relogio.avancarMs(hora + 60'000); // 02:01, nothing follows
        QTRY_COMPARE_WITH_TIMEOUT(catalogo.ultimo("um").agora, QStringLiteral("—"), 20000);
        QCOMPARE(catalogo.ultimo("um").seguinte, QStringLiteral("—"));

        // Past 12 hours the window is rebuilt from the cache file.
        const QDateTime antes = *estado.horaJanela();
        relogio.avancarMs(12 * hora);
        QTRY_VERIFY_WITH_TIMEOUT(*estado.horaJanela() > antes, 20000);
        // The unchanged time shows that the new window came from the stored guide and not from
        // another download.
        QCOMPARE(estado.ultimaObtencao()->toMSecsSinceEpoch(), inicioMs);
        QTRY_COMPARE_WITH_TIMEOUT(estado.contagemCanais(), 0, 20000); // everything in the file has ended
    }
};

// Creates a QCoreApplication without a GUI, which the timers and the network need for their event
// loop.
QTEST_GUILESS_MAIN(TesteGuiaEstado)
#include "teste_guia_estado.moc"

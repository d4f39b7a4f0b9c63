// Guide downloads against a real HTTP server on 127.0.0.1: compression,
// charsets, statuses, caps and the deadline, and the cache file it leaves.
#include "utilitarios_teste.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "relogio_teste.h"
#include "servidor_sem_fim.h"
#include "servidor_teste.h"
#include "net/gzip_limitado.h"
#include "sources/guide/cache_guia.h"
#include "sources/guide/descarga_guia.h"
#include "net/conjunto_caracteres.h"

#include <QFile>
#include <QTest>
#include <QThread>
#include <atomic>
#include <zlib.h>

using namespace zuna;
using teste::RespostaTeste;
using teste::ServidorTeste;
using teste::aguardar;

using zuna::teste::esperarQue;
using zuna::teste::falhaDe;
using zuna::teste::gzip;

namespace {

// 2026-01-01T00:00:00Z, the test clock's start.
const qint64 agoraMs = 1'767'225'600'000;

const QByteArray guia = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n"
                        "<channel id=\"rtp1.pt\"><display-name>RTP 1</display-name></channel>\n"
                        "<programme start=\"20251231233000 +0000\" stop=\"20260101003000 +0000\" channel=\"rtp1.pt\">"
                        "<title>Passagem de Ano &amp; Música</title></programme>\n"
                        "<programme start=\"20260101013000 +0100\" stop=\"20260101020000 +0100\" channel=\"rtp1.pt\">"
                        "<title>Café</title></programme>\n"
                        "<programme start=\"20251230000000 +0000\" stop=\"20251230010000 +0000\" channel=\"velho\">"
                        "<title>Antigo</title></programme>\n"
                        "</tv>\n";

// A clock the download's worker thread reads while the test moves it; a read
// can also be made slow once, which keeps that thread busy as a long reading
// would. With `passoMs` set, every read also moves it that far: a download
// reads it a handful of times of its own; the reader's looks at the deadline
// inside one long element read it many times more.
class RelogioPartilhado : public Relogio {
public:
    explicit RelogioPartilhado(qint64 micros, qint64 passoMs = 0) : agora_(micros), passo_(passoMs * 1000) {}
    qint64 agoraMicros() const override {
        if (const int pausa = pausaMs.exchange(0); pausa > 0) {
            emPausa = true;
            QThread::msleep(static_cast<unsigned long>(pausa));
            emPausa = false;
        }
        return agora_.fetch_add(passo_);
    }
    void avancarMs(qint64 ms) { agora_ += ms * 1000; }

    mutable std::atomic<int> pausaMs{0};
    mutable std::atomic<bool> emPausa{false};

private:
    mutable std::atomic<qint64> agora_;
    const qint64 passo_;
};

QString tituloUnico(const GuiaDescarregada &g) {
    return g.guia.programas.value("rtp1.pt").last().titulo;
}

} // namespace

class TesteGuiaDescarga : public QObject {
    Q_OBJECT

    ServidorTeste *servidor = nullptr;
    teste::RelogioTeste relogio{agoraMs * 1000};

    GuiaDescarregada descarregar(const QString &caminho, LimitesGuia limites = {}) {
        return aguardar(descarregarGuia(servidor->url(caminho), 48, 144, limites, &relogio));
    }

private Q_SLOTS:
    void init() { servidor = new ServidorTeste(this); }
    void cleanup() {
        delete servidor;
        servidor = nullptr;
    }

    void leGzipEEscreveCache() {
        teste::AmbienteTeste ambiente;
        servidor->responder("/xmltv.php", RespostaTeste::texto(gzip(guia), "application/octet-stream"));
        const QString caminho = caminhoFicheiroGuia(ambiente.raiz(), "fonte:1");
        const ResultadoTarefaGuia r =
            aguardar(tarefaGuia(caminho, 24, servidor->url("/xmltv.php"), LimitesGuia{}, &relogio));
        QCOMPARE(r.obtidoEmMs, agoraMs);
        QCOMPARE(r.janela.size(), 1);
        const GuiaCanal g = r.janela.value("rtp1.pt");
        QCOMPARE(g.atual->titulo, QStringLiteral("Passagem de Ano & Música"));
        QCOMPARE(g.seguinte->titulo, QStringLiteral("Café"));
        QCOMPARE(g.seguinte->inicioMs, agoraMs + 30 * 60'000);
        QCOMPARE(servidor->pedidos().first().cabecalho("User-Agent"), QByteArray("VLC/3.0.20 LibVLC/3.0.20"));
        // The cache holds the whole reading, and reads back into the same window.
        const auto cache = lerCacheGuia(caminho, agoraMs);
        QVERIFY(cache);
        QCOMPARE(cache->obtidoEmMs, agoraMs);
        QCOMPARE(cache->janela, r.janela);
        QVERIFY(!QFile::exists(caminho + ".tmp"));
    }

    // A charset named by the transport holds (a byte-order mark excepted); with
    // none, the XML declaration or byte-order mark says, and UTF-8 otherwise,
    // as XML defines: a UTF-8 guide served without a charset is not Latin-1.
    void conjuntoDeCaracteres_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<QString>("titulo");
        const QByteArray corpoUtf8 = QByteArray(guia).replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "");
        QByteArray latin1 = corpoUtf8;
        latin1.replace("Café", "Caf\xE9");
        const QByteArray declLatin1 = "<?xml version=\"1.0\" encoding='ISO-8859-1' ?>" + latin1;
        QTest::newRow("sem charset, declaração UTF-8") << guia << QByteArray("text/xml") << "Café";
        QTest::newRow("sem charset nem declaração") << corpoUtf8 << QByteArray("text/xml") << "Café";
        QTest::newRow("sem charset, £ em UTF-8")
            << QByteArray(corpoUtf8).replace("Café", "\xC2\xA3 5") << QByteArray("text/xml") << "£ 5";
        QTest::newRow("declaração Latin-1") << declLatin1 << QByteArray("text/xml") << "Café";
        QTest::newRow("declaração windows-1252")
            << QByteArray(declLatin1).replace("ISO-8859-1", "windows-1252") << QByteArray("application/xml")
            << "Café";
        QTest::newRow("declaração Latin-1 comprimida") << gzip(declLatin1) << QByteArray("application/gzip") << "Café";
        QTest::newRow("marca UTF-8 com charset Latin-1")
            << "\xEF\xBB\xBF" + corpoUtf8 << QByteArray("text/xml; charset=ISO-8859-1") << "Café";
        const QString texto = QString::fromUtf8(corpoUtf8);
        QByteArray utf16(reinterpret_cast<const char *>(texto.utf16()), texto.size() * 2);
        QTest::newRow("marca UTF-16") << "\xFF\xFE" + utf16 << QByteArray("text/xml") << "Café";
        QTest::newRow("charset UTF-8") << guia << QByteArray("text/xml; charset=\"UTF-8\"") << "Café";
        QTest::newRow("charset Latin-1 vence a declaração")
            << QByteArray(guia).replace("Café", "Caf\xE9") << QByteArray("text/xml; charset=ISO-8859-1") << "Café";
        QTest::newRow("charset Latin-1 num corpo UTF-8")
            << guia << QByteArray("text/xml; charset=ISO-8859-1") << QString::fromUtf8("CafÃ©");
    }
    void conjuntoDeCaracteres() {
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, tipo);
        QFETCH(QString, titulo);
        servidor->responder("/g", RespostaTeste::texto(corpo, tipo));
        QCOMPARE(tituloUnico(descarregar("/g")), titulo);
    }

    void conjuntoDeclaradoInvalidoETransporte() {
        QByteArray mau = guia;
        mau.replace("Café", "Caf\xE9");
        servidor->responder("/mau", RespostaTeste::texto(mau, "text/xml; charset=utf-8"));
        falhaDe<ErroDescodificacao>([&] { descarregar("/mau"); });
        // Compressed by the transport.
        RespostaTeste transporte = RespostaTeste::texto(gzip(guia), "text/xml; charset=utf-8");
        transporte.cabecalhos.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        servidor->responder("/transporte", transporte);
        QCOMPARE(descarregar("/transporte").guia.tamanho(), 1);
    }

    // The refresh's "now" is taken once the guide has arrived: the fetch time,
    // the reading window and the 24-hour window all count from it.
    void agoraDepoisDaDescarga() {
        RelogioPartilhado partilhado(agoraMs * 1000);
        servidor->definirManipulador([&](const teste::PedidoRecebido &) -> std::optional<RespostaTeste> {
            partilhado.avancarMs(45 * 60'000); // the download took 45 minutes
            return RespostaTeste::texto(guia, "text/xml");
        });
        LimitesGuia limites;
        limites.prazoTotal = std::chrono::hours(1);
        const ResultadoTarefaGuia r =
            aguardar(tarefaGuia(std::nullopt, 24, servidor->url("/xmltv.php"), limites, &partilhado));
        QCOMPARE(r.obtidoEmMs, agoraMs + 45 * 60'000);
        // At 00:45 the New Year's programme (until 00:30) is over; "Café" (00:30–01:00) runs.
        const GuiaCanal g = r.janela.value("rtp1.pt");
        QVERIFY(g.atual);
        QCOMPARE(g.atual->titulo, QStringLiteral("Café"));
        QCOMPARE(g.programas.size(), 1);
    }

    // The deadline holds while the worker thread reads, where its timer cannot fire.
    void prazoDuranteALeitura() {
        RelogioPartilhado partilhado(agoraMs * 1000);
        servidor->definirManipulador([&](const teste::PedidoRecebido &) -> std::optional<RespostaTeste> {
            partilhado.avancarMs(10 * 60'000);
            return RespostaTeste::texto(guia, "text/xml");
        });
        LimitesGuia limites;
        limites.prazoTotal = std::chrono::minutes(5);
        const auto e = falhaDe<EpgException>(
            [&] { aguardar(descarregarGuia(servidor->url("/g"), 48, 144, limites, &partilhado)); });
        QCOMPARE(e.motivo(), MotivoFalha::semResposta);
        QCOMPARE(e.mensagem(), QStringLiteral("o servidor do guia não respondeu em 300s"));
    }

    // The deadline holds inside one element too: a channel of nearly 1 MiB of
    // "&" (sent compressed, so the element reaches the reader in one piece)
    // ends the download with the time-out once the clock has moved past it
    // while the element is read. With the clock standing still it is read.
    void prazoDentroDeUmElementoLongo_data() {
        QTest::addColumn<qint64>("passoMs");
        QTest::newRow("relógio parado") << qint64(0);
        QTest::newRow("10 s por leitura do relógio") << qint64(10'000);
    }
    void prazoDentroDeUmElementoLongo() {
        QFETCH(qint64, passoMs);
        const QByteArray canal(1'000'000, '&');
        const QByteArray elemento =
            "<programme start=\"20260101000000 +0000\" channel=\"" + canal + "\"><title>T</title></programme>";
        QVERIFY(elemento.size() < LeitorXmltv::tamanhoMaximoElemento);
        servidor->responder("/g", RespostaTeste::texto(gzip("<tv>" + elemento + "</tv>"), "application/gzip"));
        RelogioPartilhado relogio(agoraMs * 1000, passoMs);
        LimitesGuia limites;
        limites.prazoTotal = std::chrono::minutes(5);
        auto descarga = [&] { return aguardar(descarregarGuia(servidor->url("/g"), 48, 144, limites, &relogio)); };
        if (passoMs == 0) {
            QCOMPARE(descarga().guia.canais, QStringList{QString::fromLatin1(canal)});
            return;
        }
        const auto e = falhaDe<EpgException>([&] { descarga(); });
        QCOMPARE(e.motivo(), MotivoFalha::semResposta);
        QCOMPARE(e.mensagem(), QStringLiteral("o servidor do guia não respondeu em 300s"));
    }

    // A redirect to a server that cannot be reached is a network failure, not
    // the redirect's status as the server's refusal.
    void redirecionamentoParaServidorInalcancavel() {
        servidor->responder("/r", RespostaTeste::redirecao(QUrl(
                                      QStringLiteral("http://127.0.0.1:%1/xmltv.php").arg(teste::portaSemServidor()))));
        const auto e = falhaDe<EpgException>([&] { descarregar("/r"); });
        QCOMPARE(e.motivo(), MotivoFalha::semRede);
        QVERIFY2(e.mensagem().startsWith("falha de rede: "), qPrintable(e.mensagem()));
        QCOMPARE(e.estadoHttp(), std::nullopt);
    }

    // While the reading thread is busy the network stack holds at most its
    // read buffer: the server cannot push an unbounded body into memory.
    void leituraOcupadaNaoAcumula() {
        const QByteArray programa = "<programme start=\"20260101000000\" channel=\"c\"><title>T</title></programme>\n";
        QByteArray pedaco;
        while (pedaco.size() < 64 * 1024) {
            pedaco += programa;
        }
        teste::ServidorSemFim semFim("HTTP/1.1 200 OK\r\nContent-Type: text/xml", pedaco, 256LL * 1024 * 1024);
        RelogioPartilhado partilhado(agoraMs * 1000);
        LimitesGuia limites;
        limites.prazoTotal = std::chrono::minutes(5);
        auto tarefa = descarregarGuia(semFim.url("/g"), 48, 144, limites, &partilhado);
        QVERIFY(esperarQue([&] { return semFim.enviados() > 4 * 1024 * 1024; }, 10'000));
        partilhado.pausaMs = 1500;
        QVERIFY(esperarQue([&] { return partilhado.emPausa.load(); }, 10'000));
        const qint64 antes = semFim.enviados();
        QVERIFY(esperarQue([&] { return !partilhado.emPausa.load(); }, 10'000));
        const qint64 duranteMb = (semFim.enviados() - antes) / (1024 * 1024);
        semFim.parar();
        try {
            aguardar(std::move(tarefa));
        } catch (const std::exception &) {
            // The cut connection ends the download either way.
        }
        QVERIFY2(duranteMb < 32, qPrintable(QStringLiteral("%1 MB lidos pela rede durante a pausa").arg(duranteMb)));
    }

    // A guide sent as a gzip stream without end is inflated as it arrives
    // and cut at the text cap: the transport never holds the inflated guide.
    void bombaGzipDoTransporteCortadaNoLimite() {
        const auto bomba = teste::gzipSemFim("<tv>" + QByteArray(1 << 20, ' '));
        teste::ServidorSemFim semFim("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: gzip", bomba.bloco,
                                     1LL << 40, bomba.cabecalho);
        LimitesGuia pequeno;
        pequeno.maximoTexto = 2 * 1024 * 1024;
        auto e = falhaDe<EpgException>(
            [&] { aguardar(descarregarGuia(semFim.url("/xmltv.php"), 48, 144, pequeno, &relogio)); });
        QCOMPARE(e.mensagem(), QStringLiteral("o guia é grande demais (mais de 2 MB)"));
        QCOMPARE(e.motivo(), MotivoFalha::listaGrande);
        QVERIFY(esperarQue([&] { return semFim.fechadaPeloCliente(); }, 10'000));
    }

    // A download that fails after much of a guide was read holds nothing of
    // it afterwards: the reader's blocks are gone and their room is back with
    // the system, not kept by the worker's heap.
    void descargaFalhadaNaoGuardaNada() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator keeps its own memory");
#endif
        QByteArray corpo = "<tv>\n";
        corpo.reserve(96 * 1024 * 1024);
        for (int c = 0; c < 5000; ++c) {
            const QByteArray canal = "canal" + QByteArray::number(c) + ".pt";
            for (int p = 0; p < 120; ++p) {
                const QDateTime inicio = QDateTime::fromMSecsSinceEpoch(agoraMs + p * 20 * 60'000, Qt::UTC);
                corpo += "<programme start=\"" + inicio.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
                         " +0000\" channel=\"" + canal + "\"><title>Programa " + QByteArray::number(p) + " de " +
                         canal + "</title></programme>\n";
            }
        }
        // Sent a piece at a time, so the server holds no second copy of it.
        RespostaTeste grande = RespostaTeste::texto(corpo, "text/xml");
        grande.tamanhoPedaco = 1 << 20;
        grande.intervaloPedacosMs = 1;
        servidor->responder("/grande", grande);
        // It fails near its end, at the text cap.
        LimitesGuia limites;
        limites.maximoTexto = corpo.size() - 1024 * 1024;
        const qint64 antes = teste::memoriaResidente();
        teste::reporPicoMemoria();
        const qint64 picoAntes = teste::picoMemoriaResidente();
        QCOMPARE(falhaDe<EpgException>([&] { descarregar("/grande", limites); }).motivo(), MotivoFalha::listaGrande);
        // The partial guide was large while it was read.
        QVERIFY2(teste::picoMemoriaResidente() - picoAntes > 60LL * 1024 * 1024,
                 qPrintable(QString::number((teste::picoMemoriaResidente() - picoAntes) >> 20)));
        const qint64 depois = teste::memoriaResidente();
        QVERIFY2(depois - antes < 30LL * 1024 * 1024, qPrintable(QStringLiteral("%1 MiB ainda residentes").arg((depois - antes) >> 20)));
    }

    void falhas() {
        servidor->responder("/404", RespostaTeste::texto("não", "text/plain", 404));
        auto e = falhaDe<EpgException>([&] { descarregar("/404"); });
        QCOMPARE(e.texto(), QStringLiteral("EpgException: o servidor do guia respondeu 404"));
        QCOMPARE(e.motivo(), MotivoFalha::recusaHttp);
        QCOMPARE(e.estadoHttp(), 404);

        servidor->responder("/vazio", RespostaTeste::texto("<tv><channel id=\"a\"/></tv>", "text/xml"));
        e = falhaDe<EpgException>([&] { descarregar("/vazio"); });
        QCOMPARE(e.mensagem(), QStringLiteral("o painel não devolveu um XMLTV com programas"));
        QCOMPARE(e.motivo(), MotivoFalha::guiaVazio);
        servidor->responder("/zero", RespostaTeste::texto("", "text/xml"));
        QCOMPARE(falhaDe<EpgException>([&] { descarregar("/zero"); }).motivo(), MotivoFalha::guiaVazio);

        RespostaTeste cai;
        cai.fecharSemResposta = true;
        servidor->responder("/cai", cai);
        e = falhaDe<EpgException>([&] { descarregar("/cai"); });
        QCOMPARE(e.motivo(), MotivoFalha::semRede);
        QVERIFY(e.mensagem().startsWith("falha de rede: "));

        RespostaTeste cortada = RespostaTeste::texto(gzip(guia), "application/gzip");
        cortada.cortarCorpoApos = 30;
        servidor->responder("/cortada", cortada);
        QCOMPARE(falhaDe<EpgException>([&] { descarregar("/cortada"); }).motivo(), MotivoFalha::semRede);

        // A gzip body that ends inside its stream.
        RespostaTeste truncado = RespostaTeste::texto(gzip(guia).left(60), "application/gzip");
        servidor->responder("/truncado", truncado);
        falhaDe<ErroGzip>([&] { descarregar("/truncado"); });
    }

    void prazoELimites() {
        RespostaTeste mudo;
        mudo.nuncaResponder = true;
        servidor->responder("/mudo", mudo);
        LimitesGuia curto;
        curto.prazoTotal = std::chrono::milliseconds(200);
        auto e = falhaDe<EpgException>([&] { descarregar("/mudo", curto); });
        QCOMPARE(e.motivo(), MotivoFalha::semResposta);

        // A server that trickles forever meets the same deadline.
        RespostaTeste lento = RespostaTeste::texto(guia, "text/xml");
        lento.atrasoMs = 1000;
        servidor->responder("/lento", lento);
        QCOMPARE(falhaDe<EpgException>([&] { descarregar("/lento", curto); }).motivo(), MotivoFalha::semResposta);

        LimitesGuia pequeno;
        pequeno.maximoTransferido = 1024 * 1024;
        pequeno.maximoTexto = 2 * 1024 * 1024;
        QByteArray grande = guia;
        grande.insert(grande.indexOf("<channel"), QByteArray(3 * 1024 * 1024, ' '));
        servidor->responder("/grande", RespostaTeste::texto(grande, "text/xml"));
        e = falhaDe<EpgException>([&] { descarregar("/grande", pequeno); });
        QCOMPARE(e.motivo(), MotivoFalha::listaGrande);
        QCOMPARE(e.mensagem(), QStringLiteral("o guia é grande demais (mais de 1 MB)"));

        // A gzip bomb: small on the wire, stopped at the text cap.
        const QByteArray bomba = gzip(grande);
        QVERIFY(bomba.size() < 64 * 1024);
        servidor->responder("/bomba", RespostaTeste::texto(bomba, "application/gzip"));
        e = falhaDe<EpgException>([&] { descarregar("/bomba", pequeno); });
        QCOMPARE(e.mensagem(), QStringLiteral("o guia é grande demais (mais de 2 MB)"));
    }
};

QTEST_GUILESS_MAIN(TesteGuiaDescarga)
#include "teste_guia_descarga.moc"

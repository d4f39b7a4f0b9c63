// Guide downloads against a real HTTP server on 127.0.0.1: compression,
// charsets, statuses, caps and the deadline, and the cache file it leaves.
#include "utilitarios_teste.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "relogio_teste.h"
#include "servidor_teste.h"
#include "sources/gzip_limitado.h"
#include "sources/guide/cache_guia.h"
#include "sources/guide/descarga_guia.h"
#include "sources/xtream/conjunto_caracteres.h"

#include <QFile>
#include <QTest>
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

    void conjuntoDeCaracteres() {
        // No charset: ISO-8859-1, even when the text is UTF-8.
        servidor->responder("/sem", RespostaTeste::texto(guia, "text/xml"));
        QCOMPARE(descarregar("/sem").guia.programas.value("rtp1.pt").last().titulo, QString::fromUtf8("CafÃ©"));
        servidor->responder("/utf8", RespostaTeste::texto(guia, "text/xml; charset=\"UTF-8\""));
        QCOMPARE(descarregar("/utf8").guia.programas.value("rtp1.pt").last().titulo, QStringLiteral("Café"));
        QByteArray mau = guia;
        mau.replace("Café", "Caf\xE9");
        servidor->responder("/mau", RespostaTeste::texto(mau, "text/xml; charset=utf-8"));
        falhaDe<ErroDescodificacao>([&] { descarregar("/mau"); });
        servidor->responder("/latin1", RespostaTeste::texto(mau, "text/xml; charset=ISO-8859-1"));
        QCOMPARE(descarregar("/latin1").guia.programas.value("rtp1.pt").last().titulo, QStringLiteral("Café"));
        // Compressed by the transport.
        RespostaTeste transporte = RespostaTeste::texto(gzip(guia), "text/xml; charset=utf-8");
        transporte.cabecalhos.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        servidor->responder("/transporte", transporte);
        QCOMPARE(descarregar("/transporte").guia.tamanho(), 1);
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

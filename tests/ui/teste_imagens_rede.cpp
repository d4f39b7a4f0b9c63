// Network pictures: the cache's two limits, the source's identity, the decode
// width, and ImagemRemota against a picture server on 127.0.0.1: a missing
// picture costs three requests and then waits; an outage recovers once the
// monitor's probe sees the network back.
#include "aguardar.h"
#include "core/desfecho.h"
#include "palco_qml.h"
#include "servidor_teste.h"
#include "ui/kit/desfoque.h"
#include "ui/kit/imagem_remota.h"
#include "ui/kit/imagens_rede.h"

#include <QBuffer>
#include <QImageReader>
#include <QSemaphore>
#include <QThreadPool>
#include <QQuickImageProvider>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <cmath>
#include <memory>

using namespace zuna;
using zuna::teste::PalcoQml;
using zuna::teste::RespostaTeste;
using zuna::teste::ServidorTeste;

namespace {
QByteArray png(QSize tamanho, QColor cor = Qt::red) {
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(cor);
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return dados;
}

quint32 crc32(const QByteArray &dados) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : dados) {
        crc ^= static_cast<quint8>(c);
        for (int i = 0; i < 8; ++i) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

QByteArray grandeEndian(quint32 v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

QByteArray blocoPng(const QByteArray &tipo, const QByteArray &dados) {
    return grandeEndian(quint32(dados.size())) + tipo + dados + grandeEndian(crc32(tipo + dados));
}

// A PNG of a few dozen bytes whose header claims `largura`×`altura` pixels:
// the signature, the header block, a data block of one byte and the end.
QByteArray pngQueDiz(quint32 largura, quint32 altura) {
    const QByteArray cabecalho = grandeEndian(largura) + grandeEndian(altura) + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + blocoPng("IHDR", cabecalho) +
           blocoPng("IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + blocoPng("IEND", QByteArray());
}

RespostaTeste respostaPng(QSize tamanho) {
    RespostaTeste r;
    r.corpo = png(tamanho);
    r.cabecalhos = {{"Content-Type", "image/png"}};
    return r;
}

QImage imagemDe(int bytesPorLado) {
    QImage i(bytesPorLado, 1, QImage::Format_Grayscale8);
    i.fill(0);
    return i;
}

const char *palcoImagem = R"(
import QtQuick
import Zuna
Item {
    ImagemRemota { objectName: "imagem"; width: 120; height: 80; larguraCache: 60 }
}
)";
} // namespace

class TesteImagensRede : public QObject {
    Q_OBJECT

    // A probe the test answers: the network is up while `rede` is true.
    bool rede = true;

private Q_SLOTS:
    void init() {
        rede = true;
        CacheImagens::processo().limpar();
        CacheImagens::processo().definirLimites(CacheImagens::bytesPredefinidos, CacheImagens::imagensPredefinidas);
        auto &monitor = MonitorLigacaoImagens::processo();
        monitor.repor();
        monitor.definirSonda([this]() -> QCoro::Task<bool> { co_return rede; });
        monitor.definirTempos({std::chrono::milliseconds(30), std::chrono::milliseconds(0)});
        ImagemRemota::definirAtrasos({std::chrono::milliseconds(40), std::chrono::milliseconds(120)});
    }

    void fonteIgualSemContarOTempoLimite() {
        const ImagemDeRede a{QStringLiteral("http://h/p.png"), std::chrono::milliseconds(6000), std::nullopt, 0};
        ImagemDeRede b = a;
        b.tempoLimite = std::chrono::milliseconds(1);
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        b.tentativa = 1;
        QVERIFY(!(a == b));
        QCOMPARE(a.texto(), QStringLiteral("ImagemDeRede(\"http://h/p.png\", larguraCache: null, tentativa: 0)"));
        b.larguraCache = 300;
        QCOMPARE(b.texto(), QStringLiteral("ImagemDeRede(\"http://h/p.png\", larguraCache: 300, tentativa: 1)"));
    }

    void cacheRespeitaContagemEBytes() {
        CacheImagens cache;
        cache.definirLimites(1000, 3);
        auto fonte = [](int i) { return ImagemDeRede{QString::number(i), {}, std::nullopt, 0}; };
        for (int i = 0; i < 3; ++i) {
            cache.guardar(fonte(i), imagemDe(100));
        }
        // Reading 0 makes it recent, so 1 goes first.
        QVERIFY(cache.obter(fonte(0)));
        cache.guardar(fonte(3), imagemDe(100));
        QCOMPARE(cache.contagem(), 3);
        QVERIFY(!cache.contem(fonte(1)));
        QVERIFY(cache.contem(fonte(0)));
        // Bytes: a 700-byte picture pushes out the oldest until it fits.
        cache.guardar(fonte(4), imagemDe(700));
        QVERIFY(cache.bytes() <= 1000);
        QVERIFY(cache.contem(fonte(4)));
        QVERIFY(!cache.contem(fonte(2)));
        // A picture larger than the whole cache is not kept, and pushes nothing out.
        const int antes = cache.contagem();
        cache.guardar(fonte(5), imagemDe(2000));
        QVERIFY(!cache.contem(fonte(5)));
        QCOMPARE(cache.contagem(), antes);
        QCOMPARE(CacheImagens::processo().maximoBytes(), 32LL * 1024 * 1024);
        QCOMPARE(CacheImagens::processo().maximoImagens(), 200);
    }

    void larguraDeDescodificacao_data() {
        QTest::addColumn<int>("cache");
        QTest::addColumn<double>("largura");
        QTest::addColumn<double>("disponivel");
        QTest::addColumn<double>("razao");
        QTest::addColumn<int>("esperada");
        QTest::newRow("larguraCache manda") << 300 << 100.0 << 500.0 << 2.0 << 300;
        QTest::newRow("largura dada, razao 1 sobe a 1.5") << -1 << 101.0 << 500.0 << 1.0 << 152;
        QTest::newRow("largura do layout") << -1 << -1.0 << 200.0 << 2.0 << 400;
        QTest::newRow("razao acima de 4 fica em 4") << -1 << 100.0 << -1.0 << 6.0 << 400;
        QTest::newRow("sem largura: tamanho inteiro") << -1 << -1.0 << 0.0 << 2.0 << -1;
        QTest::newRow("metade arredonda para cima") << -1 << 1.0 << -1.0 << 2.5 << 3;
    }
    void larguraDeDescodificacao() {
        QFETCH(int, cache);
        QFETCH(double, largura);
        QFETCH(double, disponivel);
        QFETCH(double, razao);
        QFETCH(int, esperada);
        const auto r = ImagemRemota::larguraDescodificacao(
            cache >= 0 ? std::optional<int>(cache) : std::nullopt,
            largura >= 0 ? std::optional<double>(largura) : std::nullopt,
            disponivel >= 0 ? std::optional<double>(disponivel) : std::nullopt, razao);
        QCOMPARE(r.value_or(-1), esperada);
    }

    void imagemCarregaDescodificadaNaLarguraEPartilhaOPreCarregamento() {
        ServidorTeste servidor;
        servidor.responder(QStringLiteral("/poster.png"), respostaPng({240, 120}));
        const QString url = servidor.url(QStringLiteral("/poster.png")).toString();
        // A prefetch with attempt 0 serves the first showing: one request in all.
        preCarregarImagem(url, 60);
        QTRY_VERIFY(CacheImagens::processo().contem(ImagemDeRede{url, {}, 60, 0}));
        PalcoQml palco;
        QVERIFY(palco.carregar(palcoImagem));
        auto *imagem = palco.item<ImagemRemota>("imagem");
        imagem->setProperty("url", url);
        QTRY_VERIFY(imagem->carregada());
        QCOMPARE(servidor.pedidos().size(), 1);
        QCOMPARE(imagem->implicitWidth(), 60.0);
        QCOMPARE(imagem->implicitHeight(), 30.0);
        // An empty address: no picture, a zero-size box, no request.
        imagem->setProperty("url", QString());
        QTRY_VERIFY(!imagem->carregada());
        QCOMPARE(imagem->implicitWidth(), 0.0);
        QCOMPARE(servidor.pedidos().size(), 1);
    }

    // A Gaussian blur, also at a sigma big enough for the picture to be scaled
    // down first: across a black-to-white edge the level follows the normal
    // curve of that sigma, and beyond the picture's borders counts as
    // transparent (about a third of full alpha in a corner, a half along an
    // edge, full inside).
    void desfoqueGaussiano_data() {
        QTest::addColumn<double>("sigma");
        QTest::newRow("sigma 2") << 2.0;
        QTest::newRow("sigma 24") << 24.0;
    }
    void desfoqueGaussiano() {
        QFETCH(double, sigma);
        const int lado = static_cast<int>(24 * sigma);
        QImage imagem(lado, lado, QImage::Format_RGB32);
        imagem.fill(Qt::black);
        for (int y = 0; y < lado; ++y) {
            for (int x = lado / 2; x < lado; ++x) {
                imagem.setPixelColor(x, y, Qt::white);
            }
        }
        const QImage r = desfocarGaussiano(imagem, sigma);
        QVERIFY(!r.isNull());
        QCOMPARE(double(r.width()) / r.height(), 1.0);
        // The result is drawn over the original's box: each of its pixels stands
        // for 1 / f of the original's, its centre (i + 0.5) / f from the left.
        const double f = double(r.width()) / lado;
        const auto normal = [](double z) { return 255.0 * 0.5 * std::erfc(-z / std::sqrt(2.0)); };
        const int meio = r.width() / 2;
        const int alcance = static_cast<int>(std::ceil(2.5 * sigma * f));
        for (int i = meio - alcance; i <= meio + alcance; ++i) {
            const QColor c = r.pixelColor(i, r.height() / 2);
            const double obtido = 255.0 * c.red() / c.alpha();
            const double esperado = normal(((i + 0.5) / f - lado / 2.0) / sigma);
            QVERIFY2(std::abs(obtido - esperado) < 14,
                     qPrintable(QStringLiteral("pixel %1: %2, esperado %3").arg(i).arg(obtido).arg(esperado)));
        }
        const int canto = r.pixelColor(0, 0).alpha();
        const int borda = r.pixelColor(0, r.height() / 2).alpha();
        QVERIFY2(canto > 40 && canto < 110, qPrintable(QString::number(canto)));
        QVERIFY2(borda > 120 && borda < 170, qPrintable(QString::number(borda)));
        QCOMPARE(r.pixelColor(r.width() / 4, r.height() / 2).alpha(), 255);
        QCOMPARE(desfocarGaussiano(imagem, 0), imagem);
    }

    // A picture shown blurred: nothing until the worker's blur is in, then the
    // blurred one, the blur measured in the box's pixels.
    void imagemRemotaDesfocada() {
        ServidorTeste servidor;
        servidor.responder(QStringLiteral("/fundo.png"), respostaPng({240, 120}));
        PalcoQml palco;
        QVERIFY(palco.carregar(palcoImagem));
        auto *imagem = palco.item<ImagemRemota>("imagem");
        // The 120 by 80 box covered by a picture decoded 60 by 30: 8/3 logical
        // pixels to a pixel of the picture, so sigma 24 is 9 of the picture's.
        imagem->setProperty("desfoque", 24);
        imagem->setProperty("url", servidor.url(QStringLiteral("/fundo.png")).toString());
        QTRY_VERIFY(imagem->carregada());
        QVERIFY(qFuzzyCompare(imagem->sigmaMostrado(), 9.0));
        // Sharp again: the same decoded picture, no request.
        imagem->setProperty("desfoque", 0);
        QVERIFY(imagem->carregada());
        QCOMPARE(imagem->sigmaMostrado(), 0.0);
        QCOMPARE(servidor.pedidos().size(), 1);
    }

    // A network picture is decoded only as JPEG, PNG or WebP, told by its
    // content: an icon SVG naming a local file (which the SVG reader draws) is
    // refused whatever its address or declared type say. The screens' QML
    // pictures load through the same path.
    void soJpegPngEWebpDaRede() {
        QTemporaryDir pasta;
        const QString local = pasta.filePath(QStringLiteral("privado.png"));
        QImage verde(8, 8, QImage::Format_RGB32);
        verde.fill(Qt::green);
        QVERIFY(verde.save(local, "PNG"));
        RespostaTeste svg;
        svg.corpo = QByteArray("<svg xmlns=\"http:\x2f/www.w3.org/2000/svg\" "
                               "xmlns:xlink=\"http:\x2f/www.w3.org/1999/xlink\" width=\"8\" height=\"8\">"
                               "<image xlink:href=\"") +
                    local.toUtf8() + "\" width=\"8\" height=\"8\"/></svg>";
        svg.cabecalhos = {{"Content-Type", "image/png"}};
        ServidorTeste servidor;
        servidor.responder(QStringLiteral("/icone.png"), svg);
        servidor.responder(QStringLiteral("/bom.png"), respostaPng({8, 8}));
        const QString urlSvg = servidor.url(QStringLiteral("/icone.png")).toString();
        const QString urlBom = servidor.url(QStringLiteral("/bom.png")).toString();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 teste::aguardar(carregarImagemDeRede(ImagemDeRede{urlSvg, std::chrono::milliseconds(5000), std::nullopt, 0})));
        QCOMPARE(teste::aguardar(carregarImagemDeRede(ImagemDeRede{urlBom, std::chrono::milliseconds(5000), std::nullopt, 0})).size(),
                 QSize(8, 8));
        QVERIFY(formatoImagemRedePermitido("webp") && formatoImagemRedePermitido("jpeg"));
        QVERIFY(!formatoImagemRedePermitido("svg") && !formatoImagemRedePermitido("gif") &&
                !formatoImagemRedePermitido(QByteArray()));

        PalcoQml palco;
        QVERIFY(palco.carregar(R"(
import QtQuick
Item { Image { objectName: "imagem"; width: 8; height: 8; asynchronous: true } }
)"));
        // The provider the screens' addresses name refuses the SVG too.
        auto *provedor = dynamic_cast<QQuickAsyncImageProvider *>(palco.motor().imageProvider(QStringLiteral("rede")));
        QVERIFY(provedor);
        const QString prefixo = QStringLiteral("image://rede/");
        QVERIFY(enderecoImagemRedeQml(urlSvg).startsWith(prefixo));
        std::unique_ptr<QQuickImageResponse> recusada(
            provedor->requestImageResponse(enderecoImagemRedeQml(urlSvg).mid(prefixo.size()), QSize()));
        QSignalSpy fim(recusada.get(), &QQuickImageResponse::finished);
        QVERIFY(fim.wait(20000));
        QVERIFY(!recusada->errorString().isEmpty());
        QQuickItem *imagem = palco.item("imagem");
        imagem->setProperty("source", QUrl(enderecoImagemRedeQml(urlBom)));
        QTRY_COMPARE(imagem->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(imagem->property("sourceSize").toSize(), QSize(8, 8));
    }

    // A picture is measured by its header before it is decoded: more than 40
    // megapixels, or a side over 16384, is refused without a pixel decoded,
    // at any decode width.
    void imagemEnormeRecusadaPeloCabecalho() {
        ServidorTeste servidor;
        RespostaTeste enorme;
        enorme.corpo = pngQueDiz(60000, 60000);
        enorme.cabecalhos = {{"Content-Type", "image/png"}};
        servidor.responder(QStringLiteral("/enorme.png"), enorme);
        const QString url = servidor.url(QStringLiteral("/enorme.png")).toString();
        // A PNG by its content, and the header says its size without a pixel read.
        QBuffer leitura(&enorme.corpo);
        QVERIFY(leitura.open(QIODevice::ReadOnly));
        QImageReader cabecalho(&leitura);
        QCOMPARE(cabecalho.format(), QByteArray("png"));
        QCOMPARE(cabecalho.size(), QSize(60000, 60000));
        for (const std::optional<int> largura : {std::optional<int>(), std::optional<int>(300)}) {
            try {
                teste::aguardar(carregarImagemDeRede({url, std::chrono::milliseconds(5000), largura, 0}));
                QFAIL("a imagem enorme foi aceite");
            } catch (const ImagemGrandeDemais &e) {
                QCOMPARE(e.tamanho(), QSize(60000, 60000));
            }
        }
        QVERIFY(tamanhoImagemRedeAceite(QSize(3840, 2160)));
        QVERIFY(tamanhoImagemRedeAceite(QSize(16384, 2441)));
        QVERIFY(!tamanhoImagemRedeAceite(QSize(16385, 100)));
        QVERIFY(!tamanhoImagemRedeAceite(QSize(100, 16385)));
        QVERIFY(tamanhoImagemRedeAceite(QSize(6000, 6000)));
        QVERIFY(!tamanhoImagemRedeAceite(QSize(6400, 6400)));
        // A picture within the bounds still loads.
        servidor.responder(QStringLiteral("/bom.png"), respostaPng({2000, 100}));
        QCOMPARE(teste::aguardar(carregarImagemDeRede({servidor.url(QStringLiteral("/bom.png")).toString(),
                                                        std::chrono::milliseconds(5000), 200, 0}))
                     .size(),
                 QSize(200, 10));
    }

    // Pictures are decoded on the worker pool, never on the interface thread:
    // with every worker held, a downloaded picture waits for one, and the
    // interface's event loop goes on meanwhile.
    void descodificacaoForaDaLinhaDaInterface() {
        ServidorTeste servidor;
        servidor.responder(QStringLiteral("/p.png"), respostaPng({64, 32}));
        QThreadPool *pool = QThreadPool::globalInstance();
        const int trabalhadores = pool->maxThreadCount();
        // Shared with the workers, which may still be leaving them when the test ends.
        auto ocupados = std::make_shared<QSemaphore>();
        auto livres = std::make_shared<QSemaphore>();
        for (int i = 0; i < trabalhadores; ++i) {
            pool->start([ocupados, livres] {
                ocupados->release();
                livres->acquire();
            });
        }
        // The workers go back to the pool however the test ends.
        struct Soltar {
            std::shared_ptr<QSemaphore> livres;
            int n;
            void agora() { livres->release(std::exchange(n, 0)); }
            ~Soltar() { agora(); }
        } soltar{livres, trabalhadores};
        QVERIFY(ocupados->tryAcquire(trabalhadores, 10000));
        auto carga = carregarImagemDeRede(
            {servidor.url(QStringLiteral("/p.png")).toString(), std::chrono::milliseconds(5000), std::nullopt, 0});
        QTRY_COMPARE(servidor.pedidos().size(), 1);
        int voltas = 0;
        QTimer tique;
        QObject::connect(&tique, &QTimer::timeout, [&voltas] { ++voltas; });
        tique.start(10);
        // The window itself is the measure: the loop must keep turning and the load
        // must stay pending while the workers are held.
        teste::rodarCiclo(300);
        const bool prontaComOsTrabalhadoresOcupados = carga.isReady();
        soltar.agora();
        QVERIFY(!prontaComOsTrabalhadoresOcupados);
        QVERIFY(voltas > 5);
        QCOMPARE(teste::aguardar(std::move(carga)).size(), QSize(64, 32));
    }

    // A server that answers a byte at a time keeps the download alive by Qt's
    // own inactivity limit; the time limit counts from the start and ends it.
    void descargaLentaAcabaNoLimiteTotal() {
        QTcpServer servidor;
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> ligados;
        QTimer gotejar;
        QObject::connect(&servidor, &QTcpServer::newConnection, [&] {
            while (QTcpSocket *s = servidor.nextPendingConnection()) {
                s->readAll();
                s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n");
                ligados.append(s);
            }
        });
        QObject::connect(&gotejar, &QTimer::timeout, [&] {
            for (QTcpSocket *s : ligados) {
                s->write("x");
            }
        });
        gotejar.start(100);
        const QString url = QStringLiteral("http://127.0.0.1:%1/lenta.png").arg(servidor.serverPort());
        QElapsedTimer relogio;
        relogio.start();
        try {
            teste::aguardar(carregarImagemDeRede({url, std::chrono::milliseconds(800), std::nullopt, 0}), 20000);
            QFAIL("a descarga lenta acabou sem falhar");
        } catch (const zuna::TempoEsgotado &e) {
            QCOMPARE(e.duracao(), std::chrono::milliseconds(800));
        }
        QVERIFY2(relogio.elapsed() < 3000, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY(!ligados.isEmpty());
    }

    void imagemEmFaltaFazTresPedidosEDepoisEspera() {
        ServidorTeste servidor; // every path: 404
        PalcoQml palco;
        QVERIFY(palco.carregar(palcoImagem));
        auto *imagem = palco.item<ImagemRemota>("imagem");
        imagem->setProperty("url", servidor.url(QStringLiteral("/falta.png")).toString());
        QTRY_VERIFY(imagem->registada());
        QCOMPARE(servidor.pedidos().size(), 3);
        QCOMPARE(imagem->tentativa(), 2);
        QVERIFY(!imagem->carregada());
        QCOMPARE(imagem->implicitWidth(), 0.0);
        // The network is fine: probes keep succeeding and nothing is asked again.
        auto &monitor = MonitorLigacaoImagens::processo();
        QCOMPARE(monitor.aguardam(), 1);
        QTRY_VERIFY(monitor.sondagens() >= 3);
        QCOMPARE(servidor.pedidos().size(), 3);
        QVERIFY(monitor.temporizadorAtivo());
        // The last waiting picture leaves the screen: the monitor's timer stops.
        delete imagem;
        QCOMPARE(monitor.aguardam(), 0);
        QVERIFY(!monitor.temporizadorAtivo());
    }

    void falhaDeRedeRecuperaQuandoARedeVolta() {
        ServidorTeste servidor;
        RespostaTeste caida;
        caida.fecharSemResposta = true;
        servidor.responder(QStringLiteral("/logo.png"), caida);
        rede = false;
        PalcoQml palco;
        QVERIFY(palco.carregar(palcoImagem));
        auto *imagem = palco.item<ImagemRemota>("imagem");
        imagem->setProperty("url", servidor.url(QStringLiteral("/logo.png")).toString());
        QTRY_VERIFY(imagem->registada());
        auto &monitor = MonitorLigacaoImagens::processo();
        QTRY_VERIFY(monitor.ultimoResultado() == std::optional<bool>(false));
        const int tentativa = imagem->tentativa();
        // The network and the server come back: the next probe tells the picture.
        servidor.responder(QStringLiteral("/logo.png"), respostaPng({60, 40}));
        rede = true;
        QTRY_VERIFY(imagem->carregada());
        QVERIFY(!imagem->registada());
        QCOMPARE(imagem->repeticoes(), 0);
        QCOMPARE(imagem->tentativa(), tentativa + 1);
        QCOMPARE(monitor.aguardam(), 0);
    }

    void duasFalhasEmDoisSegundosFazemUmaSondagem() {
        auto &monitor = MonitorLigacaoImagens::processo();
        monitor.definirTempos({std::chrono::milliseconds(5000), std::chrono::milliseconds(2000)});
        teste::aguardar(monitor.verificar());
        teste::aguardar(monitor.verificar());
        QCOMPARE(monitor.sondagens(), 1);
    }

    void alcanceDoServidorPorNome() {
        QVERIFY(teste::aguardar(verificarAlcanceServidor(QStringLiteral("127.0.0.1"))));
        // A name that cannot resolve is no network; so is a lookup past its limit.
        QVERIFY(!teste::aguardar(verificarAlcanceServidor(QStringLiteral("nao-existe.invalid"))));
        QVERIFY(!teste::aguardar(
            verificarAlcanceServidor(QStringLiteral("lento.invalid"), std::chrono::milliseconds(0))));
    }
};

QTEST_MAIN(TesteImagensRede)
#include "teste_imagens_rede.moc"

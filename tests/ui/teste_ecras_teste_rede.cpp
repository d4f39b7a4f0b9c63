// The network test pages without a window: the throughput chart's geometry and
// painting, the speed test page over a speed test against a download endpoint
// on 127.0.0.1, the settings summary of its last result, and the provider test
// page over a connected catalogue whose panel runs on 127.0.0.1: the example,
// a whole test, cancelling (also followed at once by a new test), a page closed
// mid-test, the source choice and the history sections.
#include "escopo_teste.h"
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "raiz_teste.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/ligacao_fontes.h"
#include "fontes_falsas.h"
#include "servidor_teste.h"

#include "l10n/app_localizations.h"
#include "l10n/controlador_idioma.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "nettest/historico_diagnostico.h"
#include "nettest/teste_rede.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/nettest/estado_ecra_teste_fornecedor.h"
#include "ui/nettest/estado_ecra_teste_rede.h"
#include "ui/nettest/grafico_debito.h"
#include "ui/settings/menu_definicoes.h"

#include <QImage>
#include <cmath>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using teste::aguardar;
using teste::AmbienteTeste;
using teste::PainelFalso;
using teste::PedidoRecebido;
using teste::RespostaTeste;
using teste::ServidorTeste;

namespace {

// Builds a constant-rate series with one sample every 250 ms, starting at 250 and not at 0, so
// amostrasAte(500, 4) holds two samples and amostrasAte(6000, 5) holds 24. The last sample lies
// exactly at ultimoMs only when that is a multiple of 250, which the geometry checks on last()
// rely on.
QList<AmostraDebito> amostrasAte(qint64 ultimoMs, double mbps) {
    QList<AmostraDebito> a;
    for (qint64 ms = 250; ms <= ultimoMs; ms += 250) {
        a.append({ms, mbps});
    }
    return a;
}

// Thresholds instead of an exact colour, because an antialiased line blends with what lies under
// it. The test background (0x10, 0x14, 0x20) fails already on red, 16 against 180.
bool magenta(QColor c) { return c.red() > 180 && c.blue() > 150 && c.green() < 140; }

// The speed-test endpoint: a body of the asked size; downloads may be refused.
struct EndpointVelocidade {
    // The server member is built before this body runs, so its address can be published here. The
    // handler captures this, so the object must stay where it was built for as long as the server
    // can answer.
    explicit EndpointVelocidade(AmbienteTeste &ambiente) {
        ambiente.definirVariavel("ZUNA_TESTE_VELOCIDADE_URL", servidor.base().toUtf8());
        servidor.definirManipulador([this](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
            // A query without "bytes", or with one that is no number, reads as 0 and gets an empty
            // body. The refusal below looks at bytes > 0, so with recusar set those requests still
            // succeed and the failure comes from a download.
            const qint64 bytes = p.consulta().queryItemValue(QStringLiteral("bytes")).toLongLong();
            if (bytes > 0 && recusar) {
                return RespostaTeste::estadoVazio(503);
            }
            return RespostaTeste::texto(QByteArray(bytes, 'x'), "application/octet-stream");
        });
    }
    ServidorTeste servidor;
    bool recusar = false;
};

// Small downloads and 2 s deadlines keep a whole run far below the 20 s that the page test waits
// for it.
OpcoesTesteRede opcoesRede() {
    OpcoesTesteRede o;
    o.bytesDescarga = 50'000;
    o.prazoPing = std::chrono::milliseconds(2000);
    o.prazoDescarga = std::chrono::milliseconds(2000);
    return o;
}

// Short windows for a panel on the same machine: 500 ms of delivery sampled every 50 ms gives
// about ten samples. The cancelling tests pass a window of 30 s instead, longer than their own 20
// s waits, so the test cannot end by itself before they cancel it.
OpcoesTesteFornecedor opcoesFornecedor(std::chrono::milliseconds janela = std::chrono::milliseconds(500)) {
    OpcoesTesteFornecedor o;
    o.janelaEntrega = janela;
    o.janelaParalelo = std::chrono::milliseconds(200);
    o.primeiroByte = std::chrono::milliseconds(1000);
    o.intervaloAmostras = std::chrono::milliseconds(50);
    o.prazoPedido = std::chrono::milliseconds(3000);
    return o;
}

// The program's root state over a test store, in English, with a catalogue
// connected to the fake panels given.
struct Programa {
    // Declared before arranque, which takes its store, so the store is built first and destroyed
    // last. The two pointers below are borrowed and are not deleted here.
    AmbienteTeste ambiente;
    teste::ArranqueTeste arranque{ambiente.armazem()};
    EstadoAppRaiz *estado = nullptr;
    Localizacoes *localizacoes = nullptr;

    // The welcome and the language are settled before the root state starts. The language change
    // is waited for, because the tests compare with English texts such as "32.8 MB in 15 s".
    Programa() {
        arranque.e.definicoes->definirBoasVindasVistas(true);
        aguardar(arranque.e.idioma->definirIdioma(Idioma::en));
        estado = teste::iniciarRaiz(arranque);
        localizacoes = estado->escopo()->servicos().localizacoes;
    }
    const AppLocalizations &l() const { return localizacoes->mensagens()->localizacoes(); }
    // Loads the sources into the root state's own catalogue, with its own TMDB client, and returns
    // when the load has ended, so a page given the scope afterwards finds the catalogue already
    // filled.
    void ligar(const QList<Fonte> &fontes) {
        OpcoesCargaCatalogo opcoes;
        opcoes.armazem = &ambiente.armazem();
        opcoes.clienteTmdb = estado->catalogo()->clienteTmdb();
        aguardar(carregarCatalogo(estado->catalogo(), fontesComClientes(fontes), arranque.e.definicoes,
                                  std::move(opcoes)),
                 20000);
    }
    // The page gets the root's scope, so the tests it records land in the same history that the
    // checks read through estado->historicoDiagnostico().
    void ligarEstado(EstadoEcraTesteFornecedor &e) {
        e.definirEscopo(estado->escopo());
    }
};

// A source reached by server, user and password. The nullopt is the place where a playlist source
// carries its list address, as in fontesSemXtreamNaoSeTestam.
Fonte fontePainel(const QString &id, const QString &nome, const PainelFalso &painel) {
    return Fonte{id, nome, painel.base(), QStringLiteral("u"), QStringLiteral("p"), std::nullopt, false};
}

// With a single film in the panel the delivery test has one title to play, so the tests need to
// prepare the stream of one id, 5000.
teste::ConteudoFalso umFilme(const QString &etiqueta) {
    return teste::ConteudoFalso{.canais = 2, .filmes = 1, .series = 0, .comuns = 0, .etiqueta = etiqueta};
}

// Returns entry i, not just the first. An index past the end gives an empty map, so a missing
// entry shows up as a failed comparison with an empty text and not as a crash.
QVariantMap primeiroValor(const QVariantList &l, int i) { return l.value(i).toMap(); }

} // namespace

// The class has no fields: each test builds the store, servers and page it needs, so the tests can
// run alone or in any order. They go from plain functions over geometry and painting to whole
// pages driven through acionar(), the one button of each page.
class TesteEcrasTesteRede : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ------------------------------------------------------------- the chart

    void eixoEEspacoDoGrafico() {
        // 11.34 is 9.0 × 1.26 and wins over the peak's 10 × 1.05 = 10.5; without a bitrate the
        // peak decides and gives 10.5. Scaling by 100 and rounding compares two decimals without
        // depending on the last bits of the double.
        QCOMPARE(qRound(maximoEixoGrafico(10, 9.0) * 100), 1134);
        QCOMPARE(maximoEixoGrafico(10, std::nullopt), 10.5);
        // The axis is always above the bitrate's line.
        QVERIFY(maximoEixoGrafico(2, 30.0) > 30.0 * 1.25);
        // The canvas is 500 by 100, so positions are easy to work out: x is 500 × time / interval
        // and y is 100 × (1 − rate / axis maximum), with y growing downwards.
        const QSizeF tela(500, 100);
        const auto seis = amostrasAte(6000, 5);
        // Six seconds fit in the 15 s window, so the axis keeps the full 15000 ms. The last sample
        // then falls at x = 500 × 6000 / 15000 = 200 and y = 100 × (1 − 5 / 10) = 50.
        QCOMPARE(intervaloGraficoMs(15, seis), 15000.0);
        QCOMPARE(pontoGrafico(seis.last(), tela, 10, intervaloGraficoMs(15, seis)), QPointF(200, 50));
        const auto dezasseis = amostrasAte(16000, 5);
        // Once the samples run past the window the axis stretches to the last one, 16000 ms, which
        // puts that sample on the right edge at x = 500 and not outside the canvas.
        QCOMPARE(intervaloGraficoMs(15, dezasseis), 16000.0);
        QCOMPARE(pontoGrafico(dezasseis.last(), tela, 10, 16000).x(), 500.0);
        // The highest sample sits in the middle, so taking the first or the last one would fail.
        // An empty list has a peak of 0 and needs no check by the caller.
        QCOMPARE(picoAmostras({{250, 3}, {500, 7.5}, {750, 1}}), 7.5);
        QCOMPARE(picoAmostras({}), 0.0);
    }

    void graficoPintado() {
        const QColor fundo(0x10, 0x14, 0x20);
        auto pintar = [&](const DadosGraficoDebito &d) {
            QImage img(500, 100, QImage::Format_ARGB32);
            // A new QImage has undefined pixels. Filling it with a known opaque colour lets every
            // check below tell painted from untouched.
            img.fill(fundo);
            QPainter p(&img);
            pintarGraficoDebito(p, img.size(), d);
            return img;
        };
        // Without samples only the two guide lines.
        const QImage vazio = pintar({{}, 8.0, 0, 15});
        QVERIFY(vazio.pixelColor(250, 0) != fundo);
        QVERIFY(vazio.pixelColor(250, 99) != fundo);
        // Each lies along its edge, half of its width outside the canvas: the
        // edge rows get half of the line's 30 % (a line drawn inside would give all of it).
        const auto parteDoVerde = [&](const QImage &img, int y) {
            // Turns a blended pixel back into the line's opacity: 0 is the background's green
            // (0x14 = 20) and 1 is the line's full green (0x6E = 110). At 15 % the green is about
            // 20 + 0.15 × 90 = 33.5; at 30 % it would be 47.
            return double(img.pixelColor(250, y).green() - fundo.green()) / double(0x6E - fundo.green());
        };
        // The tolerance of 0.04 leaves room for rounding to 8-bit channels and still keeps 0.15
        // well apart from the 0.30 of a line drawn wholly inside the canvas.
        QVERIFY2(std::abs(parteDoVerde(vazio, 0) - 0.15) < 0.04, qPrintable(QString::number(parteDoVerde(vazio, 0))));
        QVERIFY2(std::abs(parteDoVerde(vazio, 99) - 0.15) < 0.04, qPrintable(QString::number(parteDoVerde(vazio, 99))));
        // The two rows at each edge are left out, since the guide lines may touch them; everything
        // between must be exactly the background.
        for (int y = 2; y < 98; ++y) {
            QCOMPARE(vazio.pixelColor(250, y), fundo);
        }

        // Six seconds of 10 Mbps in a 15 s window, a 9 Mbps film: the curve fills the left 40 %.
        const auto amostras = amostrasAte(6000, 10);
        const QImage cheio = pintar({amostras, 9.0, 10, 15});
        // The curve ends at x = 500 × 6 / 15 = 200 and its top is near y = 100 × (1 − 10 / 11.34)
        // ≈ 12. Row 80 is therefore inside the fill at x = 100 and 190, and outside it at 260. It
        // is also far from the dashed line.
        QVERIFY(cheio.pixelColor(100, 80) != fundo);
        QVERIFY(cheio.pixelColor(190, 80) != fundo);
        QCOMPARE(cheio.pixelColor(260, 80), fundo);
        // The dashed line at 9 of 11.34: dashes 5 long from x = 0, every 9.
        const int y = qRound(100 * (1 - 9 / 11.34));
        auto linhaEm = [&](const QImage &img, int x) {
            return magenta(img.pixelColor(x, y)) || magenta(img.pixelColor(x, y - 1));
        };
        // With a period of 9, x = 2 is inside the first dash, 7 is in the gap from 5 to 9, and 11
        // is 2 into the second dash. 400 is 44 × 9 + 4, again a dash, and lies past the curve's
        // end at 200: the line crosses the whole canvas.
        QVERIFY(linhaEm(cheio, 2));
        QVERIFY(!linhaEm(cheio, 7));
        QVERIFY(linhaEm(cheio, 11));
        QVERIFY(linhaEm(cheio, 400));
        // Without a bitrate there is no dashed line.
        const QImage semVideo = pintar({amostras, std::nullopt, 10, 15});
        // Steps of 3 against a period of 9 land at 0, 3 and 6 within each period. The first two
        // are inside a dash, so a line drawn by mistake could not slip between the probed columns.
        for (int x = 0; x < 500; x += 3) {
            QVERIFY(!linhaEm(semVideo, x));
        }
    }

    void repintaSoQuandoMuda() {
        const DadosGraficoDebito a{amostrasAte(1000, 5), 8.0, 5, 15};
        DadosGraficoDebito b = a;
        // An equal copy must not cause a repaint. After this b is set back to a before each new
        // change, so each check has exactly one differing field: the samples, then the bitrate,
        // then the peak.
        QVERIFY(!deveRepintar(a, b));
        b.amostras.append({1250, 6});
        QVERIFY(deveRepintar(a, b));
        b = a;
        b.debitoVideo.reset();
        QVERIFY(deveRepintar(a, b));
        b = a;
        b.pico = 6;
        QVERIFY(deveRepintar(a, b));
    }

    void legendaDoGrafico() {
        const auto en = carregarLocalizacoes({QStringLiteral("en"), QString()});
        // 19.24 is shown with one decimal as 19.2. The part about the dashed line belongs to the
        // bitrate and disappears with it, matching what the chart paints.
        QCOMPARE(legendaGraficoDebito(*en, 19.24, 8.0), QStringLiteral("max 19.2 Mbps  ·  - - video bitrate 8.0 Mbps"));
        QCOMPARE(legendaGraficoDebito(*en, 19.24, std::nullopt), QStringLiteral("max 19.2 Mbps"));
        const QVariantMap d = dadosBlocoGrafico(*en, amostrasAte(500, 4), std::nullopt, 15);
        QCOMPARE(d.value(QStringLiteral("fimJanela")).toString(), QStringLiteral("15 s"));
        QCOMPARE(d.value(QStringLiteral("amostras")).toList().size(), 2);
        // A missing bitrate reads as 0.0 from the map. A key that was left out would read the
        // same, so this fixes what the chart's reader sees and not how it is stored.
        QCOMPARE(d.value(QStringLiteral("debitoVideo")).toDouble(), 0.0);
    }

    // ---------------------------------------------------- the speed test page

    // No endpoint in the build: the page says so in the user's language (its
    // own text in every locale, not the engine's Portuguese), shows no error
    // and no button, and pressing where the button was does nothing.
    void paginaSemEnderecoDizQueNaoEstaConfigurada_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("regiao");
        // The regional variants have rows of their own beside the plain language. For a name
        // without "_" the second part does not exist, and value(1) gives an empty region.
        for (const char *l : {"en", "pt", "pt_BR", "de", "fr", "es", "es_ES", "it", "nl", "pl", "ru", "tr"}) {
            const QStringList partes = QString::fromLatin1(l).split(u'_');
            QTest::newRow(l) << partes.first() << partes.value(1);
        }
    }
    void paginaSemEnderecoDizQueNaoEstaConfigurada() {
        QFETCH(QString, locale);
        QFETCH(QString, regiao);
        AmbienteTeste ambiente;
        // Set to empty and not just left alone, so an address in the environment of whoever runs
        // the tests cannot make the page count as configured.
        ambiente.definirVariavel("ZUNA_TESTE_VELOCIDADE_URL", QByteArray());
        const auto textos = teste::localizacoesCom(carregarLocalizacoes({locale, regiao}));
        const AppLocalizations &l = textos->mensagens()->localizacoes();
        TesteRede teste(&ambiente.armazem());
        EstadoEcraTesteRede e;
        EscopoApp escopo({.testeRede = &teste, .localizacoes = textos.get()});
        e.definirEscopo(&escopo);
        QVERIFY(!e.configurado());
        QCOMPARE(e.notas().size(), 1);
        const QVariantMap nota = primeiroValor(e.notas(), 0);
        QCOMPARE(nota.value(QStringLiteral("texto")).toString(), l.oTesteDeVelocidadeNaoEstaConfigurado());
        QCOMPARE(nota.value(QStringLiteral("tipo")).toString(), QStringLiteral("info"));
        // Holds for the Portuguese rows too, so the translated sentence must be worded differently
        // from this fragment; otherwise the engine's text could reach the page unnoticed.
        QVERIFY(!l.oTesteDeVelocidadeNaoEstaConfigurado().contains(QStringLiteral("teste de velocidade não está")));
        e.acionar();
        QVERIFY(!e.aCorrer());
        QVERIFY(e.erro().isEmpty());
        QCOMPARE(e.notas().size(), 1);
        // English is skipped because it would be compared with itself. For the others, a
        // translation missing from the files and replaced by the English text fails here.
        if (locale != QLatin1String("en")) {
            const auto en = carregarLocalizacoes({QStringLiteral("en"), QString()});
            QVERIFY(l.oTesteDeVelocidadeNaoEstaConfigurado() != en->oTesteDeVelocidadeNaoEstaConfigurado());
        }
    }

    void paginaDaVelocidade() {
        AmbienteTeste ambiente;
        EndpointVelocidade endpoint(ambiente);
        const auto en = carregarLocalizacoes({QStringLiteral("en"), QString()});
        const auto textos = teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), QString()}));
        TesteRede teste(&ambiente.armazem());
        teste.definirOpcoes(opcoesRede());

        EstadoEcraTesteRede e;
        EscopoApp escopo({.testeRede = &teste, .localizacoes = textos.get()});
        e.definirEscopo(&escopo);
        // The stored result was asked for, once.
        QVERIFY(e.carregamentoPedido());
        // Checked right after definirEscopo, with no wait between, so a stored result has to be
        // available as soon as the page has its scope.
        QVERIFY(teste.carregado());
        QCOMPARE(e.valores().size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(primeiroValor(e.valores(), i).value(QStringLiteral("valor")).toString(), QStringLiteral("—"));
        }
        QCOMPARE(e.notas().size(), 1);
        QCOMPARE(primeiroValor(e.notas(), 0).value(QStringLiteral("texto")).toString(), en->aindaNaoMediuOTesteDemoraUns());
        QVERIFY(primeiroValor(e.notas(), 0).value(QStringLiteral("simples")).toBool());
        QCOMPARE(e.rotuloBotao(), en->medirAgora());
        QVERIFY(e.erro().isEmpty());

        // Running: the progress note and the measuring label; the button does nothing.
        QStringList progresso;
        // The handler runs on each change signal, which is the way to see texts that last only a
        // moment. A QCOMPARE failing in here leaves just the lambda, but the failure still counts
        // for the test.
        connect(&e, &EstadoEcraTesteRede::mudou, &e, [&] {
            if (e.aCorrer()) {
                progresso.append(primeiroValor(e.notas(), 0).value(QStringLiteral("texto")).toString());
                QCOMPARE(e.rotuloBotao(), en->aMedir());
            }
        });
        e.acionar();
        QVERIFY(e.aCorrer());
        // A second press during the run. If it started another test, the request count below would
        // not stay at 10.
        e.acionar();
        QTRY_VERIFY_WITH_TIMEOUT(!e.aCorrer(), 20000);
        // Five of the ten are the downloads that the progress counts from 1 to 5; the other five
        // are the requests without a body size to fetch.
        QCOMPARE(endpoint.servidor.pedidosPara(QStringLiteral("/__down")).size(), 10);
        QCOMPARE(progresso.first(), en->aMedir());
        QVERIFY(progresso.contains(en->aMedirALatencia()));
        QVERIFY(progresso.contains(en->aMedirODebito(1, 5)));
        QVERIFY(progresso.contains(en->aMedirODebito(5, 5)));

        // Done: the figures, the grade note, the date note, the repeat label.
        const ResultadoTesteRede r = *teste.resultado();
        QCOMPARE(primeiroValor(e.valores(), 0).value(QStringLiteral("valor")).toString(), en->formatarNumero(r.mbps, 1));
        QCOMPARE(primeiroValor(e.valores(), 0).value(QStringLiteral("unidade")).toString(), QStringLiteral("Mbps"));
        QCOMPARE(primeiroValor(e.valores(), 1).value(QStringLiteral("valor")).toString(), QString::number(*r.pingMs));
        QCOMPARE(primeiroValor(e.notas(), 0).value(QStringLiteral("prefixo")).toString(), r.qualidade);
        QCOMPARE(primeiroValor(e.notas(), 0).value(QStringLiteral("texto")).toString(), textoNotaRede(*en, r.nota));
        // The date is read from the last note and not by a fixed index, because the number of
        // warnings between the grade and the date depends on the measured latency and jitter.
        QCOMPARE(e.notas().last().toMap().value(QStringLiteral("texto")).toString(), en->medidoHojeAs(r.quando));
        QCOMPARE(e.rotuloBotao(), en->medirOutraVez());

        // A refused download: the error note first, the previous result still below it.
        endpoint.recusar = true;
        e.acionar();
        QTRY_VERIFY_WITH_TIMEOUT(!e.aCorrer(), 20000);
        QVERIFY(e.erro().contains(QStringLiteral("503")));
        // The same time stamp means that the failed run did not replace the stored result with a
        // partial one.
        QCOMPARE(teste.resultado()->quando, r.quando);
        QCOMPARE(primeiroValor(e.valores(), 0).value(QStringLiteral("valor")).toString(), en->formatarNumero(r.mbps, 1));
    }

    void notasDoResultado_data() {
        QTest::addColumn<int>("ping");
        QTest::addColumn<int>("jitter");
        QTest::addColumn<int>("diasAtras");
        QTest::addColumn<QStringList>("tipos");
        // The first type is the grade's note and the last is the date's; the warnings lie between.
        // The grade itself turns from "ok" to "aviso" as soon as there is a warning.
        QTest::newRow("sem alertas, hoje") << 20 << 5 << 0 << QStringList{"ok", "info"};
        QTest::newRow("dois alertas, ontem") << 121 << 41 << 1 << QStringList{"aviso", "aviso", "aviso", "info"};
        // The latency limit is exclusive: 120 ms gives no warning, 121 in the row above does. Only
        // the jitter warning is left here.
        QTest::newRow("instável") << 120 << 41 << 0 << QStringList{"aviso", "aviso", "info"};
    }
    void notasDoResultado() {
        QFETCH(int, ping);
        QFETCH(int, jitter);
        QFETCH(int, diasAtras);
        QFETCH(QStringList, tipos);
        AmbienteTeste ambiente;
        // A configured build: nothing is asked of the endpoint here.
        ambiente.definirVariavel("ZUNA_TESTE_VELOCIDADE_URL", "http://127.0.0.1:9");
        const QDateTime agora(QDate(2026, 3, 7), QTime(21, 30));
        // One hour before 21:30 is still the same day, so diasAtras = 0 gives 7 March at 20:30
        // ("today") and 1 gives 6 March at 20:30.
        const QDateTime quando = agora.addDays(-diasAtras).addSecs(-3600);
        // Goes into the store before the page exists, in the same JSON that a real result uses.
        // Mind the argument order: jitter comes before ping, then the speed, here 30 Mbps, which
        // gives the "4K" grade in every row.
        ambiente.armazem().gravarTexto(
            QString::fromLatin1(TesteRede::chave),
            QString::fromStdString(classificarVelocidade(jitter, ping, 30, quando).paraJson().dump()));
        const auto en = carregarLocalizacoes({QStringLiteral("en"), QString()});
        const auto textos = teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), QString()}));
        TesteRede teste(&ambiente.armazem());
        EstadoEcraTesteRede e;
        // Fixing the present moment makes the choice between "measured today" and a dated text
        // independent of the day on which the tests run.
        e.definirAgora(agora);
        EscopoApp escopo({.testeRede = &teste, .localizacoes = textos.get()});
        e.definirEscopo(&escopo);
        QStringList vistos;
        for (const QVariant &n : e.notas()) {
            vistos.append(n.toMap().value(QStringLiteral("tipo")).toString());
        }
        QCOMPARE(vistos, tipos);
        QCOMPARE(primeiroValor(e.notas(), 0).value(QStringLiteral("prefixo")).toString(), QStringLiteral("4K"));
        if (ping > 120) {
            QCOMPARE(primeiroValor(e.notas(), 1).value(QStringLiteral("texto")).toString(),
                     en->latenciaAltaOsCanaisDemoramAAbrir());
            QCOMPARE(primeiroValor(e.notas(), 2).value(QStringLiteral("texto")).toString(), en->ligacaoInstavelEOQueCausa());
        }
        const QString data = e.notas().last().toMap().value(QStringLiteral("texto")).toString();
        // Today's result shows its time alone; an older one shows date and time, and so the text
        // takes the same moment twice.
        QCOMPARE(data, diasAtras == 0 ? en->medidoHojeAs(quando) : en->medidoEmAs(quando, quando));
        QVERIFY(e.notas().last().toMap().value(QStringLiteral("simples")).toBool());
    }

    // The settings summary reads the stored result and follows new ones.
    void resumoDaRede() {
        AmbienteTeste ambiente;
        ambiente.armazem().gravarTexto(QString::fromLatin1(TesteRede::chave),
                                       QString::fromStdString(classificarVelocidade(3, 15, 87.6).paraJson().dump()));
        const auto textos = teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), QString()}));
        TesteRede teste(&ambiente.armazem());
        ResumosDefinicoes r;
        teste::darEscopo(r, {.localizacoes = textos.get()});
        // The store already holds 87.6 Mbps, but the summary has no speed test in its scope yet,
        // so it must say that nothing was measured.
        QCOMPARE(r.resumo(QStringLiteral("rede")), QStringLiteral("Not measured"));
        // Adding the service is what makes the stored result load; the summary then rounds 87.6 to
        // a whole 88.
        teste::acrescentarAoEscopo(r, [&teste](ServicosApp &s) { s.testeRede = &teste; });
        QVERIFY(teste.carregado());
        QCOMPARE(r.resumo(QStringLiteral("rede")), QStringLiteral("88 Mbps"));

        EndpointVelocidade endpoint(ambiente);
        teste.definirOpcoes(opcoesRede());
        // Run on the service directly, with no page involved: the summary must follow the
        // service's result and not a page's state. The expected text is built from the result,
        // since the speed on this machine varies.
        aguardar(teste.executar(), 30000);
        QVERIFY(!teste.erro());
        const AppLocalizations &ingles = textos->mensagens()->localizacoes();
        QCOMPARE(r.resumo(QStringLiteral("rede")), ingles.mbps(ingles.formatarNumero(teste.resultado()->mbps, 0)));
    }

    // --------------------------------------------------- the provider test page

    void semListaMostraOExemplo() {
        // ligar() is not called, so the catalogue has no source and the button offers the example
        // instead of a test.
        Programa p;
        EstadoEcraTesteFornecedor e;
        p.ligarEstado(e);
        const AppLocalizations &l = p.l();
        QVERIFY(!e.ligado());
        QCOMPARE(e.botao().value(QStringLiteral("rotulo")).toString(), l.verExemplo());
        QCOMPARE(e.botao().value(QStringLiteral("icone")).toString(), QStringLiteral("science"));
        QVERIFY(e.vista().isEmpty());
        QVERIFY(!e.mostrarEscolhaFonte());
        e.acionar();
        QVERIFY(e.simulado());
        QCOMPARE(e.vista(), QStringLiteral("resultado"));
        const QVariantMap r = e.resultado();
        QCOMPARE(r.value(QStringLiteral("pontuacao")).toInt(), 95);
        QCOMPARE(r.value(QStringLiteral("cor")).toString(), QStringLiteral("#5BD98A"));
        QCOMPARE(r.value(QStringLiteral("estrelas")).toString(), QStringLiteral("★★★★★"));
        QCOMPARE(r.value(QStringLiteral("criterios")).toList().size(), 6);
        QCOMPARE(r.value(QStringLiteral("criterios")).toList().first().toMap().value(QStringLiteral("texto")).toString(),
                 QStringLiteral("35.0/35"));
        QCOMPARE(r.value(QStringLiteral("criterios")).toList().first().toMap().value(QStringLiteral("rotulo")).toString(),
                 l.continuidadeTravamentos());
        const QVariantMap conselho = r.value(QStringLiteral("conselho")).toMap();
        QCOMPARE(conselho.value(QStringLiteral("prefixo")).toString(), l.tectoDoProvedorSemConsequencia());
        QCOMPARE(conselho.value(QStringLiteral("tipo")).toString(), QStringLiteral("ok"));
        const QVariantList valores = r.value(QStringLiteral("valores")).toList();
        // Eleven figures: no account limit in the example.
        QCOMPARE(valores.size(), 11);
        QCOMPARE(valores[3].toMap().value(QStringLiteral("valor")).toString(), QStringLiteral("17.5"));
        QCOMPARE(valores[10].toMap().value(QStringLiteral("rotulo")).toString(), QStringLiteral("API"));
        // The figures agree with one another: 32.8 MB in 15 s is 32.8 × 8 / 15 ≈ 17.5 Mbps, the
        // number that valores[3] shows.
        QVERIFY(r.value(QStringLiteral("rodape")).toString().contains(QStringLiteral("32.8 MB in 15 s")));
        QVERIFY(r.value(QStringLiteral("rodape")).toString().endsWith(QStringLiteral("example (demo data)")));
        const QVariantMap g = r.value(QStringLiteral("grafico")).toMap();
        QCOMPARE(g.value(QStringLiteral("amostras")).toList().size(), 60);
        QCOMPARE(g.value(QStringLiteral("debitoVideo")).toDouble(), 8.0);
        // The peak is worked out from the example's own samples, so changing their values does not
        // call for a new number here.
        QCOMPARE(g.value(QStringLiteral("legenda")).toString(),
                 QStringLiteral("max %1 Mbps  ·  - - video bitrate 8.0 Mbps")
                     .arg(l.formatarNumero(picoAmostras(amostrasDemonstracao()), 1)));
        // The example is not a test: nothing goes into the history.
        QCOMPARE(p.estado->historicoDiagnostico()->contagem(), 0);
    }

    void testeCompletoComProgressoEHistorico() {
        Programa p;
        PainelFalso painel(QStringLiteral("A"), umFilme(QStringLiteral("A")));
        // The film must have a prepared stream before the test asks for it; 8 << 20 is 8 MiB.
        painel.servirFilme(5000, PainelFalso::streamQueToca(8 << 20));
        p.ligar({fontePainel(QStringLiteral("a"), QStringLiteral("Painel A"), painel)});
        QVERIFY(p.estado->catalogo()->ligado());
        EstadoEcraTesteFornecedor e;
        e.definirOpcoes(opcoesFornecedor());
        p.ligarEstado(e);
        const AppLocalizations &l = p.l();
        // One source: no control; the test label and the note with its name.
        QVERIFY(!e.mostrarEscolhaFonte());
        QCOMPARE(e.nomeFonte(), QStringLiteral("Painel A"));
        QCOMPARE(e.botao().value(QStringLiteral("rotulo")).toString(), l.testar());
        QCOMPARE(e.vista(), QStringLiteral("nota"));
        QCOMPARE(e.notaFonte(), l.aindaNaoHaNenhumTesteA(QStringLiteral("Painel A")));
        QVERIFY(!e.historicoVista().value(QStringLiteral("mostrar")).toBool());

        QStringList fases;
        bool viuAmostras = false;
        // The page signals many times within one phase, so a text is added only when it differs
        // from the last one. The list then holds the order of the phases and not the number of
        // signals.
        connect(&e, &EstadoEcraTesteFornecedor::mudou, &e, [&] {
            if (e.vista() == QLatin1String("progresso")) {
                const QString fase = e.progresso().value(QStringLiteral("fase")).toString();
                if (fases.isEmpty() || fases.last() != fase) {
                    fases.append(fase);
                }
                // Once true it stays true: the samples are there for a part of the run only, and
                // the check comes after the end.
                viuAmostras = viuAmostras || e.progresso().value(QStringLiteral("temAmostras")).toBool();
                // While a test runs the only button is cancel.
                QCOMPARE(e.botao().value(QStringLiteral("rotulo")).toString(), l.cancelar());
            }
        });
        e.acionar();
        QVERIFY(e.aCorrer());
        QTRY_VERIFY_WITH_TIMEOUT(!e.aCorrer(), 15000);
        QCOMPARE(fases, (QStringList{l.aPreparar(), l.aMedirALatenciaDoPainel(), l.aMedirAEntregaDeVideo(),
                                     l.aVerSeOPainelDaMaisEmParalelo()}));
        QVERIFY(viuAmostras);
        QVERIFY2(e.erro().isEmpty(), qPrintable(e.erro()));
        QCOMPARE(e.vista(), QStringLiteral("resultado"));
        QVERIFY(!e.simulado());
        QCOMPARE(e.botao().value(QStringLiteral("rotulo")).toString(), l.repetirTeste());
        // The panel's limit of 2 shows as the twelfth figure.
        const QVariantList valores = e.resultado().value(QStringLiteral("valores")).toList();
        QCOMPARE(valores.size(), 12);
        QCOMPARE(valores.last().toMap().value(QStringLiteral("valor")).toString(), QStringLiteral("2"));
        // Recorded in the history: one chip of this source, no comparison yet.
        const auto entradas = p.estado->historicoDiagnostico()->entradas();
        QCOMPARE(entradas.size(), 1);
        // The history files a test under the source's name and not its id "a"; the page finds its
        // own entries again by that name.
        QCOMPARE(entradas.first().conta, QStringLiteral("Painel A"));
        QCOMPARE(entradas.first().pontuacao, e.resultadoAtual()->avaliacao.pontuacao);
        QVERIFY(!entradas.first().simulado);
        QVERIFY(e.historicoVista().value(QStringLiteral("mostrar")).toBool());
        QCOMPARE(e.historicoVista().value(QStringLiteral("testes")).toList().size(), 1);
        // A comparison needs entries of at least two sources, and so far one has been tested.
        QVERIFY(!e.historicoVista().value(QStringLiteral("mostrarComparacao")).toBool());
    }

    // Cancelling stops the test for real, shows nothing, and a new test
    // started at once can itself be cancelled and keeps its progress.
    void cancelarEDepoisTestarDeNovo() {
        Programa p;
        PainelFalso painel(QStringLiteral("A"), umFilme(QStringLiteral("A")));
        // A 64 MiB film together with the 30 s window keeps the delivery phase running for as long
        // as this test needs, so cancelling is what ends it.
        painel.servirFilme(5000, PainelFalso::streamQueToca(64 << 20, 16 * 1024, 20));
        p.ligar({fontePainel(QStringLiteral("a"), QStringLiteral("Painel A"), painel)});
        EstadoEcraTesteFornecedor e;
        e.definirOpcoes(opcoesFornecedor(std::chrono::seconds(30)));
        p.ligarEstado(e);
        const AppLocalizations &l = p.l();

        // Taken before the first test starts, so that the wait near the end has a count without
        // the tests' own tasks to return to.
        const int antes = tarefasEmCurso();
        e.acionar();
        // Samples prove that the film is really being read. Cancelling earlier could hit the
        // preparation, and the check for one open client would then prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(e.progresso().value(QStringLiteral("temAmostras")).toBool(), 20000);
        // A shared copy, because the page lets go of its token when it cancels, while the checks
        // still need to ask this one about its clients.
        const std::shared_ptr<CancelamentoTeste> primeiro = e.token();
        QCOMPARE(primeiro->clientesAbertos(), 1);
        e.acionar(); // cancel
        QVERIFY(primeiro->cancelado());
        // The cancelled mark is set during the press itself, but closing the connection needs the
        // event loop, so this is waited for and the mark above is not.
        QTRY_COMPARE(primeiro->clientesAbertos(), 0);
        QVERIFY(!e.aCorrer());
        QCOMPARE(e.vista(), QStringLiteral("nota"));
        QVERIFY(e.erro().isEmpty());
        QCOMPARE(e.botao().value(QStringLiteral("rotulo")).toString(), l.testar());

        // At once a new test: the old one's end must not take its token or progress.
        e.acionar();
        const std::shared_ptr<CancelamentoTeste> segundo = e.token();
        QVERIFY(segundo && segundo != primeiro);
        // The old test's end is not to touch the new one, and only a pause can show it does not.
        QTest::qWait(100);
        QCOMPARE(e.token(), segundo);
        QVERIFY(e.aCorrer());
        QCOMPARE(e.vista(), QStringLiteral("progresso"));
        QTRY_VERIFY_WITH_TIMEOUT(e.progresso().value(QStringLiteral("temAmostras")).toBool(), 20000);
        e.cancelar();
        QVERIFY(segundo->cancelado());
        QTRY_COMPARE(segundo->clientesAbertos(), 0);
        // No end is reported, once both tests' tasks have ended.
        teste::assentarTarefas(antes);
        // Neither test reported an end: no result, no error, no history entry.
        QVERIFY(!e.aCorrer());
        QVERIFY(!e.resultadoAtual());
        QVERIFY(e.erro().isEmpty());
        QCOMPARE(p.estado->historicoDiagnostico()->contagem(), 0);
        // Only the two delivery probes ever reached a film: no parallel phase ran.
        int filmes = 0;
        // Requests to the panel's API have other paths and are not counted. A parallel phase would
        // have opened further films and raised the number above one for each test.
        for (const auto &pedido : painel.servidor().pedidos()) {
            filmes += pedido.caminho().startsWith(QLatin1String("/movie/")) ? 1 : 0;
        }
        QCOMPARE(filmes, 2);
    }

    // The page closed mid-test: the test is cancelled and its outcome dropped.
    void paginaFechadaCancelaOTeste() {
        Programa p;
        PainelFalso painel(QStringLiteral("A"), umFilme(QStringLiteral("A")));
        painel.servirFilme(5000, PainelFalso::streamQueToca(64 << 20, 16 * 1024, 20));
        p.ligar({fontePainel(QStringLiteral("a"), QStringLiteral("Painel A"), painel)});
        std::shared_ptr<CancelamentoTeste> token;
        const int antes = tarefasEmCurso();
        {
            // The inner block ends the page's life while its test is still delivering, without a
            // call to cancelar(): the destruction alone has to cancel.
            EstadoEcraTesteFornecedor e;
            e.definirOpcoes(opcoesFornecedor(std::chrono::seconds(30)));
            p.ligarEstado(e);
            e.acionar();
            QTRY_VERIFY_WITH_TIMEOUT(e.progresso().value(QStringLiteral("temAmostras")).toBool(), 20000);
            // Copied out before the page goes, since afterwards the token is the only way to see
            // whether the test stopped and closed its client.
            token = e.token();
        }
        QVERIFY(token->cancelado());
        QTRY_COMPARE(token->clientesAbertos(), 0);
        // Nothing is recorded, once the cancelled test's task has ended.
        teste::assentarTarefas(antes);
        QCOMPARE(p.estado->historicoDiagnostico()->contagem(), 0);
    }

    void fontesSemXtreamNaoSeTestam() {
        Programa p;
        teste::ListaM3uFalsa lista(umFilme(QStringLiteral("M")));
        // Server, user and password are empty and the list's address takes their place. The
        // catalogue still counts as connected, so the button starts a test and the refusal must
        // come as an error text.
        p.ligar({Fonte{QStringLiteral("m"), QStringLiteral("Lista"), QString(), QString(), QString(), lista.endereco(), false}});
        QVERIFY(p.estado->catalogo()->ligado());
        EstadoEcraTesteFornecedor e;
        p.ligarEstado(e);
        e.acionar();
        // Read without waiting: the refusal happens during the press, before a test gets going.
        QCOMPARE(e.erro(), p.l().oTesteAoFornecedorSoFuncionaCom());
        QVERIFY(!e.aCorrer());
        // Any other source that cannot be tested has a text of its own.
        aguardar(e.testarFornecedor(QStringLiteral("desconhecida"), QStringLiteral("?")));
        QCOMPARE(e.erro(), p.l().estaFonteNaoPodeSerTestada());
        QVERIFY(p.l().estaFonteNaoPodeSerTestada() != p.l().oTesteAoFornecedorSoFuncionaCom());
    }

    void escolhaDaFonteEHistorico() {
        Programa p;
        PainelFalso a(QStringLiteral("A"), umFilme(QStringLiteral("A")));
        PainelFalso b(QStringLiteral("B"), umFilme(QStringLiteral("B")));
        p.ligar({fontePainel(QStringLiteral("a"), QStringLiteral("Painel A"), a),
                 fontePainel(QStringLiteral("b"), QStringLiteral("Painel B"), b)});
        HistoricoDiagnostico *historico = p.estado->historicoDiagnostico();
        // The load is waited for, so it is over before the entries below are added by hand.
        aguardar(historico->carregar());
        const QDateTime t0(QDate(2026, 3, 1), QTime(20, 0));
        // Entered from oldest to newest. Panel A gets four scores, 80, 79, 59 and 90, one more
        // than the page shows, so the oldest, 80, must drop out.
        historico->adicionar({QStringLiteral("Painel B"), t0, 55, false});
        historico->adicionar({QStringLiteral("Painel A"), t0.addDays(1), 80, false});
        historico->adicionar({QStringLiteral("Painel A"), t0.addDays(2), 79, false});
        historico->adicionar({QStringLiteral("Painel A"), t0.addDays(3), 59, false});
        historico->adicionar({QStringLiteral("Painel A"), t0.addDays(4), 90, false});
        EstadoEcraTesteFornecedor e;
        p.ligarEstado(e);
        QVERIFY(e.mostrarEscolhaFonte());
        QCOMPARE(e.opcoesFonte().size(), 2);
        QCOMPARE(e.idFonte(), QStringLiteral("a"));
        // This source's three newest, newest first, coloured by score.
        QVariantList testes = e.historicoVista().value(QStringLiteral("testes")).toList();
        QCOMPARE(testes.size(), 3);
        QVERIFY(e.historicoVista().value(QStringLiteral("mostrarTestes")).toBool());
        // Newest first the chips are 90, 59 and 79. 59 is just below the limit of 60 and red; 79
        // is just below 80 and amber.
        QCOMPARE(testes[0].toMap().value(QStringLiteral("pontuacao")).toInt(), 90);
        QCOMPARE(testes[1].toMap().value(QStringLiteral("cor")).toString(), QStringLiteral("#FF3B5C"));
        QCOMPARE(testes[2].toMap().value(QStringLiteral("cor")).toString(), QStringLiteral("#F5B301"));
        // Two sources compared, best first.
        QVERIFY(e.historicoVista().value(QStringLiteral("mostrarComparacao")).toBool());
        const QVariantList comparacao = e.historicoVista().value(QStringLiteral("comparacao")).toList();
        QCOMPARE(comparacao.size(), 2);
        QCOMPARE(comparacao[0].toMap().value(QStringLiteral("nome")).toString(), QStringLiteral("Painel A"));
        // The fraction is the score out of 100, so Panel B's 55 gives 0.55.
        QCOMPARE(comparacao[1].toMap().value(QStringLiteral("fracao")).toDouble(), 0.55);

        // Choosing the other source keeps the shown result and switches the chips.
        e.escolherFonte(QStringLiteral("b"));
        QCOMPARE(e.idFonte(), QStringLiteral("b"));
        testes = e.historicoVista().value(QStringLiteral("testes")).toList();
        QCOMPARE(testes.size(), 1);
        QCOMPARE(testes[0].toMap().value(QStringLiteral("pontuacao")).toInt(), 55);
        QCOMPARE(e.historicoVista().value(QStringLiteral("tituloFonte")).toString(),
                 p.l().historicoFonte(QStringLiteral("Painel B")));
        // A choice that is no longer a source falls back to the first.
        e.escolherFonte(QStringLiteral("zz"));
        // An id that matches no source is not kept as an empty choice, so the page still has a
        // source to test and to show the history of.
        QCOMPARE(e.idFonte(), QStringLiteral("a"));
    }

    void seccoesDoHistorico() {
        AmbienteTeste ambiente;
        HistoricoDiagnostico h(&ambiente.armazem());
        const QDateTime t0(QDate(2026, 3, 1), QTime(20, 0));
        h.adicionar({QStringLiteral("B"), t0, 70, false});
        for (int i = 1; i <= 3; ++i) {
            h.adicionar({QStringLiteral("A"), t0.addDays(i), 60 + i, false});
        }
        SeccoesHistorico s = seccoesHistorico(h, QStringLiteral("A"));
        QCOMPARE(s.daFonte.size(), 3);
        QCOMPARE(s.comparacao.size(), 2);
        QVERIFY(s.mostrar());
        // No test of this source and a single source compared: no sections at all.
        AmbienteTeste outro;
        // A second store, because in the first one the entries of A would give the page something
        // to show.
        HistoricoDiagnostico so(&outro.armazem());
        so.adicionar({QStringLiteral("B"), t0, 70, false});
        s = seccoesHistorico(so, QStringLiteral("A"));
        QVERIFY(s.daFonte.isEmpty());
        // Either part is enough to show the history: tests of this source, or two or more sources
        // to compare. Here there are no tests of A and B stands alone, so both are missing.
        QVERIFY(!s.mostrar());
        // Entries are written to the store in the background. Both histories are waited for before
        // the stores they point to are destroyed at the end of the test.
        aguardar(h.aguardarGravacoes());
        aguardar(so.aguardarGravacoes());
    }

    void coresEEstrelas() {
        // Both limits belong to the better colour: 80 is still green and 60 still amber, while 79
        // and 59 fall to the next one.
        QCOMPARE(corPontuacao(80), QStringLiteral("#5BD98A"));
        QCOMPARE(corPontuacao(79), QStringLiteral("#F5B301"));
        QCOMPARE(corPontuacao(60), QStringLiteral("#F5B301"));
        QCOMPARE(corPontuacao(59), QStringLiteral("#FF3B5C"));
        // The text has five characters whatever the score: filled stars first, then empty ones up
        // to five.
        QCOMPARE(textoEstrelas(4), QStringLiteral("★★★★☆"));
        QCOMPARE(textoEstrelas(1), QStringLiteral("★☆☆☆☆"));
        const auto en = carregarLocalizacoes({QStringLiteral("en"), QString()});
        // A key without a translation falls back to the label that the criterion carries. With a
        // known key such as "margem" the translation wins and the carried "x" is ignored.
        QCOMPARE(rotuloCriterio(*en, {QStringLiteral("outra"), QStringLiteral("Própria"), 5, 1}), QStringLiteral("Própria"));
        QCOMPARE(rotuloCriterio(*en, {QStringLiteral("margem"), QStringLiteral("x"), 25, 1}), en->margemDeEntrega());
    }
};

QTEST_MAIN(TesteEcrasTesteRede)
#include "teste_ecras_teste_rede.moc"

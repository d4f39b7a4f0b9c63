// Subtitle files as they come in the wild, the cue document's segments, and the
// subtitle clock driven by a stopwatch the test moves by hand.
#include "player/documento_legendas.h"
#include "player/relogio_legendas.h"

#include "aguardar.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace std::chrono_literals;

namespace {

// Each cue as "start-end text", times in ms, fragments in their diagnostic
// form joined by "|", line breaks written as "\n".
QStringList resumo(const DocumentoLegendas &documento) {
    // Flattening each cue to one string lets a single comparison cover times, text, styling and
    // the number of cues.
    QStringList linhas;
    for (const auto &fala : documento.falas()) {
        QStringList trechos;
        for (const auto &t : fala.trechos) {
            // Escaping the line break keeps each cue on one line, so expected rows can spell it as
            // a visible backslash and n.
            trechos.append(t.textoDiagnostico().replace(QLatin1Char('\n'), QLatin1String("\\n")));
        }
        linhas.append(QStringLiteral("%1-%2 %3")
                          .arg(std::chrono::duration_cast<std::chrono::milliseconds>(fala.inicio).count())
                          .arg(std::chrono::duration_cast<std::chrono::milliseconds>(fala.fim).count())
                          .arg(trechos.join(QLatin1Char('|'))));
    }
    return linhas;
}

// The line-ending and byte order mark rows are all derived from this text, so they must all read
// back as srtSimplesLido.
const QString srtSimples = QStringLiteral("1\n00:00:01,000 --> 00:00:02,500\nOlá\n\n2\n00:00:03,000 --> 00:00:04,000\nMundo\n");
const QStringList srtSimplesLido = {QStringLiteral("1000-2500 Olá"), QStringLiteral("3000-4000 Mundo")};

// Reports whatever the test's own variable holds, so time moves only when a test assigns to it.
// The pointer is not owned: the variable must outlive the clock, which is why each test declares
// agora before relogio.
class CronometroTeste : public Cronometro {
public:
    explicit CronometroTeste(DuracaoLegenda *agora) : agora_(agora) {}
    DuracaoLegenda decorrido() const override { return *agora_; }

private:
    DuracaoLegenda *agora_;
};

DocumentoLegendas documento(const QString &srt) {
    return lerDocumentoLegendasAgora(srt);
}

} // namespace

// The slots follow a subtitle from bytes to screen: decoding and parsing, lookup by time in the
// parsed document, then the clock that turns reported positions into active cues. Each clock test
// builds its own stopwatch and clock, so no state passes between slots.
class TesteLegendas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leFicheirosReais_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("esperado");
        const QByteArray utf8 = srtSimples.toUtf8();
        QTest::newRow("LF") << utf8 << srtSimplesLido;
        // The copy is needed because replace() changes the array in place and the other rows reuse
        // utf8.
        QTest::newRow("CRLF") << QByteArray(utf8).replace("\n", "\r\n") << srtSimplesLido;
        QTest::newRow("só CR") << QByteArray(utf8).replace("\n", "\r") << srtSimplesLido;
        QTest::newRow("BOM UTF-8") << QByteArray("\xEF\xBB\xBF") + utf8 << srtSimplesLido;
        // The mark touches the times line here, so leaving it in would spoil the first timestamp.
        // The literal is split because a hex escape would otherwise swallow the digits that follow
        // it.
        QTest::newRow("BOM antes da primeira linha de tempos")
            << QByteArray("\xEF\xBB\xBF" "00:00:01,000 --> 00:00:02,000\nA\n") << QStringList{"1000-2000 A"};
        // One stray byte in a UTF-8 file costs that byte only, not the rest of the file.
        QTest::newRow("UTF-8 com um byte solto")
            << QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\nOl\xC3\xA1 \xE9 \xE2\x80\x9C" "aspas\xE2\x80\x9D\r\n")
            << QStringList{QStringLiteral("1000-2000 Olá \uFFFD “aspas”")};
        QTest::newRow("sem números de fala")
            << QByteArray("00:00:01,000 --> 00:00:02,000\nA\n\n00:00:03,000 --> 00:00:04,000\nB\n")
            << QStringList{"1000-2000 A", "3000-4000 B"};
        // A number directly above a times line is the next cue's number, not the last text line of
        // the cue before.
        QTest::newRow("sem linhas em branco")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nA\n2\n00:00:03,000 --> 00:00:04,000\nB\n")
            << QStringList{"1000-2000 A", "3000-4000 B"};
        // Here 42 is followed by text and not by a times line, so it stays in the cue.
        QTest::newRow("número que fica no texto")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nA\n42\nB\n") << QStringList{"1000-2000 A\\n42\\nB"};
        // The fraction is read as decimals, not as a count of milliseconds: .5 is 500 ms and .05
        // is 50 ms.
        QTest::newRow("ponto e dois dígitos de ms")
            << QByteArray("00:00:01.5 --> 00:00:02.05\nX\n") << QStringList{"1500-2050 X"};
        // 1:02:03.004 is 3600000 + 120000 + 3004 = 3723004 ms; the two times of one line may use
        // different separators.
        QTest::newRow("horas longas") << QByteArray("1:02:03.004 --> 1:02:04,000\nX\n")
                                      << QStringList{"3723004-3724000 X"};
        // Minutes above 59 are not rejected: 75 minutes give 4500 s.
        QTest::newRow("minutos fora de gama") << QByteArray("00:75:00,000 --> 00:75:01,000\nX\n")
                                              << QStringList{"4500000-4501000 X"};
        QTest::newRow("coordenadas depois dos tempos")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000  X1:100 X2:600 Y1:10 Y2:50\nA\n")
            << QStringList{"1000-2000 A"};
        // The NOTE and STYLE blocks and the cue identifier leave no text behind, the hours may be
        // missing, and both the settings after the times and the voice tag are dropped.
        QTest::newRow("WebVTT com NOTE e definições")
            << QByteArray("WEBVTT - filme\n\nNOTE isto é um\ncomentário\n\nSTYLE\n::cue { color: red }\n\n"
                          "id-1\n00:01.000 --> 00:02.000 align:start position:10%\n<v Ana>Olá</v>\n")
            << QStringList{QStringLiteral("1000-2000 Olá")};
        // Four fraction digits in the start time lose the cue, but in the end time the surplus
        // digit is ignored like other trailing text, so 04,0009 reads as 4000 ms.
        QTest::newRow("quatro dígitos de fração")
            << QByteArray("00:00:01,0000 --> 00:00:02,000\nX\n\n00:00:03,000 --> 00:00:04,0009\nY\n")
            << QStringList{"3000-4000 Y"};
        // In the diagnostic form a slash marks italic and an asterisk bold; the fragment that
        // opens both is expected with the slash only. Font tags and the {\an8} code vanish without
        // splitting the text.
        QTest::newRow("marcas e maiúsculas")
            << QByteArray("00:00:01,000 --> 00:00:02,000\n<I>Hello</ i>\n\n"
                          "00:00:03,000 --> 00:00:04,000\n{\\i1\\b1}x\n\n"
                          "00:00:05,000 --> 00:00:06,000\n<font color=\"#ffff00\">a</font>\n\n"
                          "00:00:07,000 --> 00:00:08,000\nn<b>b</b>{\\an8}<i>i</i>\n")
            << QStringList{"1000-2000 /Hello", "3000-4000 /x", "5000-6000 a", "7000-8000 n|*b|/i"};
        // Entities are decoded once, so &amp;lt; becomes &lt; and not a bare bracket, and a
        // decoded <i> stays as text instead of turning into markup.
        QTest::newRow("entidades")
            << QByteArray("00:00:01,000 --> 00:00:02,000\na &amp;lt; b\n\n"
                          "00:00:03,000 --> 00:00:04,000\n&lt;i&gt;&nbsp;&quot;x&quot;&#39;&lrm;\n")
            << QStringList{"1000-2000 a &lt; b", "3000-4000 <i> \"x\"'"};
        // A line holding only markup disappears instead of leaving an empty line, and the blanks
        // around each line's text are trimmed.
        QTest::newRow("linha só de marcas")
            << QByteArray("00:00:01,000 --> 00:00:02,000\n<i> one </i>\n<b></b>\n two \n")
            << QStringList{"1000-2000 /one\\n|two"};
        // Cues that end when they start, or earlier, are dropped, and the valid cue after them is
        // still read.
        QTest::newRow("falas de duração zero")
            << QByteArray("00:00:05,000 --> 00:00:05,000\nZero\n\n00:00:07,000 --> 00:00:06,000\nAtrás\n\n"
                          "00:00:06,000 --> 00:00:07,000\nOk\n")
            << QStringList{"6000-7000 Ok"};
        // Three cues are lost for different reasons: no text, an hour count too large to
        // represent, and markup with nothing inside. None of them stops the reading.
        QTest::newRow("fala sem texto e tempo impossível")
            << QByteArray("00:00:01,000 --> 00:00:02,000\n\n99999999999999999999:00:00,000 --> 00:00:03,000\nX\n\n"
                          "00:00:04,000 --> 00:00:05,000\n<i></i>\n\n00:00:06,000 --> 00:00:07,000\nFica\n")
            << QStringList{"6000-7000 Fica"};
    }

    void leFicheirosReais() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, esperado);
        const DocumentoLegendas d = lerDocumentoLegendasAgora(descodificarLegendaUtf8(bytes));
        QCOMPARE(resumo(d), esperado);
    }

    // Malformed bytes become U+FFFD one by one; one leading mark goes, a second stays.
    void descodificaUtf8ComSubstituicao() {
        QCOMPARE(descodificarLegendaUtf8(QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx")), QStringLiteral("\uFEFFx"));
        QCOMPARE(descodificarLegendaUtf8(QByteArray("a\xFF" "b\xC3")), QStringLiteral("a\uFFFDb\uFFFD"));
        QCOMPARE(descodificarLegendaUtf8(QByteArray("\xC3\xA9")), QStringLiteral("é"));
    }

    void semFalasFalha_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("vazio") << QByteArray();
        QTest::newRow("só cabeçalho") << QByteArray("WEBVTT\n\n");
        // The length is given explicitly because the data starts with a NUL byte, where a plain C
        // string would already end.
        QTest::newRow("binário") << QByteArray("\x00\x01\x02\xFF\xFE\x89PNG\r\n\x1A\n", 12);
        // Two million digits without a line break must end in the same exception as the small
        // inputs.
        QTest::newRow("linha enorme sem quebra") << QByteArray(2'000'000, '9');
        QTest::newRow("tempos sem texto") << QByteArray("00:00:01,000 --> 00:00:02,000\n   \n");
    }

    void semFalasFalha() {
        QFETCH(QByteArray, bytes);
        const QString texto = descodificarLegendaUtf8(bytes);
        // The direct reader and the asynchronous one are both checked, since callers of either
        // rely on the same exception type.
        QVERIFY_THROWS_EXCEPTION(FormatoLegendaException, lerDocumentoLegendasAgora(texto));
        // The asynchronous call is caught by hand, not with the macro, so that its message can be
        // compared too.
        try {
            teste::aguardar(lerDocumentoLegendas(texto));
            QFAIL("a leitura num trabalhador devia falhar");
        } catch (const FormatoLegendaException &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("legenda sem falas (formato não suportado?)"));
        }
    }

    // Unlike a text without cues, this one does not throw: a cue with text was recognised, and
    // only its empty time span keeps it out of the document.
    void falasComDuracaoZeroDaoDocumentoVazio() {
        const auto d = documento(QStringLiteral("00:00:05,000 --> 00:00:05,000\nZero\n"));
        QVERIFY(d.fronteiras().isEmpty());
        QVERIFY(d.falasEm(5s).isEmpty());
        QCOMPARE(d.proximaFronteira(0s), std::nullopt);
    }

    void segmentosDeFalasSobrepostas() {
        const auto d = documento(QStringLiteral("00:00:01,000 --> 00:00:05,000\nPrimeira\n\n"
                                                "00:00:03,000 --> 00:00:04,000\nSegunda\n"));
        // Each start or end opens a segment: 1 s to 3 s shows the first cue, 3 s to 4 s both, 4 s
        // to 5 s the first again, and from 5 s on nothing.
        QCOMPARE(d.fronteiras(), (QList<DuracaoLegenda>{1s, 3s, 4s, 5s}));
        QCOMPARE(d.segmentos().last().size(), 0);
        // -1 means the time lies before the first boundary, where no segment exists yet.
        QCOMPARE(d.indiceEm(999ms), -1);
        QVERIFY(d.falasEm(0s).isEmpty());
        const auto juntas = d.falasEm(3500ms);
        QCOMPARE(juntas.size(), 2);
        QCOMPARE(juntas[0].texto(), QStringLiteral("Primeira"));
        QCOMPARE(juntas[1].texto(), QStringLiteral("Segunda"));
        // A boundary belongs to the segment it opens, so at exactly 4 s the second cue is already
        // gone.
        const auto depois = d.falasEm(4s);
        QCOMPARE(depois.size(), 1);
        QCOMPARE(depois[0].texto(), QStringLiteral("Primeira"));
        QVERIFY(d.falasEm(5s).isEmpty());
        QCOMPARE(d.proximaFronteira(3500ms), std::optional<DuracaoLegenda>(4s));
        // The next boundary is strictly later than the time asked, so the last one has no
        // successor.
        QCOMPARE(d.proximaFronteira(5s), std::nullopt);
    }

    void atrasoAdiaAsFalas() {
        DuracaoLegenda agora{0};
        RelogioLegendas relogio(std::make_unique<CronometroTeste>(&agora));
        relogio.carregar(documento(QStringLiteral("00:00:10,000 --> 00:00:12,000\nX\n")), 2s, QStringLiteral("rel"));
        // Reporting as paused pins the clock to the exact position, so only the delay decides what
        // is active.
        const auto ativasEm = [&](DuracaoLegenda posicao) {
            relogio.reportar(false, posicao, 1.0);
            return relogio.falasAtivas().size();
        };
        // With a delay of 2 s the cue at 10 s to 12 s shows from 12 s up to, but not including, 14
        // s; position 11 s corresponds to 9 s in the document.
        QCOMPARE(ativasEm(11s), 0);
        QCOMPARE(ativasEm(12s), 1);
        QCOMPARE(ativasEm(13999ms), 1);
        QCOMPARE(ativasEm(14s), 0);
        // The new delay replaces the old one: the cue now starts at 8 s. Added to the earlier 2 s
        // it would cancel out, and nothing would show there.
        relogio.definirAtraso(-2s);
        relogio.reportar(false, 8s, 1.0);
        QCOMPARE(relogio.falasAtivas().size(), 1);
    }

    void temporizadorAcordaNaFronteira_data() {
        QTest::addColumn<double>("taxa");
        QTest::addColumn<qint64>("esperaMs");
        // The wait is the 4 s to the cue divided by the rate, plus 1 ms: 4000 / 2 + 1 = 2001. A
        // rate of zero or below is counted as 1, which avoids dividing by zero or waiting a
        // negative time.
        QTest::newRow("taxa 2") << 2.0 << qint64(2001);
        QTest::newRow("taxa 1") << 1.0 << qint64(4001);
        QTest::newRow("taxa 0 conta como 1") << 0.0 << qint64(4001);
        QTest::newRow("taxa negativa conta como 1") << -1.5 << qint64(4001);
        QTest::newRow("taxa 0.5") << 0.5 << qint64(8001);
    }

    void temporizadorAcordaNaFronteira() {
        QFETCH(double, taxa);
        QFETCH(qint64, esperaMs);
        DuracaoLegenda agora{0};
        RelogioLegendas relogio(std::make_unique<CronometroTeste>(&agora));
        QSignalSpy mudancas(&relogio, &RelogioLegendas::falasAtivasMudaram);
        relogio.carregar(documento(QStringLiteral("00:00:04,000 --> 00:00:06,000\nX\n")), 0s, std::nullopt);
        relogio.reportar(true, 0s, taxa);
        QVERIFY(relogio.falasAtivas().isEmpty());
        // No signal is expected yet, because the set of active cues was empty before the report
        // and still is.
        QCOMPARE(mudancas.size(), 0);
        QVERIFY(relogio.temporizadorAtivo());
        QCOMPARE(relogio.esperaArmada(), std::optional<DuracaoLegenda>(std::chrono::milliseconds(esperaMs)));
        // The stopwatch reaches the wake-up: the cue is on and the next wake is at its end.
        agora = std::chrono::milliseconds(esperaMs);
        // The slot runs no event loop, so this call takes the place of the timer firing. At rate 2
        // the position is then 4002 ms, just past the cue's start.
        relogio.atualizar();
        QCOMPARE(relogio.falasAtivas().size(), 1);
        QCOMPARE(mudancas.size(), 1);
        QVERIFY(relogio.esperaArmada().has_value());
        // One millisecond before, nothing yet.
        agora = std::chrono::milliseconds(esperaMs - 2);
        relogio.atualizar();
        // Moving the stopwatch back hides the cue again, because the position is worked out from
        // the last report and not accumulated: at rate 2, 1999 ms give 3998 ms.
        QVERIFY(relogio.falasAtivas().isEmpty());
    }

    void pausadoSemTemporizadorEPosicaoParada() {
        DuracaoLegenda agora{0};
        RelogioLegendas relogio(std::make_unique<CronometroTeste>(&agora));
        relogio.carregar(documento(QStringLiteral("00:00:04,000 --> 00:00:06,000\nX\n")), 0s, std::nullopt);
        relogio.reportar(false, 5s, 1.0);
        QVERIFY(!relogio.temporizadorAtivo());
        agora = 10s;
        // While paused, the stopwatch running on to 10 s does not move the position.
        QCOMPARE(relogio.posicao(), DuracaoLegenda(5s));
        QCOMPARE(relogio.falasAtivas().size(), 1);
        // This report sets a new starting point at stopwatch 10 s, so at 12 s the position is 5 +
        // 2 × 1.5 = 8 s.
        relogio.reportar(true, 5s, 1.5);
        agora = 12s;
        QCOMPARE(relogio.posicao(), DuracaoLegenda(8s));
        // After the last boundary nothing shows and no timer stays armed.
        relogio.atualizar();
        QVERIFY(relogio.falasAtivas().isEmpty());
        QVERIFY(!relogio.temporizadorAtivo());
    }

    void limparLargaTudoENotificaSoNaMudanca() {
        DuracaoLegenda agora{0};
        RelogioLegendas relogio(std::make_unique<CronometroTeste>(&agora));
        QSignalSpy mudancas(&relogio, &RelogioLegendas::falasAtivasMudaram);
        relogio.carregar(documento(QStringLiteral("00:00:00,000 --> 00:00:06,000\nX\n")), 0s, QStringLiteral("R"));
        relogio.reportar(true, 1s, 1.0);
        relogio.reportar(true, 2s, 1.0);
        // The load and both reports together give one signal, since the same cue stays active from
        // 1 s to 2 s.
        QCOMPARE(mudancas.size(), 1);
        QCOMPARE(relogio.falasQml().size(), 1);
        QCOMPARE(relogio.rotulo(), std::optional<QString>(QStringLiteral("R")));
        relogio.limpar();
        // Clearing signals once because a visible cue disappears; the second clear below finds
        // nothing to remove and stays silent.
        QCOMPARE(mudancas.size(), 2);
        QVERIFY(!relogio.temDocumento());
        QVERIFY(!relogio.rotulo());
        QVERIFY(!relogio.temporizadorAtivo());
        relogio.limpar();
        QCOMPARE(mudancas.size(), 2);
    }

    void medidasDaCamada_data() {
        QTest::addColumn<double>("altura");
        QTest::addColumn<double>("fator");
        QTest::addColumn<double>("fonte");
        // 57.564 is 0.0533 of the height 1080. Four times that exceeds the upper limit of 96, and
        // 180 × 0.0533 = 9.594 is raised to the lower limit of 12.
        QTest::newRow("1080") << 1080.0 << 1.0 << 57.564;
        QTest::newRow("fator 4 limitado") << 1080.0 << 4.0 << 96.0;
        QTest::newRow("180 alto") << 180.0 << 1.0 << 12.0;
    }

    void medidasDaCamada() {
        QFETCH(double, altura);
        QFETCH(double, fator);
        QFETCH(double, fonte);
        // The sizes are products of doubles, so they are compared with a tolerance. qFuzzyCompare
        // is relative and unsuited to zero, which none of the expected values is.
        QVERIFY(qFuzzyCompare(RelogioLegendas::tamanhoFonte(altura, fator), fonte));
        QVERIFY(qFuzzyCompare(RelogioLegendas::margemInferior(1000, 1.0), 880.0));
        // A negative second argument still gives a margin inside the 1000 high area, 80, not a
        // negative one.
        QVERIFY(qFuzzyCompare(RelogioLegendas::margemInferior(1000, -1.0), 80.0));
        QVERIFY(qFuzzyCompare(RelogioLegendas::contorno(57.564), 2.8782));
        // The outline is a twentieth of the font size but at least 1: 12 / 20 = 0.6 is raised to
        // 1.
        QVERIFY(qFuzzyCompare(RelogioLegendas::contorno(12), 1.0));
    }
};

// A QCoreApplication is enough here: the clock's timer can be armed and read without a window or
// display.
QTEST_GUILESS_MAIN(TesteLegendas)
#include "teste_legendas.moc"

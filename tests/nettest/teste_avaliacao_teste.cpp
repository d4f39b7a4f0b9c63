// The provider test's statistics, curves, rating, verdict and advice, the
// demonstration result, and the speed test's grading: pure computation.
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "nettest/avaliacao_teste.h"
#include "nettest/teste_fornecedor.h"
#include "nettest/teste_rede.h"

#include <QTest>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace zuna;

namespace {

// Samples every 250 ms from 250 ms on, all at `mbps`.
QList<AmostraDebito> constantes(int n, double mbps) {
    QList<AmostraDebito> a;
    for (int i = 1; i <= n; ++i) {
        // The long long factor makes the time a 64-bit value, and starting at i = 1 puts the first
        // sample at 250 ms, so n samples cover n / 4 seconds.
        a.append({i * 250LL, mbps});
    }
    return a;
}

// A run that started and played with a margin of 10 / 8 = 1.25. The connection count, the parallel
// throughput and the fault counters keep their defaults, so a test of the bottleneck has to set
// the first two itself.
MedicoesTeste medicoesBase() {
    MedicoesTeste m;
    m.arrancou = true;
    m.media = 10;
    m.debitoVideo = 8;
    m.menorBuffer = 3;
    m.latenciaApi = 100;
    m.arranqueVideo = 0.5;
    return m;
}

double criterio(const AvaliacaoTeste &a, const char *chave) {
    for (const auto &c : a.criterios) {
        if (c.chave == QLatin1String(chave)) {
            return c.pontos;
        }
    }
    // No expected score is negative, so a missing or renamed key fails the comparison instead of
    // passing as a zero.
    return -1;
}

} // namespace

// Follows the computation from raw samples to the words shown. Samples are timed in milliseconds
// and become steps through normalizarAmostras; the cut detection and the buffer simulation take
// those steps. MedicoesTeste gathers the figures, avaliar turns them into criteria, score and
// stars, and calcularVeredicto needs both that score and the same measurements. Most tests start
// from medicoesBase and change only the figures they are about.
class TesteAvaliacaoTeste : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arredondaMeiosParaLongeDoZero() {
        // 0.25 is exact in binary, so this is a true half: 2.5 tenths goes up to 3, and the
        // negative case goes down to -3.
        QCOMPARE(arredondarCasas(0.25), 0.3);
        QCOMPARE(arredondarCasas(-0.25), -0.3);
        QCOMPARE(arredondarCasas(1.005, 2), 1.0); // 1.005 is stored just below
        // NaN and infinity become 0, so neither can spread into a sum of points or a displayed
        // figure.
        QCOMPARE(arredondarCasas(std::nan("")), 0.0);
        QCOMPARE(arredondarCasas(INFINITY), 0.0);
    }

    void normalizaPassos() {
        // The third sample repeats the time 500, which would give a step of zero length; it is
        // still given 0.25 s.
        auto passos = normalizarAmostras({{250, 1}, {500, 1}, {500, 1}});
        QCOMPARE(passos.size(), std::size_t(3));
        for (const auto &p : passos) {
            QCOMPARE(p.segundos, 0.25);
        }
        // The gap from 250 to 8250 ms is 8 s but is capped at 5 s. The samples with NaN and with a
        // negative rate are dropped, which leaves two steps.
        passos = normalizarAmostras({{250, 1}, {8250, 2}, {8500, std::nan("")}, {8750, -1}});
        QCOMPARE(passos.size(), std::size_t(2));
        QCOMPARE(passos[1].segundos, 5.0);
    }

    void mediasPorSegundoEEstatisticas() {
        // Each step holds its length in seconds, its rate and its time in milliseconds. A
        // remainder of 0.6 s is long enough to count as a second of its own, while one of 0.4 s is
        // not.
        QCOMPARE(mediasPorSegundo({{0.6, 4, 600}}).size(), std::size_t(1));
        QCOMPARE(mediasPorSegundo({{0.4, 4, 400}}).size(), std::size_t(0));
        // With the only remainder dropped there is no second to average, and every figure is 0
        // instead of the result of a division by zero.
        const EstatisticasDebito e = calcularEstatisticasDebito({{0.4, 4, 400}});
        QCOMPARE(e.media, 0.0);
        QCOMPARE(e.pico, 0.0);
        QCOMPARE(e.segundos, 0.0);
        // A film delivered whole in under half a second: its delivery is its mean.
        QCOMPARE(mediasPorSegundo({{0.4, 4, 400}}, true), std::vector<double>{4.0});
        const EstatisticasDebito inteira = calcularEstatisticasDebito({{0.004, 800, 4}}, true);
        QCOMPARE(inteira.media, 800.0);
        QCOMPARE(inteira.pico, 800.0);
        // Only when nothing else came: a remainder after whole seconds is still dropped.
        QCOMPARE(mediasPorSegundo({{1.0, 4, 1000}, {0.2, 8, 1200}}, true).size(), std::size_t(1));
        // An empty list gives 0, and three values are too few to interpolate below, so the lowest
        // one, 1, is the answer whatever the input order.
        QCOMPARE(percentil5({}), 0.0);
        QCOMPARE(percentil5({5, 1, 3}), 1.0);
    }

    void cortes_data() {
        QTest::addColumn<int>("amostras");
        QTest::addColumn<double>("mbps");
        QTest::addColumn<int>("cortes");
        // Eight steps of 0.25 s make exactly 2 s, which is enough for a cut, while seven make 1.75
        // s. The limit on the rate includes 0.05, and at 0.06 even 5 s of it is no cut.
        QTest::newRow("oito a 0,05: 2 s") << 8 << 0.05 << 1;
        QTest::newRow("sete a 0,05") << 7 << 0.05 << 0;
        QTest::newRow("0,06 nunca conta") << 20 << 0.06 << 0;
    }
    void cortes() {
        QFETCH(int, amostras);
        QFETCH(double, mbps);
        QFETCH(int, cortes);
        QCOMPARE(detetarCortes(normalizarAmostras(constantes(amostras, mbps))), cortes);
        // A run closed by delivery counts the same as one still open at the end.
        QList<AmostraDebito> fechada = constantes(amostras, mbps);
        // One more sample at 10 Mbps follows 250 ms after the last slow one, ending the run
        // without lengthening it.
        fechada.append({(amostras + 1) * 250LL, 10});
        QCOMPARE(detetarCortes(normalizarAmostras(fechada)), cortes);
    }

    void debitoDoVideo_data() {
        QTest::addColumn<std::optional<double>>("filme");
        QTest::addColumn<double>("simulado");
        // The film's rate is held between 4 and 20 Mbps. A rate that is absent, zero or NaN is
        // treated as unknown and replaced by 8, not raised to 4.
        QTest::newRow("2,5 sobe a 4") << std::optional<double>(2.5) << 4.0;
        QTest::newRow("35 desce a 20") << std::optional<double>(35) << 20.0;
        QTest::newRow("ausente") << std::optional<double>() << 8.0;
        QTest::newRow("zero") << std::optional<double>(0) << 8.0;
        QTest::newRow("NaN") << std::optional<double>(std::nan("")) << 8.0;
        QTest::newRow("9") << std::optional<double>(9) << 9.0;
    }
    void debitoDoVideo() {
        QFETCH(std::optional<double>, filme);
        QFETCH(double, simulado);
        QCOMPARE(debitoVideoOuPadrao(filme), simulado);
    }

    void simulacaoDoBuffer() {
        // 2 Mbps for 10 s at 20 Mbps: 1 s of video, playback never starts.
        SimulacaoReproducao s = simularBuffer(normalizarAmostras(constantes(40, 2)), 20.0);
        QVERIFY(!s.arrancou);
        QCOMPARE(s.menorBuffer, 0.0);
        QCOMPARE(s.bemAbastecido, 0);
        // 32 Mbps for 1 s fills 4 s; then nothing for 5 s drains it: one stall.
        QList<AmostraDebito> a = constantes(4, 32);
        // These 20 samples are 5 s without delivery, longer than the 4 s of video held at most, so
        // the buffer must run dry.
        for (int i = 5; i <= 24; ++i) {
            a.append({i * 250LL, 0});
        }
        s = simularBuffer(normalizarAmostras(a), 8.0);
        QVERIFY(s.arrancou);
        // The buffer stays empty over several steps, yet one unbroken wait is one stall and not
        // one per step.
        QCOMPARE(s.travamentos, 1);
        QCOMPARE(s.menorBuffer, 0.0);
    }

    void curvas_data() {
        QTest::addColumn<int>("curva");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("valor");
        QTest::newRow("margem 1,1") << 0 << 1.1 << 0.225;
        QTest::newRow("latencia 2000") << 1 << 2000.0 << 0.0;
        QTest::newRow("arranque 0,1") << 2 << 0.1 << 1.0;
        QTest::newRow("latencia 80") << 1 << 80.0 << 1.0;
        QTest::newRow("margem NaN") << 0 << std::nan("") << 0.0;
        QTest::newRow("aproveitamento 0,7") << 3 << 0.7 << 0.6;
    }
    void curvas() {
        QFETCH(int, curva);
        QFETCH(double, x);
        QFETCH(double, valor);
        // The curva column is an index into this array, so its order must stay in line with the
        // numbers in the table.
        const Curva *c[] = {&curvas::margem(), &curvas::latencia(), &curvas::arranque(), &curvas::aproveitamento()};
        // An absolute tolerance also suits the rows that expect 0, where the relative comparison
        // of QCOMPARE would demand exact equality.
        QVERIFY(std::abs(interpolarCurva(*c[curva], x) - valor) < 1e-9);
    }

    // Connections 3 and mean 10 against the parallel throughput.
    void limiteEMultiligacao_data() {
        QTest::addColumn<double>("paralelo");
        QTest::addColumn<int>("limite");
        QTest::addColumn<double>("multiligacao");
        QTest::addColumn<double>("piso");
        // The bottleneck follows parallel over mean: 17 / 10 = 1.7 points to the provider, 1.4 to
        // nothing, 1.2 to the connection. Only the first earns all 7 points for the second
        // connection; the others get 7 × 0.7 = 4.9.
        QTest::newRow("17: fornecedor") << 17.0 << int(Bottleneck::provider) << 7.0 << 0.0;
        QTest::newRow("14: nenhum") << 14.0 << int(Bottleneck::none) << 4.9 << 0.0;
        // Where the user's own connection is the limit, the provider is not marked down for it in
        // full. The share used is 10 / 12 = 0.833, a third of the way from 0.8 to 0.9, which lifts
        // the floor to 0.8 + 0.333 × 0.2 = 0.867.
        QTest::newRow("12: ligação, piso 0,866…") << 12.0 << int(Bottleneck::connection) << 4.9 << (0.8 + (10.0 / 12 - 0.8) / 0.1 * 0.2);
        // The share here is 10 / 10.5 = 0.952, but the floor stops at 0.9, so that a poor playback
        // cannot score full marks through it.
        QTest::newRow("10,5: piso no tecto de 0,9") << 10.5 << int(Bottleneck::connection) << 4.9 << 0.9;
    }
    void limiteEMultiligacao() {
        QFETCH(double, paralelo);
        QFETCH(int, limite);
        QFETCH(double, multiligacao);
        QFETCH(double, piso);
        MedicoesTeste m = medicoesBase();
        m.ligacoes = 3;
        m.paralelo = paralelo;
        // Nothing played and no margin: continuity and margin are the floor alone.
        m.arrancou = false;
        // The margin becomes 10 / 20 = 0.5, which is the value looked up on the curve in the last
        // comparison.
        m.debitoVideo = 20;
        const AvaliacaoTeste a = m.avaliar();
        QCOMPARE(int(a.bottleneck), limite);
        QCOMPARE(criterio(a, "multiligacao"), multiligacao);
        // Continuity weighs 35 points and margin 25. The 12 Mbps row gives 0.867 × 35 = 30.3 and
        // 0.867 × 25 = 21.7 after rounding to one decimal.
        QCOMPARE(criterio(a, "continuidade"), arredondarCasas(piso * 35));
        QCOMPARE(criterio(a, "margem"), arredondarCasas(std::max(piso, interpolarCurva(curvas::margem(), 0.5)) * 25));
    }

    void umaLigacaoEMaximoDaConta_data() {
        QTest::addColumn<std::optional<int>>("maximo");
        QTest::addColumn<double>("pontos");
        // An account limited to one connection cannot show a second one, so it keeps 0.15 of the 7
        // points. When two are allowed, or the limit is unknown, the criterion gives nothing.
        QTest::newRow("conta de 1") << std::optional<int>(1) << arredondarCasas(0.15 * 7);
        QTest::newRow("conta de 2") << std::optional<int>(2) << 0.0;
        QTest::newRow("desconhecido") << std::optional<int>() << 0.0;
    }
    void umaLigacaoEMaximoDaConta() {
        QFETCH(std::optional<int>, maximo);
        QFETCH(double, pontos);
        MedicoesTeste m = medicoesBase();
        m.ligacoes = 1;
        // 30 against a mean of 10 would look like a provider limit, but with one connection there
        // was nothing parallel to compare, and the bottleneck stays unknown.
        m.paralelo = 30;
        m.maxLigacoes = maximo;
        const AvaliacaoTeste a = m.avaliar();
        QCOMPARE(int(a.bottleneck), int(Bottleneck::unknown));
        QCOMPARE(criterio(a, "multiligacao"), pontos);
    }

    void estrelasDaPontuacao() {
        // Everything perfect but the second connection: 93.
        MedicoesTeste m = medicoesBase();
        // The margin rises to 30 / 8 = 3.75. No parallel measurement is set, so the 7 points of
        // the second connection are the ones missing from 100.
        m.media = 30;
        m.arranqueVideo = 0.3;
        m.latenciaApi = 80;
        AvaliacaoTeste a = m.avaliar();
        QCOMPARE(a.pontuacao, 93);
        QCOMPARE(a.estrelas, 5);
        m.falhas = 1; // 15 → 6.8: 84.8
        a = m.avaliar();
        // 84.8 is shown as 85, which earns four stars, while the 93 above earned five.
        QCOMPARE(a.pontuacao, 85);
        QCOMPARE(a.estrelas, 4);
        QCOMPARE(a.criterios.size(), 6);
        // The criteria are read by position here, so their order is part of what is checked, along
        // with weight and label.
        QCOMPARE(a.criterios[0].chave, QStringLiteral("continuidade"));
        QCOMPARE(a.criterios[0].peso, 35);
        QCOMPARE(a.criterios[5].rotulo, QStringLiteral("Segunda ligação"));
    }

    void veredicto_data() {
        QTest::addColumn<int>("pontuacao");
        QTest::addColumn<bool>("arrancou");
        QTest::addColumn<int>("travamentos");
        QTest::addColumn<int>("cortes");
        QTest::addColumn<double>("p5");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("faixa");
        QTest::addColumn<QString>("nivel");
        // A playback that never started decides the verdict alone: neither the score of 90 nor a
        // p5 of 30 improves it.
        QTest::newRow("não arrancou") << 90 << false << 0 << 0 << 30.0 << int(TipoVeredicto::naoArrancou)
                                      << int(FaixaNota::mau) << QString();
        // With stalls, the band still depends on the score: 59 is mau and 60 is already aceitavel.
        QTest::newRow("59 com 2 travamentos") << 59 << true << 2 << 0 << 30.0 << int(TipoVeredicto::travamentos)
                                              << int(FaixaNota::mau) << QString();
        QTest::newRow("60 com 2 travamentos") << 60 << true << 2 << 0 << 30.0 << int(TipoVeredicto::travamentos)
                                              << int(FaixaNota::aceitavel) << QString();
        QTest::newRow("cortes") << 85 << true << 0 << 1 << 30.0 << int(TipoVeredicto::cortes) << int(FaixaNota::bom)
                                << QString();
        QTest::newRow("p5 4,9: SD") << 75 << true << 0 << 0 << 4.9 << int(TipoVeredicto::aguenta)
                                    << int(FaixaNota::razoavel) << QStringLiteral("SD");
        // Below 2 Mbps the verdict is insuficiente and the band mau, although a score of 75 gives
        // razoavel in the row before.
        QTest::newRow("p5 1,9: insuficiente") << 75 << true << 0 << 0 << 1.9 << int(TipoVeredicto::insuficiente)
                                              << int(FaixaNota::mau) << QStringLiteral("insuficiente");
        // The level comes from p5, the rate held in nearly all seconds, and not from the mean. The
        // rows sit on the lower bounds 25, 12 and 5, which belong to the higher level; 4.9 already
        // falls to SD.
        QTest::newRow("p5 25: 4K") << 95 << true << 0 << 0 << 25.0 << int(TipoVeredicto::aguenta)
                                   << int(FaixaNota::excelente) << QStringLiteral("4K");
        QTest::newRow("p5 12: 1080p, 65 fraco") << 65 << true << 0 << 0 << 12.0 << int(TipoVeredicto::aguenta)
                                                << int(FaixaNota::fraco) << QStringLiteral("1080p");
        QTest::newRow("p5 5: 720p") << 80 << true << 0 << 0 << 5.0 << int(TipoVeredicto::aguenta)
                                    << int(FaixaNota::bom) << QStringLiteral("720p");
    }
    void veredicto() {
        QFETCH(int, pontuacao);
        QFETCH(bool, arrancou);
        QFETCH(int, travamentos);
        QFETCH(int, cortes);
        QFETCH(double, p5);
        QFETCH(int, tipo);
        QFETCH(int, faixa);
        QFETCH(QString, nivel);
        MedicoesTeste m = medicoesBase();
        m.arrancou = arrancou;
        m.travamentos = travamentos;
        m.cortes = cortes;
        m.p5 = p5;
        const Veredicto v = calcularVeredicto(pontuacao, m);
        QCOMPARE(int(v.tipo), tipo);
        QCOMPARE(int(v.faixa), faixa);
        QCOMPARE(v.nivel, nivel);
        if (travamentos > 0 || cortes > 0) {
            // No row has both stalls and cuts, so the larger of the two is the one the verdict
            // counts. An absent count turns into -1 and fails.
            QCOMPARE(v.contagem.value_or(-1), std::max(travamentos, cortes));
        }
    }

    void margemCurta() {
        MedicoesTeste m = medicoesBase();
        m.ligacoes = 3;
        m.media = 10;
        m.debitoVideo = 8;
        // The mean of 10 is under 8 × 1.5 = 12, but without a bottleneck the margin is not
        // reported as short.
        m.paralelo = 14; // none: never short
        QVERIFY(!m.margemCurta());
        m.paralelo = 17; // provider, 10 < 12
        QVERIFY(m.margemCurta());
        // The requirement falls to 6 × 1.5 = 9, which the mean of 10 covers even though the
        // provider is still the limit.
        m.debitoVideo = 6; // 10 ≥ 9
        QVERIFY(!m.margemCurta());
    }

    // The demonstration, figure by figure.
    void resultadoDeDemonstracao() {
        // A fixed time is passed in so that quando can be compared exactly at the end.
        const QDateTime agora(QDate(2026, 8, 14), QTime(21, 0));
        const ResultadoTesteFornecedor r = simularTesteFornecedor(agora);
        const MedicoesTeste &m = r.medicoes;
        QCOMPARE(r.amostras.size(), 60);
        // Sixty samples 250 ms apart end at 15 000 ms, which agrees with the 15 s measured below.
        QCOMPARE(r.amostras.last().ms, 15000);
        QCOMPARE(m.media, 17.5);
        QCOMPARE(m.pico, 19.2);
        QCOMPARE(m.p5, 16.0);
        QCOMPARE(m.segundosMedidos, 15.0);
        QCOMPARE(m.menorBuffer, 3.0);
        QCOMPARE(m.bemAbastecido, 100);
        QCOMPARE(m.travamentos, 0);
        QCOMPARE(m.cortes, 0);
        QCOMPARE(m.falhas, 0);
        QCOMPARE(m.debitoVideo, 8.0);
        QCOMPARE(m.paralelo.value_or(0), 52.0);
        QCOMPARE(m.ligacoes, 3);
        QVERIFY(!m.maxLigacoes);
        // 52 / 17.5 is about 3, far above the 1.7 that already points to the provider.
        QCOMPARE(int(r.avaliacao.bottleneck), int(Bottleneck::provider));
        // The points add up to 95.2, shown as 95. The order is that of the criteria, from
        // continuity to the second connection.
        const QList<double> pontos{35, 24, 15, 7.3, 6.9, 7};
        QCOMPARE(r.avaliacao.criterios.size(), pontos.size());
        for (qsizetype i = 0; i < pontos.size(); ++i) {
            QCOMPARE(r.avaliacao.criterios[i].pontos, pontos[i]);
        }
        QCOMPARE(r.avaliacao.pontuacao, 95);
        QCOMPARE(r.avaliacao.estrelas, 5);
        const Veredicto v = calcularVeredicto(r.avaliacao.pontuacao, m);
        QCOMPARE(int(v.tipo), int(TipoVeredicto::aguenta));
        // A p5 of 16 lies between 12 and 25, hence 1080p.
        QCOMPARE(v.nivel, QStringLiteral("1080p"));
        QCOMPARE(int(v.faixa), int(FaixaNota::excelente));
        // 17.5 Mbps for 15 s is 262.5 megabits; divided by 8 that is 32.8 megabytes.
        QCOMPARE(r.megabytes, 32.8);
        QCOMPARE(r.duracaoTeste, 15);
        QCOMPARE(r.quando, agora);
    }

    void textos() {
        // The language is fixed to English, so the expected sentences do not depend on the
        // system's settings.
        const auto en = carregarLocalizacoes({QStringLiteral("en"), {}});
        const ResultadoTesteFornecedor r = simularTesteFornecedor();
        QCOMPARE(textoVeredicto(*en, r.avaliacao.pontuacao, r.medicoes),
                 QStringLiteral("Excellent — handles 1080p without stalling"));
        // 17.5 is above 8 × 1.5 = 12, so the advice reports a reserve and not a limit, although
        // the bottleneck is the provider.
        QCOMPARE(textoConselho(*en, r.medicoes),
                 QStringLiteral("The panel gives ~17.5 Mbps per connection and has more in reserve (52.0 Mbps in "
                                "parallel). More than enough for this video's 8.0 Mbps."));
        MedicoesTeste m = r.medicoes;
        m.debitoVideo = 12; // 17.5 < 18: short
        QVERIFY(textoConselho(*en, m).startsWith(QStringLiteral("The panel limits each connection to ~17.5 Mbps")));
        QVERIFY(textoConselho(*en, m).contains(QStringLiteral("needs 12.0 Mbps")));
        // Only the stall count and the score passed in change; the evaluation is not run again,
        // since textoVeredicto works from these two arguments.
        m.travamentos = 2;
        QCOMPARE(textoVeredicto(*en, 59, m), QStringLiteral("Bad — 2 predicted stalls"));
    }

    // --- the speed test's grading --------------------------------------------------

    void notaDaVelocidade_data() {
        QTest::addColumn<double>("mbps");
        QTest::addColumn<QString>("qualidade");
        QTest::addColumn<int>("nota");
        // Each limit belongs to the better grade: 25, 12, 6 and 3 are the lowest rates of their
        // grades. The quality is 1080p from 6 up to just under 25, and the grade alone tells a
        // tight fit from one with room. NaN lands in the lowest grade.
        QTest::newRow("25,0") << 25.0 << QStringLiteral("4K") << int(NotaRede::chega4k);
        QTest::newRow("24,9") << 24.9 << QStringLiteral("1080p") << int(NotaRede::chega1080Folga);
        QTest::newRow("12") << 12.0 << QStringLiteral("1080p") << int(NotaRede::chega1080Folga);
        QTest::newRow("6,0") << 6.0 << QStringLiteral("1080p") << int(NotaRede::da1080Justo);
        QTest::newRow("3") << 3.0 << QStringLiteral("720p") << int(NotaRede::da720);
        QTest::newRow("2,9") << 2.9 << QStringLiteral("SD") << int(NotaRede::soSd);
        QTest::newRow("NaN") << std::nan("") << QStringLiteral("SD") << int(NotaRede::soSd);
    }
    void notaDaVelocidade() {
        QFETCH(double, mbps);
        QFETCH(QString, qualidade);
        QFETCH(int, nota);
        // Jitter comes before ping in this call. Both are absent here, and an unknown value raises
        // no alert.
        const ResultadoTesteRede r = classificarVelocidade(std::nullopt, std::nullopt, mbps);
        QCOMPARE(r.qualidade, qualidade);
        QCOMPARE(int(r.nota), nota);
        QVERIFY(r.alertas.isEmpty());
    }

    void alertasDaLigacao_data() {
        QTest::addColumn<std::optional<int>>("ping");
        QTest::addColumn<std::optional<int>>("jitter");
        QTest::addColumn<QList<AlertaLigacao>>("alertas");
        // Both limits are exclusive: 120 ms of ping and 40 ms of jitter are still fine, and one
        // more of either raises its alert.
        QTest::newRow("120 e 40") << std::optional<int>(120) << std::optional<int>(40) << QList<AlertaLigacao>{};
        QTest::newRow("121") << std::optional<int>(121) << std::optional<int>(40)
                             << QList<AlertaLigacao>{AlertaLigacao::latenciaAlta};
        QTest::newRow("41") << std::optional<int>(20) << std::optional<int>(41)
                            << QList<AlertaLigacao>{AlertaLigacao::instavel};
        QTest::newRow("ambos, latência primeiro") << std::optional<int>(200) << std::optional<int>(90)
                                                  << QList<AlertaLigacao>{AlertaLigacao::latenciaAlta,
                                                                          AlertaLigacao::instavel};
        QTest::newRow("ausentes") << std::optional<int>() << std::optional<int>() << QList<AlertaLigacao>{};
    }
    void alertasDaLigacao() {
        QFETCH(std::optional<int>, ping);
        QFETCH(std::optional<int>, jitter);
        QFETCH(QList<AlertaLigacao>, alertas);
        QCOMPARE(classificarVelocidade(jitter, ping, 50).alertas, alertas);
    }

    void pingEJitterDoExemplo() {
        // The ping is the median, 32, which the outlier 90 does not move. The jitter agrees with
        // the mean distance from it: (2 + 1 + 0 + 3 + 58) / 5 = 12.8, rounded to 13.
        QCOMPARE(pingEJitter({30, 31, 32, 35, 90}), std::make_pair(32, 13));
        QCOMPARE(pingEJitter({}), std::make_pair(0, 0));
    }

    void resultadoGuardadoRelido() {
        const auto r = ResultadoTesteRede::deJson(nlohmann::json::parse(
            R"({"qualidade":"SD","mbps":30,"pingMs":null,"jitterMs":50,"quando":"2026-12-17T21:30:00.000"})"));
        // The stored quality says SD, but 30 Mbps is graded anew as 4K. Quality, grade and alerts
        // follow from the figures, so a saved result takes on the current limits.
        QCOMPARE(r.qualidade, QStringLiteral("4K"));
        QCOMPARE(int(r.nota), int(NotaRede::chega4k));
        QCOMPARE(r.alertas, QList<AlertaLigacao>{AlertaLigacao::instavel});
        // A stored null means not measured and must stay absent; reading it as 0 would claim a
        // perfect ping.
        QVERIFY(!r.pingMs);
        QCOMPARE(r.quando, QDateTime(QDate(2026, 12, 17), QTime(21, 30)));
        const auto ida = classificarVelocidade(3, 18, 87.6, r.quando);
        // The result passes through real text, so number formatting and the date format are tested
        // along with the fields.
        const auto volta = ResultadoTesteRede::deJson(nlohmann::json::parse(ida.paraJson().dump()));
        QCOMPARE(volta.mbps, 87.6);
        QCOMPARE(volta.pingMs, std::optional<int>(18));
        QCOMPARE(volta.jitterMs, std::optional<int>(3));
        QCOMPARE(volta.quando, ida.quando);
        // Each of these breaks one thing: a rate given as text, a fractional ping, a date that is
        // no date, and a root that is not an object. Reading must throw instead of filling in a
        // default.
        for (const char *mau : {R"({"mbps":"30","quando":"2026-01-01T00:00:00"})",
                                R"({"mbps":30,"pingMs":1.5,"quando":"2026-01-01T00:00:00"})",
                                R"({"mbps":30,"quando":"ontem"})", R"([1])"}) {
            QVERIFY_THROWS_EXCEPTION(std::exception, ResultadoTesteRede::deJson(nlohmann::json::parse(mau)));
        }
    }

    // --- small helpers of the engine --------------------------------------------------

    void filmesEscolhidos_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("posicoes");
        QTest::newRow("nenhum") << 0 << QList<int>{};
        QTest::newRow("um") << 1 << QList<int>{0};
        QTest::newRow("dois") << 2 << QList<int>{0, 1};
        // The picks are the first, the one at n / 2 and the last. With two films n / 2 = 1 is also
        // the last, and with one all three are 0, so repeats are removed.
        QTest::newRow("dez") << 10 << QList<int>{0, 5, 9};
    }
    void filmesEscolhidos() {
        QFETCH(int, n);
        QFETCH(QList<int>, posicoes);
        QCOMPARE(posicoesFilmesTeste(n), posicoes);
    }

    void idDoFilme_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<std::optional<QString>>("id");
        // The id is the last part of the path without its extension, and it must be numeric;
        // otherwise there is none, as in the abc.mp4 row.
        QTest::newRow("mkv") << QStringLiteral("http://p:8080/movie/u/p/5001.mkv") << std::optional<QString>("5001");
        QTest::newRow("sem extensão") << QStringLiteral("http://p/movie/u/p/77") << std::optional<QString>("77");
        QTest::newRow("não numérico") << QStringLiteral("http://p/movie/u/p/abc.mp4") << std::optional<QString>();
    }
    void idDoFilme() {
        QFETCH(QString, url);
        QFETCH(std::optional<QString>, id);
        QCOMPARE(idDoUrlFilme(url), id);
    }

    void medianaEDebito() {
        QCOMPARE(calcularMediana({}), std::optional<double>());
        QCOMPARE(calcularMediana({3, 1, 2}), std::optional<double>(2));
        // With an even count the two middle values are averaged: 1, 2, 3, 4 gives (2 + 3) / 2. The
        // input does not need to be sorted.
        QCOMPARE(calcularMediana({4, 1, 2, 3}), std::optional<double>(2.5));
        // The size is in bytes and the length in seconds: 2.7e9 × 8 / 5400 is 4 million bits per
        // second.
        QCOMPARE(debitoDoFilme(2'700'000'000LL, 5400), std::optional<double>(4.0));
        QCOMPARE(debitoDoFilme(std::nullopt, 5400), std::optional<double>());
        SondaEntrega s;
        s.bytes = 1'000'000;
        s.duracao = std::chrono::milliseconds(800);
        // 8 million bits in 0.8 s is 10 Mbps. A duration of zero gives 0 below, not an infinite
        // rate.
        QCOMPARE(s.mbps(), 10.0);
        s.duracao = std::chrono::milliseconds(0);
        QCOMPARE(s.mbps(), 0.0);
    }
};

// No window or display is needed, so the tests run on a core application only.
QTEST_GUILESS_MAIN(TesteAvaliacaoTeste)
#include "teste_avaliacao_teste.moc"

/*
 * Turns the samples of a throughput probe into measurements, a score, a verdict and localised
 * texts. criarMedicoesTeste converts the samples into timed steps once and hands the same steps to
 * the statistics, the buffer simulation and the cut detection. Their rounded results land in
 * MedicoesTeste, and the scoring, the verdict and the advice work from those rounded figures
 * alone. The verdict also needs the score, so avaliar() has to run before it. The only lasting
 * state is the set of constant curves, each built on first use.
 */
#include "nettest/avaliacao_teste.h"

#include "l10n/app_localizations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace zuna {

nlohmann::json AmostraDebito::paraJson() const {
    return {{"ms", ms}, {"mbps", mbps}};
}

double arredondarCasas(double x, int casas) {
    if (!std::isfinite(x)) {
        return 0;
    }
    // With one place, 2.34 is scaled to 23.4, rounded to 23 and scaled back to 2.3.
    const double fator = std::pow(10.0, casas);
    // std::round takes halves away from zero.
    const double r = std::round(x * fator) / fator;
    // A very large finite x can overflow to infinity when scaled; that also ends as 0.
    return std::isfinite(r) ? r : 0;
}

// Gives each sample the time since the last accepted one as its duration: stamps of 250 and 500 ms
// make two steps of 0.25 s.
std::vector<PassoNormalizado> normalizarAmostras(const QList<AmostraDebito> &amostras) {
    std::vector<PassoNormalizado> passos;
    passos.reserve(static_cast<std::size_t>(amostras.size()));
    qint64 anterior = 0;
    for (const AmostraDebito &a : amostras) {
        // A dropped sample does not move `anterior`, so the next good one covers its time as well.
        // With 250, 500 (NaN) and 750 ms, the second step lasts 0.5 s.
        if (std::isnan(a.mbps) || a.mbps < 0) {
            continue;
        }
        // A stamp that repeats or runs backwards would give a zero or negative duration; it counts
        // as one 250 ms sample instead.
        double segundos = a.ms > anterior ? static_cast<double>(a.ms - anterior) / 1000.0 : 0.25;
        // A long gap weighs at most 5 s, so a single sample cannot dominate the means.
        segundos = std::min(segundos, 5.0);
        passos.push_back({segundos, a.mbps, a.ms});
        anterior = std::max(anterior, a.ms);
    }
    return passos;
}

// Collects steps until they cover at least one second, then stores their time-weighted mean. Four
// steps of 0.25 s at 34, 34, 1 and 1 Mbps give one mean of 17.5. A 5 s step also gives just one
// mean.
std::vector<double> mediasPorSegundo(const std::vector<PassoNormalizado> &passos, bool inteira) {
    std::vector<double> medias;
    double segundos = 0;
    double volume = 0;
    for (const PassoNormalizado &p : passos) {
        segundos += p.segundos;
        volume += p.mbps * p.segundos;
        if (segundos >= 1) {
            medias.push_back(volume / segundos);
            segundos = 0;
            volume = 0;
        }
    }
    // A remainder of half a second or more counts as a second. A shorter one counts only for a
    // whole delivery that has no mean yet, such as a film that arrived in 0.25 s.
    if (segundos >= 0.5 || (inteira && medias.empty() && segundos > 0)) {
        medias.push_back(volume / segundos);
    }
    return medias;
}

// Takes its own copy because sorting changes the order.
double percentil5(std::vector<double> valores) {
    if (valores.empty()) {
        return 0;
    }
    std::sort(valores.begin(), valores.end());
    const auto n = static_cast<qint64>(valores.size());
    // Picks the nearest rank without interpolating: 15 values give round(0.7) = 1, the second
    // lowest, and 10 values give round(0.45) = 0, the lowest.
    const auto i = std::clamp<qint64>(std::llround(static_cast<double>(n - 1) * 0.05), 0, n - 1);
    return valores[static_cast<std::size_t>(i)];
}

EstatisticasDebito calcularEstatisticasDebito(const std::vector<PassoNormalizado> &passos, bool inteira) {
    const std::vector<double> medias = mediasPorSegundo(passos, inteira);
    // Steps can exist without means, for instance a single 0.25 s step of an unfinished delivery.
    // Leaving here keeps max_element below from being read on an empty list.
    if (passos.empty() || medias.empty()) {
        return {};
    }
    double segundos = 0;
    double volume = 0;
    for (const PassoNormalizado &p : passos) {
        segundos += p.segundos;
        volume += p.mbps * p.segundos;
    }
    EstatisticasDebito e;
    // The mean covers all the measured time, including a remainder that mediasPorSegundo dropped,
    // while the peak and p5 come from the per-second means.
    e.media = arredondarCasas(segundos > 0 ? volume / segundos : 0);
    e.pico = arredondarCasas(*std::max_element(medias.cbegin(), medias.cend()));
    e.p5 = arredondarCasas(percentil5(medias));
    e.segundos = arredondarCasas(segundos);
    return e;
}

int detetarCortes(const std::vector<PassoNormalizado> &passos) {
    int cortes = 0;
    double corrida = 0;
    for (const PassoNormalizado &p : passos) {
        // Up to 0.05 Mbps counts as stopped. Eight such steps of 0.25 s reach 2 s and make one
        // cut, however much longer the run lasts.
        if (p.mbps <= 0.05) {
            corrida += p.segundos;
        } else {
            if (corrida >= 2) {
                ++cortes;
            }
            corrida = 0;
        }
    }
    // A run that lasts to the end meets no delivering step to close it, so it is counted here.
    if (corrida >= 2) {
        ++cortes;
    }
    return cortes;
}

double debitoVideoOuPadrao(std::optional<double> mbps) {
    if (!mbps || std::isnan(*mbps) || *mbps <= 0) {
        return 8;
    }
    // The lower limit also keeps the result from being zero, since simularBuffer divides by it.
    return std::clamp(*mbps, 4.0, 20.0);
}

// Plays the delivery back step by step, with `buffer` held in seconds of video, not in megabits.
SimulacaoReproducao simularBuffer(const std::vector<PassoNormalizado> &passos, std::optional<double> debitoVideo) {
    const double b = debitoVideoOuPadrao(debitoVideo);
    double buffer = 0;
    bool aTocar = false;
    SimulacaoReproducao s;
    double menor = std::numeric_limits<double>::infinity();
    double tempoATocar = 0;
    double tempoBemAbastecido = 0;
    for (const PassoNormalizado &p : passos) {
        // At a bitrate of 8, a 0.25 s step at 16 Mbps adds 0.5 s of video.
        buffer += p.mbps * p.segundos / b;
        // Three seconds are needed for the first start and again after each stall. The step that
        // reaches them also plays, so its own duration is taken off at once.
        if (!aTocar && buffer >= 3) {
            s.arrancou = true;
            aTocar = true;
        }
        if (aTocar) {
            buffer -= p.segundos;
            if (buffer > 0) {
                menor = std::min(menor, buffer);
                if (buffer >= 2) {
                    tempoBemAbastecido += p.segundos;
                }
            } else {
                // A stall stops playback until the buffer has refilled. The shortfall is dropped
                // rather than carried over, and the lowest level stays at 0 from then on.
                ++s.travamentos;
                aTocar = false;
                menor = 0;
                buffer = 0;
            }
            // The step that stalls still counts as playing time, which lowers the well-supplied
            // share; the steps spent refilling do not count.
            tempoATocar += p.segundos;
        }
    }
    // Still infinite means that playback never started.
    s.menorBuffer = std::isinf(menor) ? 0 : arredondarCasas(menor);
    s.bemAbastecido = tempoATocar > 0 ? static_cast<int>(std::lround(tempoBemAbastecido / tempoATocar * 100)) : 0;
    return s;
}

// The points must be in rising order of x. Outside them the nearest end value holds, with no
// extrapolation.
double interpolarCurva(const Curva &pontos, double x) {
    if (std::isnan(x) || pontos.empty()) {
        return 0;
    }
    if (x <= pontos.front().first) {
        return pontos.front().second;
    }
    if (x >= pontos.back().first) {
        return pontos.back().second;
    }
    for (std::size_t i = 1; i < pontos.size(); ++i) {
        if (pontos[i].first >= x) {
            const auto [x0, v0] = pontos[i - 1];
            const auto [x1, v1] = pontos[i];
            // On the margem curve, x = 1.35 lies halfway between 1.2 and 1.5, so the result is
            // 0.45 + 0.5 × 0.3 = 0.6. The earlier point was below x, so the divisor cannot be
            // zero.
            return v0 + (x - x0) / (x1 - x0) * (v1 - v0);
        }
    }
    return pontos.back().second;
}

namespace curvas {
// Each pair is a measured value and its mark from 0 to 1: one stall gives 0.45, four or more give
// 0.
const Curva &travamentos() {
    static const Curva c{{0, 1}, {1, 0.45}, {2, 0.2}, {4, 0}};
    return c;
}
const Curva &folga() {
    static const Curva c{{0, 0}, {1, 0.45}, {2, 0.85}, {2.5, 1}};
    return c;
}
// Read with the mean divided by the video's bitrate: a delivery that just equals the bitrate earns
// 0, and three times as much earns the full mark.
const Curva &margem() {
    static const Curva c{{1, 0}, {1.2, 0.45}, {1.5, 0.75}, {2, 0.95}, {3, 1}};
    return c;
}
// Read with the share of the parallel rate that a single connection reached.
const Curva &aproveitamento() {
    static const Curva c{{0.4, 0}, {0.6, 0.4}, {0.8, 0.8}, {0.9, 1}};
    return c;
}
const Curva &falhas() {
    static const Curva c{{0, 1}, {1, 0.45}, {2, 0.2}, {4, 0.05}, {6, 0}};
    return c;
}
const Curva &arranque() {
    static const Curva c{{0.3, 1}, {0.8, 0.9}, {1.5, 0.7}, {3, 0.4}, {6, 0}};
    return c;
}
const Curva &latencia() {
    static const Curva c{{80, 1}, {150, 0.9}, {300, 0.7}, {600, 0.4}, {1200, 0}};
    return c;
}
} // namespace curvas

MedicoesTeste criarMedicoesTeste(std::optional<double> debitoFilme, int ligacoes, const QList<AmostraDebito> &amostras,
                                 double paralelo, double latenciaApi, double arranqueSegundos,
                                 std::optional<int> maxLigacoes, int falhas, bool entregaInteira) {
    // simularBuffer applies the same default and limits again, which leaves a value already
    // between 4 and 20 unchanged.
    const double b = debitoVideoOuPadrao(debitoFilme);
    const std::vector<PassoNormalizado> passos = normalizarAmostras(amostras);
    const EstatisticasDebito e = calcularEstatisticasDebito(passos, entregaInteira);
    const SimulacaoReproducao s = simularBuffer(passos, b);
    const int cortes = detetarCortes(passos);
    MedicoesTeste m;
    m.latenciaApi = arredondarCasas(latenciaApi, 0);
    m.arranqueVideo = arredondarCasas(arranqueSegundos, 2);
    m.media = e.media;
    m.pico = e.pico;
    m.p5 = e.p5;
    m.segundosMedidos = e.segundos;
    m.debitoVideo = arredondarCasas(b);
    m.arrancou = s.arrancou;
    m.travamentos = s.travamentos;
    m.menorBuffer = s.menorBuffer;
    m.bemAbastecido = s.bemAbastecido;
    m.cortes = cortes;
    // Detected cuts are added to the failures passed in, so they lower the "falhas" criterion,
    // while m.cortes keeps them apart for the verdict.
    m.falhas = falhas + cortes;
    // Without a positive parallel rate the optional stays empty, and its readers then take it as
    // 0.
    if (paralelo > 0) {
        m.paralelo = arredondarCasas(paralelo);
    }
    m.ligacoes = ligacoes;
    m.maxLigacoes = maxLigacoes;
    return m;
}

// Compares the parallel rate with that of one connection. With a mean of 30 Mbps, more than 48 in
// parallel gives provider, more than 37.5 gives none, and anything lower gives connection. Without
// several connections and two positive rates the answer is unknown.
Bottleneck MedicoesTeste::bottleneck() const {
    const double par = paralelo.value_or(0);
    if (ligacoes > 1 && par > 0 && media > 0) {
        if (par > 1.6 * media) {
            return Bottleneck::provider;
        }
        if (par > 1.25 * media) {
            return Bottleneck::none;
        }
        return Bottleneck::connection;
    }
    return Bottleneck::unknown;
}

bool MedicoesTeste::margemCurta() const {
    if (bottleneck() == Bottleneck::none) {
        return false;
    }
    return media < 1.5 * debitoVideo;
}

AvaliacaoTeste MedicoesTeste::avaliar() const {
    const double par = paralelo.value_or(0);
    AvaliacaoTeste a;
    a.bottleneck = bottleneck();
    // A floor for the first two criteria when the connection is the limit. In that case the
    // parallel rate is at most 1.25 times the mean, so the share is at least 0.8 and the floor
    // falls between 0.8 and 0.9.
    const double piso =
        a.bottleneck == Bottleneck::connection ? std::min(interpolarCurva(curvas::aproveitamento(), media / par), 0.9) : 0;

    // A video that never started gets only the floor. One stall with an empty buffer gives 0.7 ×
    // 0.45 + 0.3 × 0 = 0.315, unless the floor is higher.
    const double continuidade =
        arrancou ? std::max(0.7 * interpolarCurva(curvas::travamentos(), travamentos) +
                                0.3 * interpolarCurva(curvas::folga(), menorBuffer),
                            piso)
                 : piso;
    const double margem = std::max(interpolarCurva(curvas::margem(), debitoVideo != 0 ? media / debitoVideo : 0), piso);
    double multiligacao = 0;
    if (ligacoes > 1) {
        multiligacao = par > 1.6 * media ? 1 : 0.7;
    } else if (maxLigacoes && *maxLigacoes <= 1) {
        // A provider known to allow a single connection gets a small mark; with one connection
        // tried and no such limit known, the mark stays 0.
        multiligacao = 0.15;
    }

    // The weights add up to 100 and the marks run from 0 to 1, so the sum is already a score out
    // of 100. Changing one weight means adjusting another.
    const struct {
        const char *chave;
        const char *rotulo;
        int peso;
        double nota;
    } tabela[] = {
        {"continuidade", "Continuidade (travamentos)", 35, continuidade},
        {"margem", "Margem de entrega", 25, margem},
        {"falhas", "Cortes e falhas", 15, interpolarCurva(curvas::falhas(), falhas)},
        {"arranque", "Arranque do vídeo", 10, interpolarCurva(curvas::arranque(), arranqueVideo)},
        {"latencia", "Latência da API", 8, interpolarCurva(curvas::latencia(), latenciaApi)},
        {"multiligacao", "Segunda ligação", 7, multiligacao},
    };
    double soma = 0;
    for (const auto &c : tabela) {
        const double produto = c.nota * c.peso;
        // Each criterion is rounded before it is added, so the score agrees with the points
        // listed: 0.315 × 35 = 11.025 counts as 11.0.
        const double pontos = std::isfinite(produto) ? arredondarCasas(produto) : 0;
        soma += pontos;
        a.criterios.append({QString::fromLatin1(c.chave), QString::fromUtf8(c.rotulo), c.peso, pontos});
    }
    a.pontuacao = static_cast<int>(std::clamp<long>(std::lround(soma), 0, 100));
    a.estrelas = a.pontuacao >= 90 ? 5 : a.pontuacao >= 80 ? 4 : a.pontuacao >= 70 ? 3 : a.pontuacao >= 60 ? 2 : 1;
    return a;
}

// Uses the same thresholds as the stars. It does not return aceitavel, which only
// calcularVeredicto gives, for stalls.
FaixaNota faixaDaNota(int pontuacao) {
    if (pontuacao >= 90) {
        return FaixaNota::excelente;
    }
    if (pontuacao >= 80) {
        return FaixaNota::bom;
    }
    if (pontuacao >= 70) {
        return FaixaNota::razoavel;
    }
    if (pontuacao >= 60) {
        return FaixaNota::fraco;
    }
    return FaixaNota::mau;
}

// The first problem found decides, from the gravest down: no start, stalls, cuts, and only then
// the quality level.
Veredicto calcularVeredicto(int pontuacao, const MedicoesTeste &m) {
    if (!m.arrancou) {
        return {FaixaNota::mau, std::nullopt, QString(), TipoVeredicto::naoArrancou};
    }
    if (m.travamentos > 0) {
        // With stalls a good score does not lift the band: 85 points and one stall still give
        // aceitavel.
        return {pontuacao < 60 ? FaixaNota::mau : FaixaNota::aceitavel, m.travamentos, QString(),
                TipoVeredicto::travamentos};
    }
    if (m.cortes > 0) {
        return {faixaDaNota(pontuacao), m.cortes, QString(), TipoVeredicto::cortes};
    }
    // The level rests on the slow seconds, not the mean: a p5 of 13 gives 1080p even when the mean
    // is 40.
    const double p = m.p5;
    const QString nivel = p >= 25   ? QStringLiteral("4K")
                          : p >= 12 ? QStringLiteral("1080p")
                          : p >= 5  ? QStringLiteral("720p")
                          : p >= 2  ? QStringLiteral("SD")
                                    : QStringLiteral("insuficiente");
    // Under 2 Mbps the band is mau whatever the score.
    if (nivel == QLatin1String("insuficiente")) {
        return {FaixaNota::mau, std::nullopt, nivel, TipoVeredicto::insuficiente};
    }
    return {faixaDaNota(pontuacao), std::nullopt, nivel, TipoVeredicto::aguenta};
}

QString textoFaixaNota(const AppLocalizations &l, FaixaNota faixa) {
    switch (faixa) {
    case FaixaNota::excelente: return l.excelente();
    case FaixaNota::bom: return l.bom();
    case FaixaNota::razoavel: return l.razoavel();
    case FaixaNota::aceitavel: return l.aceitavel();
    case FaixaNota::fraco: return l.fraco();
    case FaixaNota::mau: break;
    }
    return l.mau();
}

QString textoVeredicto(const AppLocalizations &l, int pontuacao, const MedicoesTeste &m) {
    const Veredicto v = calcularVeredicto(pontuacao, m);
    const QString faixa = textoFaixaNota(l, v.faixa);
    switch (v.tipo) {
    case TipoVeredicto::naoArrancou: return l.oVideoNemChegouAArrancar();
    case TipoVeredicto::insuficiente: return l.entregaAbaixoDoQueOVideoPrecisa();
    case TipoVeredicto::travamentos: return l.travamentosPrevistos(faixa, v.contagem.value_or(0));
    case TipoVeredicto::cortes: return l.cortesAbsorvidosPeloBuffer(faixa, v.contagem.value_or(0));
    case TipoVeredicto::aguenta: break;
    }
    // Only the aguenta verdict gets this far. Its band comes from faixaDaNota, so the default
    // branch stands for excelente and bom.
    switch (v.faixa) {
    case FaixaNota::razoavel: return l.aguentaSemTravarComPoucaFolga(faixa, v.nivel);
    case FaixaNota::fraco: return l.aguentaSemTravarAJusta(faixa, v.nivel);
    case FaixaNota::mau: return l.aguentaSemTravarATangente(faixa, v.nivel);
    default: return l.aguentaSemTravar(faixa, v.nivel);
    }
}

QString textoConselho(const AppLocalizations &l, const MedicoesTeste &m) {
    auto numero = [&l](double x) { return l.formatarNumero(x, 1); };
    const double par = m.paralelo.value_or(0);
    switch (m.bottleneck()) {
    case Bottleneck::unknown: return l.semSondaDeCapacidadeNesteTesteNao();
    case Bottleneck::none: return l.semTectoAparenteOProvedorEntregou();
    case Bottleneck::connection: return l.tectoDeMbpsMesmoComVariasLigacoes(numero(par));
    case Bottleneck::provider: break;
    }
    // Only the provider case is left here, so margemCurta() comes down to whether the mean is
    // under 1.5 times the video's bitrate.
    if (m.margemCurta()) {
        return l.oPainelLimitaCadaLigacaoAMbpsTendo(numero(m.media), numero(par), l.mbps(numero(m.debitoVideo)));
    }
    return l.oPainelDaMbpsPorLigacaoETemMaisEm(numero(m.media), numero(par), numero(m.debitoVideo));
}

QList<AmostraDebito> amostrasDemonstracao() {
    QList<AmostraDebito> amostras;
    quint64 a = 20260814;
    for (int j = 0; j < 60; ++j) {
        // A linear congruential generator kept to 31 bits. The fixed start value gives the same
        // samples on every run, and dividing by 2^31 puts u from 0 up to, but not including, 1.
        a = (a * 1103515245ULL + 12345ULL) & 0x7FFFFFFFULL;
        const double u = static_cast<double>(a) / 2147483648.0;
        // Out of every four samples, two lie between 30 and 38 Mbps and two stay under 1.5, so the
        // delivery comes in bursts of half a second.
        double mbps = (j & 3) <= 1 ? (u - 0.5) * 8 + 34 : u * 1.5;
        mbps = arredondarCasas(std::clamp(mbps, 0.0, 999.0), 2);
        // The stamps run from 250 to 15000 ms, which makes a 15 s probe.
        amostras.append({static_cast<qint64>(j + 1) * 250, mbps});
    }
    return amostras;
}

ResultadoTesteFornecedor simularTesteFornecedor(const QDateTime &agora) {
    ResultadoTesteFornecedor r;
    r.amostras = amostrasDemonstracao();
    r.medicoes = criarMedicoesTeste(8.0, 3, r.amostras, 52.0, 180, 1.4);
    r.avaliacao = r.medicoes.avaliar();
    // Megabits per second times seconds gives megabits; dividing by 8 gives megabytes.
    r.megabytes = arredondarCasas(r.medicoes.media * r.medicoes.segundosMedidos / 8);
    r.duracaoTeste = static_cast<int>(std::lround(r.medicoes.segundosMedidos));
    r.quando = agora;
    return r;
}

} // namespace zuna

// What a provider test's raw outcome means: throughput statistics over the
// 250 ms samples, cuts in delivery, a simulated player buffer fed at the film's
// bitrate, six criteria scored on fixed curves into one score with stars, where
// the limit lies, the verdict and the texts that explain it. Pure computation.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace zuna {

class AppLocalizations;

// One throughput sample of a stream probe: ms since the probe started, Mbps.
struct AmostraDebito {
    qint64 ms = 0;
    double mbps = 0;

    nlohmann::json paraJson() const;
    bool operator==(const AmostraDebito &) const = default;
};

// x rounded to `casas` places, halves away from zero; NaN and infinities give 0.
double arredondarCasas(double x, int casas = 1);

// A stretch of delivery between two samples.
struct PassoNormalizado {
    double segundos = 0;
    double mbps = 0;
    qint64 ms = 0;
};

std::vector<PassoNormalizado> normalizarAmostras(const QList<AmostraDebito> &amostras);
// `inteira`: the steps cover a film delivered whole before the window ended,
// so even a remainder under half a second is its delivery's mean (there is
// no more to come); otherwise such a remainder is dropped.
std::vector<double> mediasPorSegundo(const std::vector<PassoNormalizado> &passos, bool inteira = false);
double percentil5(std::vector<double> valores);

struct EstatisticasDebito {
    double media = 0;
    double pico = 0;
    double p5 = 0;
    double segundos = 0;
};
EstatisticasDebito calcularEstatisticasDebito(const std::vector<PassoNormalizado> &passos, bool inteira = false);

// Runs of near-zero delivery lasting 2 s or more.
int detetarCortes(const std::vector<PassoNormalizado> &passos);

struct SimulacaoReproducao {
    bool arrancou = false;
    int travamentos = 0;
    double menorBuffer = 0;
    int bemAbastecido = 0;
};
// Absent, NaN, zero or negative: 8 Mbps; otherwise held between 4 and 20.
double debitoVideoOuPadrao(std::optional<double> mbps);
SimulacaoReproducao simularBuffer(const std::vector<PassoNormalizado> &passos, std::optional<double> debitoVideo);

using Curva = std::vector<std::pair<double, double>>;
double interpolarCurva(const Curva &pontos, double x);

namespace curvas {
const Curva &travamentos();
const Curva &folga();
const Curva &margem();
const Curva &aproveitamento();
const Curva &falhas();
const Curva &arranque();
const Curva &latencia();
} // namespace curvas

enum class Bottleneck { provider, connection, none, unknown };

struct CriterioAvaliacao {
    QString chave;
    QString rotulo;
    int peso = 0;
    double pontos = 0;
};

struct AvaliacaoTeste {
    int pontuacao = 0;
    int estrelas = 1;
    Bottleneck bottleneck = Bottleneck::unknown;
    QList<CriterioAvaliacao> criterios;
};

struct MedicoesTeste {
    double latenciaApi = 0;
    double arranqueVideo = 0;
    double media = 0;
    double pico = 0;
    double p5 = 0;
    double segundosMedidos = 0;
    double debitoVideo = 0;
    bool arrancou = false;
    int travamentos = 0;
    double menorBuffer = 0;
    int bemAbastecido = 0;
    int cortes = 0;
    int falhas = 0;
    std::optional<double> paralelo;
    int ligacoes = 0;
    std::optional<int> maxLigacoes;

    AvaliacaoTeste avaliar() const;
    Bottleneck bottleneck() const;
    // The delivery is short of 1.5 × the video's bitrate and the limit is not "none".
    bool margemCurta() const;
};

MedicoesTeste criarMedicoesTeste(std::optional<double> debitoFilme, int ligacoes, const QList<AmostraDebito> &amostras,
                                 double paralelo, double latenciaApi, double arranqueSegundos,
                                 std::optional<int> maxLigacoes = std::nullopt, int falhas = 0,
                                 bool entregaInteira = false);

enum class FaixaNota { excelente, bom, razoavel, aceitavel, fraco, mau };
enum class TipoVeredicto { naoArrancou, travamentos, cortes, insuficiente, aguenta };

struct Veredicto {
    FaixaNota faixa = FaixaNota::mau;
    std::optional<int> contagem;
    QString nivel;
    TipoVeredicto tipo = TipoVeredicto::naoArrancou;
};

FaixaNota faixaDaNota(int pontuacao);
Veredicto calcularVeredicto(int pontuacao, const MedicoesTeste &m);

QString textoFaixaNota(const AppLocalizations &l, FaixaNota faixa);
QString textoVeredicto(const AppLocalizations &l, int pontuacao, const MedicoesTeste &m);
// `numero` formats with one decimal in the reader's locale.
QString textoConselho(const AppLocalizations &l, const MedicoesTeste &m);

// The rounded provider-test outcome the screen shows and the history keeps the score of.
struct ResultadoTesteFornecedor {
    MedicoesTeste medicoes;
    AvaliacaoTeste avaliacao;
    QList<AmostraDebito> amostras;
    double megabytes = 0;
    int duracaoTeste = 15;
    QDateTime quando;
};

// The example result shown when no source is connected, computed with the
// same formula from a fixed pseudo-random delivery.
ResultadoTesteFornecedor simularTesteFornecedor(const QDateTime &agora = QDateTime::currentDateTime());
// The samples of that example.
QList<AmostraDebito> amostrasDemonstracao();

} // namespace zuna

// Timing records of the last playbacks (click to first frame, buffering,
// rebuffers, decoder, error) for the technical information page. Device-level:
// one list under `diduzivo.player.metricas`, the 60 newest, kept at sign-out.
#pragma once

#include "core/fila_gravacoes.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPair>
#include <QString>
#include <chrono>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace zuna {

class ArmazemPreferencias;
class Relogio;

struct RegistoMetricaPlayer {
    std::optional<qint64> cliqueEpochMs;
    std::optional<qint64> abrirEpochMs;
    std::optional<qint64> inicioCarregamentoMs;
    std::optional<qint64> primeirosDadosMs;
    std::optional<qint64> inicioBufferMs;
    std::optional<qint64> fimBufferMs;
    std::optional<qint64> primeiroFrameMs;
    std::optional<QString> decoderVideo;
    std::optional<QString> erro;
    qint64 rebuffers = 0;
    qint64 framesPerdidos = 0;
    bool aoVivo = false;
    bool reaproveitouPlayer = false;
    bool ehTrocaDeCanal = false;
    std::optional<bool> decoderPorHardware;
    std::optional<QString> corEspaco;
    std::optional<QString> corGama;
    QDateTime registadaEm;

    // Click instant, else the open instant.
    std::optional<qint64> inicio() const { return cliqueEpochMs ? cliqueEpochMs : abrirEpochMs; }
    // From the start instant to `instante`, never negative; none when either is missing.
    std::optional<std::chrono::milliseconds> tempoAte(std::optional<qint64> instante) const;
    static std::optional<std::chrono::milliseconds> tempoEntre(std::optional<qint64> a,
                                                               std::optional<qint64> b);

    // `agora` stands in for a missing or unreadable `registadaEm`. A value of
    // the wrong type throws std::runtime_error.
    static RegistoMetricaPlayer deJson(const nlohmann::ordered_json &json, const QDateTime &agora);
    nlohmann::ordered_json paraJson() const;
};

class ArmazemMetricasPlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(int contagem READ contagem NOTIFY mudou)

public:
    static constexpr int limite = 60;
    static constexpr int registosNaMediana = 20;
    static inline const QString chave = QStringLiteral("diduzivo.player.metricas");

    ArmazemMetricasPlayer(ArmazemPreferencias &armazem, const Relogio &relogio, QObject *parent = nullptr);
    ArmazemMetricasPlayer(ArmazemPreferencias &armazem, QObject *parent = nullptr);

    bool carregado() const { return carregado_; }
    int contagem() const { return static_cast<int>(registos_.size()); }
    // Once per process; a missing or unreadable stored list leaves the store as it was.
    QCoro::Task<> carregar();
    void adicionar(const RegistoMetricaPlayer &registo);
    QCoro::Task<> guardar();
    Q_INVOKABLE void limpar();

    QList<RegistoMetricaPlayer> registos() const { return registos_; }
    int contarSessoes(bool aoVivo) const;
    int contarSoftware() const;
    // Median time to first frame over the 20 newest records without error that
    // reached a first frame, of the given kind (and channel-change flag).
    std::optional<std::chrono::milliseconds>
    medianaPrimeiroFrame(bool aoVivo, std::optional<bool> trocaDeCanal = {}) const;
    std::optional<std::chrono::milliseconds> medianaTrocaCanal() const {
        return medianaPrimeiroFrame(true, true);
    }

Q_SIGNALS:
    void mudou();

private:
    ArmazemPreferencias &armazem_;
    const Relogio &relogio_;
    QList<RegistoMetricaPlayer> registos_;
    bool carregado_ = false;
    FilaGravacoes fila_;
};

// "—" for none; below one second "N ms"; else seconds with two decimals in the
// interface language's number format and " s".
QString formatarDuracaoMetrica(const QLocale &local, std::optional<std::chrono::microseconds> duracao);

// The localised labels of the breakdown of one playback.
struct RotulosMetricas {
    QString cliqueAteAbrir;
    QString carregamentoAteDados;
    QString buffer;
    QString cliqueAteFimBuffer;
    QString cliqueAtePrimeiroFrame;
    QString rebuffers;
    QString erro;
};

// The rows (label, value) of the breakdown of one playback, in order.
QList<QPair<QString, QString>> construirValoresSessao(const RotulosMetricas &rotulos, const QLocale &local,
                                                      const RegistoMetricaPlayer &registo);

} // namespace zuna

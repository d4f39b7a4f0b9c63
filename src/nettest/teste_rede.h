// The speed test of this device's own connection: ping and jitter from five
// empty requests to the speed-test endpoint, then the download throughput from
// five downloads of 6 MiB, graded against stream qualities. `TesteRede` runs
// it and keeps the last result under "diduzivo.rede" for the next start.
#pragma once

#include "net/falha_servico.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <utility>

namespace zuna {

class ArmazemPreferencias;
class ClienteHttpContador;
class Relogio;

enum class FaseTesteRede { latencia, debito };
enum class NotaRede { chega4k, chega1080Folga, da1080Justo, da720, soSd };
enum class AlertaLigacao { latenciaAlta, instavel };

struct ResultadoTesteRede {
    QString qualidade;
    NotaRede nota = NotaRede::soSd;
    QList<AlertaLigacao> alertas;
    double mbps = 0;
    std::optional<int> pingMs;
    std::optional<int> jitterMs;
    QDateTime quando;

    nlohmann::ordered_json paraJson() const;
    // Throws on a missing or mistyped field or an unreadable time.
    static ResultadoTesteRede deJson(const nlohmann::ordered_json &json);
};

class TesteRedeException : public FalhaServico {
public:
    TesteRedeException(QString mensagem, MotivoFalha motivo, std::optional<int> estadoHttp = std::nullopt);

    std::optional<int> estadoHttp() const { return estadoHttp_; }

private:
    std::optional<int> estadoHttp_;
};

// The test's request sizes and time-outs; tests shrink them.
struct OpcoesTesteRede {
    int pedidosPing = 5;
    int descargas = 5;
    qint64 bytesDescarga = 6'291'456;
    std::chrono::milliseconds prazoPing{10'000};
    std::chrono::milliseconds prazoDescarga{20'000};
    // The request timer (none: the system's wall clock).
    const Relogio *relogio = nullptr;
};

// The endpoint: the configured speed-test address with the path "/__down" and
// the query keys given, plus a fresh random `r`. Invalid when unconfigured.
QUrl urlTesteRede(const QList<std::pair<QString, QString>> &parametros);

ResultadoTesteRede classificarVelocidade(std::optional<int> jitter, std::optional<int> ping, double mbps,
                                         std::optional<QDateTime> quando = std::nullopt);
// The middle of the sorted times (index n÷2); 0 for none.
double medianaSimples(QList<double> valores);
// The ping and jitter of a set of request times in ms.
std::pair<int, int> pingEJitter(const QList<double> &temposMs);

QCoro::Task<std::pair<int, int>> medirPing(ClienteHttpContador &cliente, OpcoesTesteRede opcoes = {});
using ProgressoRede = std::function<void(FaseTesteRede fase, int passo, int total)>;
QCoro::Task<ResultadoTesteRede> medirVelocidade(ProgressoRede aoProgredir, OpcoesTesteRede opcoes = {});

class TesteRede : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool aCorrer READ aCorrer NOTIFY mudou)
    Q_PROPERTY(bool temResultado READ temResultado NOTIFY mudou)
    Q_PROPERTY(bool carregado READ carregado NOTIFY mudou)
    Q_PROPERTY(bool configurado READ configurado NOTIFY mudou)
public:
    static constexpr auto chave = "diduzivo.rede";

    // `armazem` null: the process's store at each use.
    explicit TesteRede(ArmazemPreferencias *armazem = nullptr, QObject *parent = nullptr);

    bool aCorrer() const { return aCorrer_; }
    std::optional<FaseTesteRede> fase() const { return fase_; }
    int passo() const { return passo_; }
    int total() const { return total_; }
    std::exception_ptr erro() const { return erro_; }
    const std::optional<ResultadoTesteRede> &resultado() const { return resultado_; }
    bool temResultado() const { return resultado_.has_value(); }
    bool carregado() const { return carregado_; }
    // Whether the build names a speed-test endpoint. Without one there is
    // nothing to measure against: the test does not run, and fails nothing.
    static bool configurado();

    void definirOpcoes(OpcoesTesteRede opcoes) { opcoes_ = opcoes; }

    // Runs one test; returns at once while one runs, or when no endpoint is
    // configured. Completes when it ends.
    QCoro::Task<> executar();
    Q_INVOKABLE void iniciar();
    // Reads the stored result, once per process; failures leave no result.
    Q_INVOKABLE void carregar();

Q_SIGNALS:
    void mudou();

private:
    ArmazemPreferencias &armazem() const;

    static QCoro::Task<> correr(QPointer<TesteRede> eu);

    ArmazemPreferencias *armazem_;
    OpcoesTesteRede opcoes_;
    bool aCorrer_ = false;
    std::optional<FaseTesteRede> fase_;
    int passo_ = 0;
    int total_ = 0;
    std::exception_ptr erro_;
    std::optional<ResultadoTesteRede> resultado_;
    bool carregado_ = false;
};

} // namespace zuna

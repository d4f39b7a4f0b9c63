// The provider test: how well one Xtream source delivers video as a player
// would receive it. Four phases (preparing, API latency, delivery, parallel
// connections), each request through a probe client that presents itself as a
// media player and that a cancellation closes at once.
#pragma once

#include "net/falha_servico.h"
#include "nettest/avaliacao_teste.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zuna {

class ClienteHttpContador;
class ControladorCatalogo;

enum class FaseTesteFornecedor { aPreparar, latencia, entrega, paralelo };
enum class MotivoTesteFornecedor { semFilmes, painelMudo, semVideo, cancelado, outro };

class FalhaTesteFornecedor : public FalhaServico {
public:
    FalhaTesteFornecedor(QString mensagem, MotivoTesteFornecedor motivo);
    static FalhaTesteFornecedor de(MotivoTesteFornecedor motivo);

    // The test's own reason; the base's `MotivoFalha` is the same reason in the
    // terms every failure shares.
    MotivoTesteFornecedor motivo() const { return motivo_; }

private:
    MotivoTesteFornecedor motivo_;
};

struct ClienteTesteFornecedor {
    QString base;
    QString utilizador;
    QString password;
};

// The times and limits of a test; tests shrink the times.
struct OpcoesTesteFornecedor {
    std::chrono::milliseconds janelaEntrega{15'000};
    std::chrono::milliseconds janelaParalelo{4'000};
    std::chrono::milliseconds primeiroByte{15'000};
    std::chrono::milliseconds intervaloAmostras{250};
    // Each of the three stretches of a request: opening, reply, body.
    std::chrono::milliseconds prazoPedido{15'000};
    qint64 limiteBytes = 419'430'400;
    int sondasParalelas = 3;
    int pedidosLatencia = 5;
};

// A test's cancellation: the flag and the probe clients open right now.
class CancelamentoTeste {
public:
    CancelamentoTeste();
    ~CancelamentoTeste();
    CancelamentoTeste(const CancelamentoTeste &) = delete;
    CancelamentoTeste &operator=(const CancelamentoTeste &) = delete;

    bool cancelado() const { return cancelado_; }
    // A new probe client registered here; `libertar` closes and removes it.
    std::shared_ptr<ClienteHttpContador> novoClienteSonda();
    void libertar(const std::shared_ptr<ClienteHttpContador> &cliente);
    // Sets the flag, then closes every open probe client, so that each request
    // in flight fails at once.
    void cancelar();
    int clientesAbertos() const { return static_cast<int>(clientes_.size()); }

private:
    bool cancelado_ = false;
    QList<std::shared_ptr<ClienteHttpContador>> clientes_;
};

struct SondaEntrega {
    QList<AmostraDebito> amostras;
    qint64 bytes = 0;
    std::optional<std::chrono::milliseconds> primeiroByte;
    std::chrono::milliseconds duracao{0};
    // The probe's clock at the first byte and at the end, in nanoseconds.
    qint64 inicioNs = 0;
    qint64 fimNs = 0;
    // The body ended before the window: the film was delivered whole.
    bool inteira = false;
    std::optional<qint64> comprimento;
    std::optional<QString> erro;

    double mbps() const;
};

struct ProgressoTesteFornecedor {
    FaseTesteFornecedor fase = FaseTesteFornecedor::aPreparar;
    std::optional<qint64> latenciaMs;
    QList<AmostraDebito> amostras;
};

struct LatenciaPainel {
    int falhas = 0;
    std::optional<double> mediana;
    std::optional<int> maxLigacoes;
    QList<qint64> tempos;
};

std::optional<double> calcularMediana(QList<double> valores);
// The film id of a stream address: its last path segment up to the first ".", when an integer.
std::optional<QString> idDoUrlFilme(const QString &url);
// Up to three films of the source: the first, the middle and the last of its
// films in catalogue order.
QStringList escolherFilmesTeste(ControladorCatalogo &catalogo, const QString &idFonte);
// The positions of the films kept, for `n` candidates.
QList<int> posicoesFilmesTeste(int n);
// Content length × 8 / duration in Mbps, one decimal; none without both.
std::optional<double> debitoDoFilme(std::optional<qint64> comprimento, std::optional<double> duracaoSegundos);

QCoro::Task<LatenciaPainel> medirLatenciaPainel(ClienteTesteFornecedor cliente, CancelamentoTeste &token,
                                                std::function<void(qint64)> aoMedir,
                                                OpcoesTesteFornecedor opcoes = {});
QCoro::Task<SondaEntrega> sondarEntrega(QString url, std::chrono::milliseconds janela, CancelamentoTeste &token,
                                        std::function<void(const AmostraDebito &)> aoAmostrar = {},
                                        OpcoesTesteFornecedor opcoes = {});
QCoro::Task<std::optional<double>> lerDuracaoFilme(ClienteTesteFornecedor cliente, QString idFilme,
                                                   CancelamentoTeste &token, OpcoesTesteFornecedor opcoes = {});

// Runs the whole test; raises FalhaTesteFornecedor. The token must outlive it.
QCoro::Task<ResultadoTesteFornecedor> executarTesteFornecedor(
    std::function<void(const ProgressoTesteFornecedor &)> aoProgredir, std::shared_ptr<CancelamentoTeste> token,
    ClienteTesteFornecedor cliente, QStringList filmes, OpcoesTesteFornecedor opcoes = {});

} // namespace zuna

// The device's side of the account: makes sure the device has an id and a key,
// asks for pairing codes, lists the account's devices and keeps the account
// this device is signed in to. One per process, created by the root state.
#pragma once

#include "account/modelos_conta.h"
#include "core/aparelho.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class ArmazemPreferencias;
class ClienteConta;
class IdentidadeAparelho;

// The platform this build names itself by to the account service.
inline constexpr const char *plataformaAparelho = "windows";

class ServicoAparelho : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool temChave READ temChave NOTIFY mudou)
    Q_PROPERTY(bool dispositivosCarregados READ dispositivosCarregados NOTIFY mudou)
    Q_PROPERTY(bool temConta READ temConta NOTIFY mudou)
public:
    using FornecedorFactos = std::function<FactosAparelho()>;

    // `contaSessao`: the signed-in account read at start-up (may be absent).
    // `factos`: the device facts sent with a claim (default: the process's).
    ServicoAparelho(std::optional<QString> contaSessao, std::unique_ptr<ClienteConta> cliente,
                    std::unique_ptr<IdentidadeAparelho> identidade, FornecedorFactos factos = {},
                    QObject *parent = nullptr);
    ~ServicoAparelho() override;

    // Completes once the device has an id and a key: read from the identity
    // file, or made and claimed the first time. One preparation at a time: a
    // call while one runs waits for that one and shares its outcome. Fails when
    // the identity cannot be written or the key cannot be claimed.
    QCoro::Task<> preparar();
    // A pairing code for this device; needs the device id (else a state error).
    QCoro::Task<ChaveEmparelhamento>
    pedirChaveEmparelhamento(std::optional<int> validadeSegundos = std::nullopt, bool telaEntrada = false);
    // The account's devices, none when the device has no account; kept and
    // notified. A failure leaves what was kept and is raised.
    QCoro::Task<std::optional<DispositivosConta>> carregarDispositivos();

    // This device's key; a state error before the preparation gave one.
    QString chaveAparelho() const;
    // A fresh pairing key of this device (the account service picks its validity).
    QCoro::Task<QString> novaChaveEmparelhamento();
    // Operations this device makes as the account's owner: each proves itself with
    // this device's key and a fresh pairing key, so each costs two requests.
    QCoro::Task<PreVisualizacaoLigacao> previsualizarLigacao(QString codigo);
    QCoro::Task<ResultadoLigacao> confirmarLigacao(QString codigo);
    QCoro::Task<QList<Dispositivo>> removerDispositivo(QString chave);
    // Takes this device out of its account (the device list that answers is not used).
    QCoro::Task<> removerEsteAparelho();

    // Sign-out: no account, no devices, and the device list is asked again on
    // the next preparation. The id and key stay.
    void esquecerConta();

    // The key the signed-in account is kept under.
    static inline const QString chaveContaSessao = QStringLiteral("diduzivo.sessao.conta");
    // Where the signed-in account is written (null: the process's store).
    void definirArmazem(ArmazemPreferencias *armazem);
    // Keeps `conta` as the signed-in account: the field, then the stored key,
    // then the listeners; a failed write leaves the field set and is raised.
    QCoro::Task<> definirContaSessao(QString conta);

    const std::optional<QString> &idAparelho() const { return idAparelho_; }
    const std::optional<QString> &chaveDoAparelho() const { return chave_; }
    // "?" while the account's id is not yet known.
    const std::optional<QString> &contaSessao() const { return contaSessao_; }
    const std::optional<DispositivosConta> &dispositivos() const { return dispositivos_; }
    // The account the service last said this device is in; none until a device
    // list that names it has arrived.
    std::optional<QString> contaReportada() const;
    bool dispositivosCarregados() const { return dispositivosCarregados_; }
    bool temChave() const { return chave_.has_value(); }
    bool temConta() const { return contaSessao_.has_value(); }

    // The service's own client (the device's identity travels with its requests).
    ClienteConta &cliente() { return *cliente_; }

Q_SIGNALS:
    void mudou();

private:
    struct Preparacao;
    static QCoro::Task<> executarPreparacao(QPointer<ServicoAparelho> servico,
                                            std::shared_ptr<Preparacao> op);
    QCoro::Task<QString> reclamar();
    QString exigirId() const;

    std::optional<QString> contaSessao_;
    std::unique_ptr<IdentidadeAparelho> identidade_;
    std::unique_ptr<ClienteConta> cliente_;
    FornecedorFactos factos_;
    std::optional<QString> idAparelho_;
    std::optional<QString> chave_;
    bool reclamacaoConfirmada_ = false;
    bool dispositivosPedidos_ = false;
    std::optional<DispositivosConta> dispositivos_;
    bool dispositivosCarregados_ = false;
    std::shared_ptr<Preparacao> preparacao_;
    QPointer<ArmazemPreferencias> armazem_;
};

// The portal's login page carrying a pairing code ("…/account/login?code=…",
// the code encoded as a query component); none when no portal is configured
// (ZUNA_PORTAL_URL) or `portal` is not an http(s) address.
std::optional<QString> ligacaoLoginConta(const QString &codigo, std::optional<QString> portal = std::nullopt);

} // namespace zuna

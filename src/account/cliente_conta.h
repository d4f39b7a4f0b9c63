// The one way the program talks to the account service: JSON functions under
// `/functions/v1`, sent as GET, POST or PATCH with a 15 s deadline for the whole
// exchange. Every failure becomes an `AccountApiException` whose kind keeps a
// time-out, a network failure, an unreadable reply and a refusal by the service
// apart. With no service configured every call fails at once with
// `AccountApiException::naoConfigurado` and sends nothing.
#pragma once

#include "account/modelos_conta.h"
#include "account/modelos_sincronizacao.h"
#include "sources/fonte.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

class QNetworkAccessManager;

namespace zuna {

class ClienteHttpContador;

struct OpcoesClienteConta {
    // The service's address (scheme, host, optional path; `/functions/v1` is
    // added unless it is already there). None: the configuration (ZUNA_CONTA_URL).
    std::optional<QString> endereco;
    // The gateway's public key, sent as the `apikey` header when not empty.
    // None: the configuration (ZUNA_CONTA_CHAVE).
    std::optional<QString> chavePublica;
    // None: the calling thread's manager.
    QNetworkAccessManager *gestor = nullptr;
    std::chrono::milliseconds prazo{15000};
    // Replies larger than this are refused as invalid.
    qint64 limiteCorpo = 16 * 1024 * 1024;
};

class ClienteConta {
public:
    explicit ClienteConta(OpcoesClienteConta opcoes = {});
    ~ClienteConta();
    ClienteConta(const ClienteConta &) = delete;
    ClienteConta &operator=(const ClienteConta &) = delete;

    // Whether a usable service address is configured.
    bool configurado() const { return !base_.isEmpty(); }
    // The functions' base address (".../functions/v1"); empty when not configured.
    const QString &base() const { return base_; }

    // `funcao` followed by "?" and the pairs as key=value joined by "&", each
    // value encoded as a URL query component.
    static QString caminhoComConsulta(const QString &funcao, const QList<QPair<QString, QString>> &pares);

    // GET base + "/" + path (the path may carry a query). `prazo` shortens the
    // client's own deadline. With `so200ou204` only a 200 is read as an answer
    // and a 204 (no content) gives null; any other status below 400 (a 201, a
    // redirect with a body) is the invalid-reply failure.
    QCoro::Task<nlohmann::ordered_json> obter(QString caminho,
                                              std::optional<std::chrono::milliseconds> prazo = std::nullopt,
                                              bool so200ou204 = false);
    // GET base + "/" + path with no header of the account client's own (a
    // public function): the status and the body as they came. A time-out or a
    // network failure throws AccountApiException.
    QCoro::Task<std::pair<int, QByteArray>> obterSemCabecalhos(QString caminho, std::chrono::milliseconds prazo);
    // POST base + "/" + function with the body as UTF-8 JSON.
    QCoro::Task<nlohmann::ordered_json> publicar(QString funcao, nlohmann::ordered_json corpo);
    // PATCH base + "/account-lists".
    QCoro::Task<nlohmann::ordered_json> alterarListas(nlohmann::ordered_json corpo);

    // Switches one of the account's sources on or off; the reply is not read.
    QCoro::Task<> ligarFonte(QString idAparelho, QString idFonte, bool ligar);

    // --- requests made with the device's identity -----------------------------------
    // The device key issued for the id; `correlacao` and `modelo` are sent only when known.
    QCoro::Task<QString> reclamarChaveAparelho(QString classe, QString idAparelho,
                                               std::optional<QString> correlacao,
                                               std::optional<QString> modelo, QString plataforma);
    QCoro::Task<ChaveEmparelhamento>
    pedirChaveEmparelhamento(QString idAparelho, bool telaEntrada = false,
                             std::optional<int> validadeSegundos = std::nullopt);
    // None when the device has no account (`account_not_found`).
    QCoro::Task<std::optional<DispositivosConta>> dispositivos(QString idAparelho);
    // The account's source lists. `prazo` shortens the client's own deadline.
    QCoro::Task<QList<FonteDaConta>>
    fontesDaConta(QString idAparelho, std::optional<std::chrono::milliseconds> prazo = std::nullopt);
    // True when the device left its provider, false when it had none
    // (`sem_provider`). In both cases `aoSair` runs first (the reseller card is
    // then known to be absent).
    QCoro::Task<bool> sairDoFornecedor(QString idAparelho, std::function<void()> aoSair = {});
    // Linking another device to this one's account, proved with this device's key
    // and a fresh pairing key of this device: what it would do, then doing it.
    QCoro::Task<PreVisualizacaoLigacao> previsualizarLigacao(QString chaveDono, QString chaveEmparelhamentoDono,
                                                            QString codigoNovo);
    QCoro::Task<ResultadoLigacao> confirmarLigacao(QString chaveDono, QString chaveEmparelhamentoDono,
                                                   QString codigoNovo);
    // Takes the device `chaveAparelho` out of the account; answers with the devices left.
    QCoro::Task<QList<Dispositivo>> removerDispositivo(QString chaveDono, QString chaveEmparelhamentoDono,
                                                       QString chaveAparelho);
    // One list's expiry (whole seconds since the epoch, or null) and status.
    QCoro::Task<> reportarValidadeLista(QString idAparelho, QString idLista,
                                        std::optional<QDateTime> expiraEm, QString estado);
    // One cloud-sync pass: the sections, in order, and the profile shown here (none: null).
    QCoro::Task<RespostaSincronizacao> sincronizar(QString idAparelho, QList<ItemSincronizacao> itens,
                                                   std::optional<QString> perfilEmUso);
    // Only says which profile is shown here; answers with those shown elsewhere.
    QCoro::Task<QList<PerfilEmUso>> enviarPresenca(QString idAparelho, std::optional<QString> perfilEmUso);

private:
    QCoro::Task<nlohmann::ordered_json> pedir(QByteArray metodo, QString caminho,
                                              std::optional<nlohmann::ordered_json> corpo,
                                              std::chrono::milliseconds prazo, bool so200ou204 = false);

    QString base_;
    QString chavePublica_;
    OpcoesClienteConta opcoes_;
    std::unique_ptr<ClienteHttpContador> http_;
};

// The catalogue's read of the account's lists: at most 8 s, none on any failure.
QCoro::Task<std::optional<QList<FonteDaConta>>> obterFontesDaConta(ClienteConta &cliente, QString idAparelho);

} // namespace zuna

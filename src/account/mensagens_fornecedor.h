// The provider's short notices for this device: fetched from the account
// service every 30 minutes while a view shows them, the ids the user closed
// kept in the preference store (50 at most), and the reseller card fetched
// when there is something to show. One per process.
#pragma once

#include "account/cliente_conta.h"
#include "account/cartao_fornecedor.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class ArmazemPreferencias;
class Relogio;
class ServicoAparelho;

struct MensagemFornecedor {
    QString id;
    QString texto;

    bool operator==(const MensagemFornecedor &) const = default;
};

inline constexpr const char *chaveMensagensFechadas = "zuna.provider.mensagensFechadas";
inline constexpr int maximoMensagensFechadas = 50;

// GET account-messages for the device (15 s limit). Each entry needs `id`,
// `texto`, `criada_em` and `ate` as texts, the two dates parseable (then
// dropped); a missing or null `mensagens` is an empty list. Failures of the
// request are `AccountApiException`; any other shape is a format error.
QCoro::Task<QList<MensagemFornecedor>> pedirMensagensFornecedor(ClienteConta &cliente, QString idAparelho);
// The closed ids, none when the key is absent; another kind of value fails.
std::optional<QStringList> lerMensagensFechadas(ArmazemPreferencias &armazem);

struct OpcoesMensagensFornecedor {
    // None: a client over the configured service address.
    std::unique_ptr<ClienteConta> cliente;
    // None: the process's store.
    ArmazemPreferencias *armazem = nullptr;
    // None: the system clock.
    const Relogio *relogio = nullptr;
    std::chrono::milliseconds periodo{1'800'000};
};

class MensagensFornecedor : public QObject {
    Q_OBJECT
public:
    // The device id, none while the device identity is not prepared.
    using FonteIdAparelho = std::function<std::optional<QString>()>;
    // The signed-in account the answers belong to ("" for none).
    using FonteConta = std::function<QString()>;

    explicit MensagensFornecedor(OpcoesMensagensFornecedor opcoes = {}, QObject *parent = nullptr);
    ~MensagensFornecedor() override;

    // The process's controller, made on first use and kept for the run.
    static MensagensFornecedor *obter();
    // The process's controller when a view has made it; null before.
    static MensagensFornecedor *seExistir();

    // One more user. The first start keeps its sources, arms the periodic
    // fetch and fetches unless the last fetch is at most 60 s old.
    void iniciar(FonteIdAparelho idAparelho, FonteConta conta = {});
    // One user less; the last one stops the periodic fetch (what is held stays).
    void parar();
    // One fetch; dropped when no device id is known or a fetch runs. Never fails.
    QCoro::Task<> atualizar();
    // The held messages whose id the user has not closed, in the reply's order.
    QList<MensagemFornecedor> visiveis() const;
    // Closes a message at once and stores the closed ids (only those of held
    // messages, the last 50); a failed write is ignored.
    void fecharMensagem(const QString &id);
    const std::optional<CartaoFornecedor> &cartao() const { return cartao_; }

    // Sign-out or another account: messages, closed ids, card and the last
    // fetch time go, and a fetch still running is not installed.
    void esquecer();

    bool aCorrer() const { return periodico_ != nullptr; }
    bool ocupado() const { return ocupado_; }
    int utilizadores() const { return utilizadores_; }
    const QList<MensagemFornecedor> &mensagens() const { return mensagens_; }
    const QStringList &fechadas() const { return fechadas_; }
    ClienteConta &cliente() { return *cliente_; }

Q_SIGNALS:
    // Messages, closed ids or card changed.
    void mudou();

private:
    static QCoro::Task<> executarBusca(QPointer<MensagensFornecedor> eu, QString idAparelho, QString conta);
    ArmazemPreferencias *armazem() const;
    qint64 agoraMicros() const;

    OpcoesMensagensFornecedor opcoes_;
    std::unique_ptr<ClienteConta> cliente_;
    FonteIdAparelho fonteId_;
    FonteConta fonteConta_;
    QTimer *periodico_ = nullptr;
    bool ocupado_ = false;
    QList<MensagemFornecedor> mensagens_;
    QStringList fechadas_;
    // Closed while a fetch waits for its reply: kept closed when that fetch installs its list.
    QSet<QString> fechadasDuranteBusca_;
    std::optional<CartaoFornecedor> cartao_;
    int utilizadores_ = 0;
    std::optional<qint64> ultimaBuscaMicros_;
    int geracao_ = 0;
};

inline MensagensFornecedor *obterMensagensFornecedor() {
    return MensagensFornecedor::obter();
}

// A device-id source and an account source over the device service.
MensagensFornecedor::FonteIdAparelho fonteIdDoAparelho(ServicoAparelho *aparelho);
MensagensFornecedor::FonteConta fonteContaDoAparelho(ServicoAparelho *aparelho);
// Sign-out and account changes of the device service drop the provider data
// held for the previous account (the messages, the closed ids, the card cache).
// `mensagens`: null for the process's controller.
void esquecerFornecedorAoMudarConta(ServicoAparelho *aparelho, MensagensFornecedor *mensagens = nullptr);

} // namespace zuna

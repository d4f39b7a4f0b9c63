// The account page of the settings: whether this device is known to the account
// service, a pairing code on request for signing in to the portal (digits,
// countdown and the portal's login address as a QR code), the provider's
// contacts with leaving that provider, leaving the account, and this device's
// own code. The page has its own account-service client for the provider.
#pragma once

#include "account/cartao_fornecedor.h"
#include "account/cliente_conta.h"
#include "account/modelos_conta.h"
#include "l10n/localizacoes_qml.h"
#include "ui/conta/textos_aparelhos.h"
#include "ui/kit/modelo_com_escopo.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

namespace zuna {

class Relogio;
class ServicoAparelho;
class SessaoConta;

class Q_DECL_EXPORT EstadoEcraConta : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    // False only on compact layouts: the code card then has no QR code.
    Q_PROPERTY(bool largo READ largo WRITE definirLargo NOTIFY mudou)
    // The device has no key and preparing it failed.
    Q_PROPERTY(bool erroPreparacao READ erroPreparacao NOTIFY mudou)
    Q_PROPERTY(bool temChaveAparelho READ temChaveAparelho NOTIFY mudou)
    // The pairing code on show ("" without one), its time left and its bar.
    Q_PROPERTY(QString codigo READ codigo NOTIFY mudou)
    Q_PROPERTY(QString textoRestante READ textoRestante NOTIFY mudou)
    Q_PROPERTY(double progresso READ progresso NOTIFY mudou)
    // The portal's login address with the code ("" without a code or a portal).
    Q_PROPERTY(QString enderecoQr READ enderecoQr NOTIFY mudou)
    Q_PROPERTY(QStringList passos READ passos NOTIFY mudou)
    Q_PROPERTY(bool aGerar READ aGerar NOTIFY mudou)
    Q_PROPERTY(bool falhaCodigo READ falhaCodigo NOTIFY mudou)
    Q_PROPERTY(QString rotuloGerar READ rotuloGerar NOTIFY mudou)
    // The provider's card as the reseller views read it; empty without one.
    Q_PROPERTY(QVariantMap cartao READ cartaoQml NOTIFY mudou)
    Q_PROPERTY(QString rotuloSairFornecedor READ rotuloSairFornecedor NOTIFY mudou)
    Q_PROPERTY(bool aSairFornecedor READ aSairFornecedor NOTIFY mudou)
    Q_PROPERTY(QString textoAviso READ textoAviso NOTIFY mudou)
    Q_PROPERTY(QString tipoAviso READ tipoAviso NOTIFY mudou)
    Q_PROPERTY(bool temConta READ temConta NOTIFY mudou)
    Q_PROPERTY(QString erroSaida READ erroSaida NOTIFY mudou)
    Q_PROPERTY(bool aSairConta READ aSairConta NOTIFY mudou)
    // "Device code <key>" ("" while the device has no key).
    Q_PROPERTY(QString notaCodigoAparelho READ notaCodigoAparelho NOTIFY mudou)
public:
    explicit EstadoEcraConta(QObject *parent = nullptr);
    ~EstadoEcraConta() override;

    ServicoAparelho *aparelho() const;
    SessaoConta *sessao() const;
    bool largo() const { return largo_; }
    void definirLargo(bool largo);
    // Tests: the clock, the countdown's period, the page's own client and the portal's address.
    void definirRelogio(const Relogio *relogio);
    void definirIntervaloContagem(std::chrono::milliseconds intervalo);
    void definirOpcoesCliente(OpcoesClienteConta opcoes);
    void definirPortal(std::optional<QString> portal) { portal_ = std::move(portal); }

    bool erroPreparacao() const;
    bool temChaveAparelho() const;
    QString codigo() const { return chave_ ? chave_->pairKey : QString(); }
    QString textoRestante() const;
    double progresso() const;
    QString enderecoQr() const;
    QStringList passos() const;
    bool aGerar() const { return aGerar_; }
    bool falhaCodigo() const { return falhaCodigo_; }
    QString rotuloGerar() const;
    QVariantMap cartaoQml() const;
    QString rotuloSairFornecedor() const;
    bool aSairFornecedor() const { return aSairFornecedor_; }
    QString textoAviso() const;
    QString tipoAviso() const { return aviso_ ? aviso_->tipo : QString(); }
    bool temConta() const;
    QString erroSaida() const;
    bool aSairConta() const { return aSairConta_; }
    QString notaCodigoAparelho() const;

    const std::optional<CartaoFornecedor> &cartao() const { return cartao_; }
    std::chrono::milliseconds restante() const { return restante_; }
    std::chrono::milliseconds validade() const { return validade_; }
    bool contagemAtiva() const { return temporizador_.isActive(); }

    // After the page's first frame, and from the retry row.
    Q_INVOKABLE void iniciar();
    Q_INVOKABLE void gerarCodigo();
    Q_INVOKABLE void sairDoFornecedor();
    Q_INVOKABLE void sairDaConta();

Q_SIGNALS:
    void dependenciasMudaram();
    void mudou();

private:
    // The device service (followed: its key, its account) and the session, which
    // says how the device leaves its account once the service has let it go.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    static QCoro::Task<> executarInicio(QPointer<EstadoEcraConta> eu);
    static QCoro::Task<> executarCodigo(QPointer<EstadoEcraConta> eu);
    static QCoro::Task<> executarSaidaFornecedor(QPointer<EstadoEcraConta> eu);
    static QCoro::Task<> executarSaidaConta(QPointer<EstadoEcraConta> eu);
    void tique();
    const AppLocalizations &textos() const;

    QPointer<ServicoAparelho> aparelho_;
    QPointer<SessaoConta> sessao_;
    const Relogio *relogio_;
    std::optional<QString> portal_;
    bool largo_ = true;
    // Shared with the requests that may outlive the page.
    std::shared_ptr<ClienteConta> cliente_;
    bool falhaPreparacao_ = false;
    std::optional<ChaveEmparelhamento> chave_;
    bool aGerar_ = false;
    bool falhaCodigo_ = false;
    std::chrono::milliseconds restante_{0};
    std::chrono::milliseconds validade_{0};
    QTimer temporizador_;
    std::optional<CartaoFornecedor> cartao_;
    bool cartaoPedido_ = false;
    bool aSairFornecedor_ = false;
    std::optional<AvisoPagina> aviso_;
    bool aSairConta_ = false;
    TextoLocalizado erroSaida_;
};

} // namespace zuna

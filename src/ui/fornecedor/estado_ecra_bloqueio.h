// The lock screen's state while every list the catalogue tried was refused as
// expired: the texts for the lock record, the reseller's contacts (or a pair
// key for the account portal, renewed until a card is known), a re-check of the
// lists every 60 s, and the move to the linking screen once the lock is gone.
#pragma once

#include "account/modelos_conta.h"
#include "sources/fonte.h"
#include "catalogue/ligacao_fontes.h"
#include "account/cartao_fornecedor.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/kit/modelo_com_escopo.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <exception>
#include <optional>

namespace zuna {

class MensagensQml;

class AppLocalizations;
class ClienteConta;
class ControladorCatalogo;
class Definicoes;
class RepositorioFontes;
class Relogio;
class Roteador;
class ServicoAparelho;

// The subtitle for a lock record: the lists' names in guillemets, joined with
// the locale's "and", with the date in local time when there is one list.
Q_DECL_EXPORT QString subtituloBloqueio(const EstadoBloqueio &bloqueio, const AppLocalizations &l);
// A title with one part between asterisks: the three pieces, or the whole text
// when it does not split into exactly three.
Q_DECL_EXPORT QStringList partesTituloMarcado(const QString &texto);

class Q_DECL_EXPORT EstadoEcraBloqueio : public ModeloComEscopo {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    QML_ELEMENT
    Q_PROPERTY(bool compacto READ compacto WRITE definirCompacto NOTIFY mudou)

    Q_PROPERTY(bool bloqueado READ bloqueado NOTIFY mudou)
    Q_PROPERTY(QString estadoTexto READ estadoTexto NOTIFY mudou)
    Q_PROPERTY(QStringList tituloPartes READ tituloPartes NOTIFY mudou)
    // The title as styled text: the marked part in the accent colour, the rest escaped.
    Q_PROPERTY(QString tituloRico READ tituloRico NOTIFY mudou)
    Q_PROPERTY(QString subtitulo READ subtitulo NOTIFY mudou)
    Q_PROPERTY(QString explicacao READ explicacao NOTIFY mudou)
    Q_PROPERTY(QString rodape READ rodape NOTIFY mudou)
    Q_PROPERTY(bool aVerificar READ aVerificar NOTIFY mudou)
    Q_PROPERTY(QString rotuloVerificar READ rotuloVerificar NOTIFY mudou)
    Q_PROPERTY(bool temCartao READ temCartao NOTIFY mudou)
    Q_PROPERTY(QVariantMap cartao READ cartaoQml NOTIFY mudou)
    Q_PROPERTY(QString tituloPortal READ tituloPortal NOTIFY mudou)
    Q_PROPERTY(QString explicacaoPortal READ explicacaoPortal NOTIFY mudou)
    Q_PROPERTY(bool temCodigo READ temCodigo NOTIFY mudou)
    Q_PROPERTY(QString codigo READ codigo NOTIFY mudou)
    // Compact layouts without a card: the button that opens the portal.
    Q_PROPERTY(bool mostrarBotaoPortal READ mostrarBotaoPortal NOTIFY mudou)

public:
    struct Tempos {
        std::chrono::milliseconds verificacao{60'000};
        // The pair key is renewed at its expiry, never later than this.
        std::chrono::milliseconds codigoMaximo{60'000};
        std::chrono::milliseconds codigoAposFalha{10'000};
    };

    explicit EstadoEcraBloqueio(QObject *parent = nullptr);
    ~EstadoEcraBloqueio() override;

    void definirCompacto(bool compacto);
    bool compacto() const { return compacto_; }

    // Tests: shorter timers, a clock for the pair key's remaining time and the
    // timers' deadlines, and the account client (default: one over the
    // configured service, made on first use).
    void definirTempos(Tempos tempos) { tempos_ = tempos; }
    void definirRelogio(const Relogio *relogio);
    void definirCliente(std::unique_ptr<ClienteConta> cliente);

    // After the screen's first frame: follows the catalogue, asks for the card
    // and the pair key, and arms the re-check. Once only.
    Q_INVOKABLE void iniciar();
    // The check button (not silent) and the timer's tick (silent).
    Q_INVOKABLE void verificarAgora() { verificarEmFundo(false); }
    QCoro::Task<> verificar(bool silencioso = false);
    QCoro::Task<> atualizarCartao();
    QCoro::Task<> pedirCodigo();
    void agendarVerificacao();
    // Stores the account's lists as the device's sources, each shown or hidden by its switch.
    QCoro::Task<> guardarListasDaConta(QList<FonteDaConta> listas);
    // Compact layouts: the portal's sign-in page for the held key (or its plain page).
    Q_INVOKABLE bool abrirPortal();

    std::optional<EstadoBloqueio> bloqueio() const;
    bool bloqueado() const { return bloqueio().has_value(); }
    bool saiu() const { return saiu_; }
    bool verificacaoArmada() const { return agenda_.ativo(prazoVerificacao); }
    // Milliseconds to the next re-check or pair key, -1 when none is due.
    qint64 restanteVerificacao() const { return agenda_.restante(prazoVerificacao).value_or(-1); }
    bool codigoAgendado() const { return agenda_.ativo(prazoCodigo); }
    qint64 restanteCodigo() const { return agenda_.restante(prazoCodigo).value_or(-1); }
    AgendaPrazos &agenda() { return agenda_; }
    const std::optional<ChaveEmparelhamento> &chave() const { return chave_; }
    const std::optional<CartaoFornecedor> &cartao() const { return cartao_; }

    QString estadoTexto() const;
    QStringList tituloPartes() const;
    QString tituloRico() const;
    QString subtitulo() const;
    QString explicacao() const;
    QString rodape() const;
    bool aVerificar() const { return aVerificar_; }
    QString rotuloVerificar() const;
    bool temCartao() const { return cartao_.has_value(); }
    QVariantMap cartaoQml() const;
    QString tituloPortal() const;
    QString explicacaoPortal() const;
    bool temCodigo() const { return chave_.has_value(); }
    QString codigo() const;
    bool mostrarBotaoPortal() const { return compacto_ && !cartao_; }

Q_SIGNALS:
    void dependenciasMudaram();
    void mudou();

private:
    // Takes the catalogue, device service, sources, settings and router.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    void aoMudar();
    void verificarEmFundo(bool silencioso);
    void agendarCodigo(qint64 ms);
    ClienteConta &cliente();
    const AppLocalizations *textos() const;
    qint64 agoraMs() const;
    static QCoro::Task<> executarVerificacao(QPointer<EstadoEcraBloqueio> eu, bool silencioso);
    static QCoro::Task<> executarCartao(QPointer<EstadoEcraBloqueio> eu);
    static QCoro::Task<> executarCodigo(QPointer<EstadoEcraBloqueio> eu);

    QPointer<ControladorCatalogo> catalogo_;
    QPointer<ServicoAparelho> aparelho_;
    QPointer<RepositorioFontes> fontes_;
    QPointer<Definicoes> definicoes_;
    QPointer<Roteador> roteador_;
    QMetaObject::Connection ligacaoCatalogo_;
    bool compacto_ = false;
    bool iniciado_ = false;
    bool saiu_ = false;
    bool aVerificar_ = false;
    std::optional<CartaoFornecedor> cartao_;
    std::optional<ChaveEmparelhamento> chave_;
    // Why no code can come (no account service in this build); none while one may.
    std::exception_ptr falhaCodigo_;
    enum Prazo { prazoVerificacao, prazoCodigo };
    AgendaPrazos agenda_;
    std::shared_ptr<ClienteConta> cliente_;
    const Relogio *relogio_ = nullptr;
    Tempos tempos_;
};

} // namespace zuna

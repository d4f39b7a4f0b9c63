// The devices page of the settings: the account's devices, linking a further
// device by the six-digit code it shows (a preview, then a confirmation while
// the code is reserved for this account), and removing other devices. Three
// steps: the list, the code, the confirmation. Only the account service's own
// refusals become messages; any other failure resets the busy flag and goes to
// the error logger.
#pragma once

#include "account/modelos_conta.h"
#include "l10n/localizacoes_qml.h"
#include "ui/conta/textos_aparelhos.h"
#include "ui/kit/modelo_com_escopo.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

namespace zuna {

class Relogio;
class ServicoAparelho;

class Q_DECL_EXPORT EstadoEcraAparelhos : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Fase fase READ fase NOTIFY mudou)
    Q_PROPERTY(bool aCarregar READ aCarregar NOTIFY mudou)
    Q_PROPERTY(bool erroCarga READ erroCarga NOTIFY mudou)
    // What the list step shows under the notice.
    Q_PROPERTY(Lista lista READ lista NOTIFY mudou)
    Q_PROPERTY(QString subtitulo READ subtitulo NOTIFY mudou)
    Q_PROPERTY(QString textoAviso READ textoAviso NOTIFY mudou)
    Q_PROPERTY(QString tipoAviso READ tipoAviso NOTIFY mudou)
    // One {chave, nome, detalhe, icone, este, aRemover} per device, in the reply's order.
    Q_PROPERTY(QVariantList linhas READ linhas NOTIFY mudou)
    Q_PROPERTY(bool podeAdicionar READ podeAdicionar NOTIFY mudou)
    // The account-full warning ("" while there is room).
    Q_PROPERTY(QString avisoLimite READ avisoLimite NOTIFY mudou)
    Q_PROPERTY(bool dicaRemover READ dicaRemover NOTIFY mudou)
    // The code field's text.
    Q_PROPERTY(QString campoCodigo READ campoCodigo NOTIFY mudou)
    Q_PROPERTY(QString erroCodigo READ erroCodigo NOTIFY mudou)
    Q_PROPERTY(bool aPrever READ aPrever NOTIFY mudou)
    // The previewed device: {nome, linha, icone}; empty without a preview.
    Q_PROPERTY(QVariantMap novo READ novo NOTIFY mudou)
    Q_PROPERTY(bool moverContaVazia READ moverContaVazia NOTIFY mudou)
    Q_PROPERTY(QString erroConfirmacao READ erroConfirmacao NOTIFY mudou)
    Q_PROPERTY(bool aConfirmar READ aConfirmar NOTIFY mudou)
    // The reservation's time left, as the confirm step says it.
    Q_PROPERTY(QString textoRestante READ textoRestante NOTIFY mudou)
public:
    enum Fase { ListaFase, CodigoFase, ConfirmarFase };
    Q_ENUM(Fase)
    enum Lista { ListaACarregar, ListaErro, ListaSemConta, ListaAparelhos };
    Q_ENUM(Lista)

    explicit EstadoEcraAparelhos(QObject *parent = nullptr);
    ~EstadoEcraAparelhos() override;

    ServicoAparelho *aparelho() const;
    // Tests: the clock the countdown reads and the period of its ticks.
    void definirRelogio(const Relogio *relogio);
    void definirIntervaloContagem(std::chrono::milliseconds intervalo);

    Fase fase() const { return fase_; }
    bool aCarregar() const { return aCarregar_; }
    bool erroCarga() const { return erroCarga_; }
    Lista lista() const;
    QString subtitulo() const;
    QString textoAviso() const;
    QString tipoAviso() const { return aviso_ ? aviso_->tipo : QString(); }
    QVariantList linhas() const;
    bool podeAdicionar() const;
    QString avisoLimite() const;
    bool dicaRemover() const;
    const QString &campoCodigo() const { return campo_; }
    QString erroCodigo() const;
    bool aPrever() const { return aPrever_; }
    QVariantMap novo() const;
    bool moverContaVazia() const;
    QString erroConfirmacao() const;
    bool aConfirmar() const { return aConfirmar_; }
    QString textoRestante() const;

    const std::optional<DispositivosConta> &dispositivos() const { return dispositivos_; }
    std::optional<QString> aRemover() const { return aRemover_; }
    std::chrono::milliseconds restante() const { return restante_; }
    bool contagemAtiva() const { return temporizador_.isActive(); }
    const std::optional<QString> &codigoPrevisto() const { return codigo_; }

    // After the page's first frame.
    Q_INVOKABLE void iniciar() { recarregar(); }
    Q_INVOKABLE void recarregar();
    Q_INVOKABLE void comecarLigacao();
    // Every edit of the code field: digits only, at most six; the sixth starts a preview.
    Q_INVOKABLE void aoMudarCodigo(const QString &texto);
    Q_INVOKABLE void previsualizar(const QString &codigo);
    Q_INVOKABLE void confirmar();
    // Back in the code or confirm step: to the list (true). In the list: false, the page closes.
    Q_INVOKABLE bool voltarALista();
    // Asks to confirm, then removes the device of row `indice`.
    Q_INVOKABLE void removerDispositivo(int indice);

Q_SIGNALS:
    void dependenciasMudaram();
    void mudou();
    // The code field must show `texto` with the caret at its end.
    void campoDefinido(const QString &texto);

private:
    // The device service comes from here.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    static QCoro::Task<> executarRecarga(QPointer<EstadoEcraAparelhos> eu);
    static QCoro::Task<> executarPrevisao(QPointer<EstadoEcraAparelhos> eu, QString codigo);
    static QCoro::Task<> executarConfirmacao(QPointer<EstadoEcraAparelhos> eu, QString codigo);
    static QCoro::Task<> executarRemocao(QPointer<EstadoEcraAparelhos> eu, Dispositivo dispositivo);
    void iniciarContagem(const QDateTime &fim);
    void tique();
    void definirCampo(const QString &texto);
    const AppLocalizations &textos() const;
    QDateTime agora() const;

    QPointer<ServicoAparelho> aparelho_;
    const Relogio *relogio_;
    std::optional<DispositivosConta> dispositivos_;
    bool aCarregar_ = true;
    bool erroCarga_ = false;
    Fase fase_ = ListaFase;
    std::optional<AvisoPagina> aviso_;
    std::optional<QString> aRemover_;
    QString campo_;
    TextoLocalizado erroCodigo_;
    bool aPrever_ = false;
    std::optional<PreVisualizacaoLigacao> previsao_;
    std::optional<QString> codigo_;
    bool aConfirmar_ = false;
    TextoLocalizado erroConfirmacao_;
    std::chrono::milliseconds restante_{0};
    QDateTime fimReserva_;
    QTimer temporizador_;
};

} // namespace zuna

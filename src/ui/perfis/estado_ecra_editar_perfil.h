// The profile editor's state (routes /perfis/novo and /perfis/editar/:id): the
// fields as typed, the preview of the profile as it would be saved, saving with
// the name checks, and deleting after a confirmation. Nothing reaches the
// profile list before `guardar`.
#pragma once

#include "profiles/perfil.h"
#include "ui/kit/modelo_com_escopo.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class MensagensQml;

class AppLocalizations;
class ListaPerfis;
class Roteador;

class Q_DECL_EXPORT EstadoEcraEditarPerfil : public ModeloComEscopo {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    QML_ELEMENT
    // The route's id; null or "" on /perfis/novo.
    Q_PROPERTY(QVariant idPerfil READ idPerfil WRITE definirIdPerfil NOTIFY dependenciasMudaram)
    Q_PROPERTY(bool novo READ novo NOTIFY dependenciasMudaram)
    Q_PROPERTY(bool iniciado READ iniciado NOTIFY camposMudaram)
    Q_PROPERTY(QString titulo READ titulo NOTIFY camposMudaram)
    Q_PROPERTY(QString textoNome READ textoNome NOTIFY camposMudaram)
    Q_PROPERTY(QString idAvatar READ idAvatar NOTIFY camposMudaram)
    Q_PROPERTY(QString tipo READ nomeTipo NOTIFY camposMudaram)
    Q_PROPERTY(int idadeKids READ idadeKids NOTIFY camposMudaram)
    Q_PROPERTY(bool permitirSemClassificacao READ permitirSemClassificacao NOTIFY camposMudaram)
    Q_PROPERTY(QString erroNome READ erroNome NOTIFY camposMudaram)
    Q_PROPERTY(QVariantMap perfilPrevisto READ perfilPrevistoQml NOTIFY camposMudaram)
    Q_PROPERTY(QString nomePrevisto READ nomePrevisto NOTIFY camposMudaram)
    Q_PROPERTY(QString linhaTipo READ linhaTipo NOTIFY camposMudaram)
    Q_PROPERTY(QString descricaoTipo READ descricaoTipo NOTIFY camposMudaram)
    Q_PROPERTY(QString textoInterruptor READ textoInterruptor NOTIFY camposMudaram)
    Q_PROPERTY(bool mostrarIdade READ mostrarIdade NOTIFY camposMudaram)
    Q_PROPERTY(bool mostrarEliminar READ mostrarEliminar NOTIFY dependenciasMudaram)
    Q_PROPERTY(QString rotuloGuardar READ rotuloGuardar NOTIFY camposMudaram)
    // {valor, rotulo} in display order.
    Q_PROPERTY(QVariantList opcoesTipo READ opcoesTipo NOTIFY camposMudaram)
    Q_PROPERTY(QVariantList opcoesIdade READ opcoesIdade CONSTANT)
    Q_PROPERTY(int duracaoAvisoMs READ duracaoAvisoMs CONSTANT)
public:
    static constexpr int idadePredefinida = 12;
    static constexpr int duracaoAviso = 4000;

    explicit EstadoEcraEditarPerfil(QObject *parent = nullptr);
    ~EstadoEcraEditarPerfil() override;

    // The ages offered to kids profiles: 6, 12, 14 and 16.
    static QList<int> idadesKids();

    QVariant idPerfil() const { return idPerfil_ ? QVariant(*idPerfil_) : QVariant(); }
    void definirIdPerfil(const QVariant &id);

    bool novo() const { return !idPerfil_; }
    bool iniciado() const { return iniciado_; }
    QString titulo() const;
    QString textoNome() const { return textoNome_; }
    QString idAvatar() const { return idAvatar_; }
    TipoPerfil tipo() const { return tipo_; }
    QString nomeTipo() const { return nomeTipoPerfil(tipo_); }
    int idadeKids() const { return idadeKids_; }
    bool permitirSemClassificacao() const { return permitirSemClassificacao_; }
    QString erroNome() const { return erroNome_; }
    // The profile as it would be saved now.
    Perfil perfilPrevisto() const;
    QVariantMap perfilPrevistoQml() const;
    QString nomePrevisto() const { return perfilPrevisto().nome; }
    QString linhaTipo() const;
    QString descricaoTipo() const;
    QString textoInterruptor() const;
    bool mostrarIdade() const { return tipo_ == TipoPerfil::kids; }
    bool mostrarEliminar() const { return !novo(); }
    QString rotuloGuardar() const;
    QVariantList opcoesTipo() const;
    QVariantList opcoesIdade() const;
    int duracaoAvisoMs() const { return duracaoAviso; }

    // Fills the fields once, from the edited profile or the new-profile defaults.
    Q_INVOKABLE void iniciarCampos();
    Q_INVOKABLE void mudarNome(const QString &texto);
    Q_INVOKABLE void mudarTipo(const QString &tipo);
    Q_INVOKABLE void mudarIdade(int idade);
    Q_INVOKABLE void mudarPermitirSemClassificacao(bool valor);
    // Opens the avatar dialog (abrirDialogoAvatar); its answer comes to avatarEscolhido.
    Q_INVOKABLE void mudarAvatar();
    // The dialog's answer: an avatar id, or null when it closed without a choice.
    Q_INVOKABLE void avatarEscolhido(const QVariant &id);
    // Validates, saves and closes the editor; false, with the name error set, when the name is refused.
    Q_INVOKABLE bool guardar();
    Q_INVOKABLE void cancelar();
    // Asks to confirm in the kit's confirmation dialog; its answer comes to responderConfirmacao.
    Q_INVOKABLE void eliminar();
    Q_INVOKABLE void responderConfirmacao(bool confirmado);

Q_SIGNALS:
    void dependenciasMudaram();
    void camposMudaram();
    void abrirDialogoAvatar(const QString &idAtual, const QVariantMap &perfil);
    // A notice at the bottom of the screen, shown for duracaoAvisoMs.
    void mostrarAviso(const QString &texto);

private:
    // The profiles and the router come from here.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    const AppLocalizations &m() const;
    void fechar();

    QPointer<ListaPerfis> perfis_;
    QPointer<Roteador> roteador_;
    std::optional<QString> idPerfil_;
    bool iniciado_ = false;
    QString textoNome_;
    QString idAvatar_ = QStringLiteral("pessoa_01");
    TipoPerfil tipo_ = TipoPerfil::adulto;
    int idadeKids_ = idadePredefinida;
    bool permitirSemClassificacao_ = false;
    QString erroNome_;
    bool aConfirmar_ = false;
};

} // namespace zuna

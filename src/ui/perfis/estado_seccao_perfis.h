// The profiles page of the settings ("who watches"): a tile per profile with its
// type, a tile that adds one, going back to the picker, and resetting the
// device to its single default profile after a confirmation. It keeps no state
// of its own: everything is rebuilt from the profile list when it notifies.
#pragma once

#include "ui/kit/modelo_com_escopo.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class MensagensQml;

class ListaPerfis;
class Roteador;

class Q_DECL_EXPORT EstadoSeccaoPerfis : public ModeloComEscopo {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    QML_ELEMENT
    Q_PROPERTY(bool compacto READ compacto WRITE definirCompacto NOTIFY mudou)
    // {id ("" for the add tile), nome, subtitulo, atual, perfil (null for the add tile), novo}
    Q_PROPERTY(QVariantList cartoes READ cartoes NOTIFY mudou)
    Q_PROPERTY(int colunas READ colunas NOTIFY mudou)
    // "Now: <name>" under the switch-profile row; "" without a current profile.
    Q_PROPERTY(QString detalheTrocar READ detalheTrocar NOTIFY mudou)
public:
    explicit EstadoSeccaoPerfis(QObject *parent = nullptr);

    bool compacto() const { return compacto_; }
    void definirCompacto(bool valor);

    QVariantList cartoes() const;
    int colunas() const { return compacto_ ? 2 : 4; }
    QString detalheTrocar() const;

    // Opens the tile's profile in the editor, or the editor of a new profile.
    Q_INVOKABLE void ativarCartao(int indice);
    Q_INVOKABLE void trocarPerfil();
    // Asks to confirm in the kit's confirmation dialog; its answer comes to responderConfirmacao.
    Q_INVOKABLE void reiniciar();
    Q_INVOKABLE void responderConfirmacao(bool confirmado);

Q_SIGNALS:
    void dependenciasMudaram();
    void mudou();

private:
    // The profiles (followed) and the router come from here.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    QPointer<ListaPerfis> perfis_;
    QPointer<Roteador> roteador_;
    bool compacto_ = false;
    bool aConfirmar_ = false;
};

} // namespace zuna

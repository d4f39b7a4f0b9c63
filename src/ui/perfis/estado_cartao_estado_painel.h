// The panel status card at the bottom of the profile picker: the catalogue's
// account record, expired sources and last connection turned into the card's
// texts, rebuilt whenever the catalogue or its connection state changes.
#pragma once

#include "ui/kit/modelo_com_escopo.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class MensagensQml;

class ControladorCatalogo;
class EstadoLigacao;
class Relogio;
struct EntradaCartaoEstado;

class Q_DECL_EXPORT EstadoCartaoEstadoPainel : public ModeloComEscopo {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    QML_ELEMENT
    // The reseller card ({nome, logo}) or null.
    Q_PROPERTY(QVariant cartaoFornecedor READ cartaoFornecedor WRITE definirCartaoFornecedor NOTIFY mudou)
    // {texto, cor, forte} in the card's order; empty: the card takes no space.
    Q_PROPERTY(QVariantList itens READ itens NOTIFY mudou)
    Q_PROPERTY(bool visivel READ visivel NOTIFY mudou)
    Q_PROPERTY(QString nomeFornecedor READ nomeFornecedor NOTIFY mudou)
    Q_PROPERTY(QString logoFornecedor READ logoFornecedor NOTIFY mudou)
    Q_PROPERTY(QString separador READ separador CONSTANT)
    // The whole line as styled text: the reseller's name, then the items in their colours.
    Q_PROPERTY(QString textoFormatado READ textoFormatado NOTIFY mudou)
public:
    explicit EstadoCartaoEstadoPainel(QObject *parent = nullptr);
    ~EstadoCartaoEstadoPainel() override;

    QVariant cartaoFornecedor() const { return cartao_; }
    void definirCartaoFornecedor(const QVariant &cartao);
    void definirRelogio(const Relogio &relogio) { relogio_ = &relogio; }

    QVariantList itens() const;
    bool visivel() const { return !itens().isEmpty(); }
    QString nomeFornecedor() const;
    QString logoFornecedor() const;
    QString separador() const;
    QString textoFormatado() const;

    // What the card is built from, as the catalogue holds it now.
    EntradaCartaoEstado entrada() const;

Q_SIGNALS:
    void mudou();

private:
    // The catalogue (followed, with its connection record) comes from here.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;

    QPointer<ControladorCatalogo> catalogo_;
    QPointer<EstadoLigacao> ligacao_;
    QVariant cartao_;
    const Relogio *relogio_;
};

} // namespace zuna

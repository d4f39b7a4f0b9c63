/*
 * Turns the catalogue's account record, its connection time and the expired sources into coloured
 * status items, and joins these into one line of styled text. Nothing is cached: entrada() gathers
 * the data, itens() builds the items from it, and textoFormatado() builds on itens(), so each read
 * reflects the state and clock of that moment. A change of the catalogue, the connection state,
 * the messages or the reseller card is announced through the one signal mudou, on which the view
 * reads again.
 */
#include "ui/perfis/estado_cartao_estado_painel.h"

#include "catalogue/cartao_estado_painel.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "core/relogio.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/perfis/perfil_qml.h"

namespace zuna {

EstadoCartaoEstadoPainel::EstadoCartaoEstadoPainel(QObject *parent)
    : ModeloComEscopo(parent), relogio_(&Relogio::sistema()) {}

EstadoCartaoEstadoPainel::~EstadoCartaoEstadoPainel() = default;

void EstadoCartaoEstadoPainel::tomarServicos(const ServicosApp &s) {
    const bool catalogo = apontarPara(catalogo_, s.catalogo, this, &ControladorCatalogo::mudou,
                                      &EstadoCartaoEstadoPainel::mudou);
    // Without a connection state there are no expiry records to show.
    const bool ligacao =
        apontarPara(ligacao_, s.ligacao, this, &EstadoLigacao::mudou, &EstadoCartaoEstadoPainel::mudou);
    // Both calls are made before their results are joined: inside the || itself, a true result
    // from the first would skip the second and leave ligacao_ on its old object.
    if (catalogo || ligacao) {
        Q_EMIT mudou();
    }
}

void EstadoCartaoEstadoPainel::aoMudarMensagens() {
    Q_EMIT mudou();
}

void EstadoCartaoEstadoPainel::definirCartaoFornecedor(const QVariant &cartao) {
    trocarEAvisar(this, cartao_, cartao, &EstadoCartaoEstadoPainel::mudou);
}

EntradaCartaoEstado EstadoCartaoEstadoPainel::entrada() const {
    EntradaCartaoEstado e;
    // Without a catalogue the entry keeps its default values, even if a connection state is
    // present.
    if (!catalogo_) {
        return e;
    }
    e.catalogoPublicado = catalogo_->ligado();
    e.conta = catalogo_->carga().ultimaInfoConta;
    e.ligadoEm = catalogo_->carga().ligadoEm;
    if (ligacao_) {
        for (const FonteComCliente &f : ligacao_->fontesExpiradas()) {
            // A source without a name still needs something to be called in the card, so it
            // appears as "Lista".
            e.fontesExpiradas.push_back({f.nome.isEmpty() ? QStringLiteral("Lista") : f.nome,
                                         ligacao_->expiracoes().expiraEm(f.id)});
        }
    }
    return e;
}

QVariantList EstadoCartaoEstadoPainel::itens() const {
    const QDateTime agora = relogio_->agora().toLocalTime();
    QVariantList r;
    for (const ItemEstadoPainel &item : itensCartaoEstadoPainel(entrada(), agora, mensagensDe(mensagens()))) {
        // The colour follows the severity, and only items of severity erro are marked strong,
        // which textoFormatado() turns into bold.
        r.push_back(QVariantMap{{QStringLiteral("texto"), item.texto},
                                {QStringLiteral("cor"), corGravidade(item.gravidade)},
                                {QStringLiteral("forte"), item.gravidade == GravidadeEstado::erro}});
    }
    return r;
}

QString EstadoCartaoEstadoPainel::nomeFornecedor() const {
    return cartao_.toMap().value(QStringLiteral("nome")).toString();
}

QString EstadoCartaoEstadoPainel::logoFornecedor() const {
    return cartao_.toMap().value(QStringLiteral("logo")).toString();
}

QString EstadoCartaoEstadoPainel::separador() const { return separadorCartaoEstado; }

QString EstadoCartaoEstadoPainel::textoFormatado() const {
    const QVariantList lista = itens();
    // The reseller's name alone does not make a line: without status items the text is empty, in
    // step with visivel().
    if (lista.isEmpty()) {
        return QString();
    }
    QStringList partes;
    if (const QString nome = nomeFornecedor(); !nome.isEmpty()) {
        partes.push_back(QStringLiteral("<font color=\"#F2F5FA\"><b>%1</b></font>").arg(nome.toHtmlEscaped()));
    }
    for (const QVariant &v : lista) {
        const QVariantMap item = v.toMap();
        // Panel texts are outside input: escaped before they join the markup.
        QString texto = item.value(QStringLiteral("texto")).toString().toHtmlEscaped();
        if (item.value(QStringLiteral("forte")).toBool()) {
            texto = QStringLiteral("<b>%1</b>").arg(texto);
        }
        // Both values go in through one arg call, so a panel text that itself contains %1 or %2 is
        // not taken for a placeholder, as it could be with chained calls.
        partes.push_back(QStringLiteral("<font color=\"%1\">%2</font>").arg(item.value(QStringLiteral("cor")).toString(), texto));
    }
    // Two spaces each side of the dot, and the line may still wrap after either pair.
    return partes.join(QStringLiteral("&nbsp; \u00B7&nbsp; "));
}

} // namespace zuna

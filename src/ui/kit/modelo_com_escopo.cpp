/*
 * Keeps a view model attached to one scope record and to the language object that record brings.
 * definirEscopo repoints the message connection before it hands over the services. Texts kept from
 * an earlier record are refreshed last, after escopoMudou.
 */
#include "ui/kit/modelo_com_escopo.h"

#include "l10n/localizacoes_qml.h"
#include "ui/kit/dependencias_modelo.h"

namespace zuna {

MensagensDoEscopo::~MensagensDoEscopo() {
    QObject::disconnect(ligacao_);
}

MensagensQml *MensagensDoEscopo::atual() const {
    return localizacoes_ ? localizacoes_->mensagens() : nullptr;
}

void MensagensDoEscopo::seguir(QObject *modelo, Localizacoes *localizacoes, std::function<void()> aoMudar) {
    if (localizacoes == localizacoes_) {
        return;
    }
    // The old connection is cut first: once ligacao_ is overwritten nothing here could reach it,
    // and the former object would go on calling its aoMudar.
    QObject::disconnect(ligacao_);
    ligacao_ = {};
    localizacoes_ = localizacoes;
    if (localizacoes) {
        ligacao_ = QObject::connect(localizacoes, &Localizacoes::mensagensMudaram, modelo, std::move(aoMudar));
    }
}

void ModeloComEscopo::definirEscopo(EscopoApp *escopo) {
    const bool tinhaEscopo = escopo_;
    const MensagensQml *antes = mensagens();
    if (const auto servicos = trocarEscopo(escopo_, escopo)) {
        mensagens_.seguir(this, servicos->localizacoes, [this] { aoMudarMensagens(); });
        tomarServicos(*servicos);
        Q_EMIT escopoMudou();
        // Texts kept from the record before, in other messages. The first
        // record's are made as its services are taken.
        if (tinhaEscopo && mensagens() != antes) {
            aoMudarMensagens();
        }
    }
}

} // namespace zuna

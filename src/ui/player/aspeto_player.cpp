/*
 * Steps the picture through the aspects, hands each one to the screen's callback and shows its
 * name for rotuloMs. A single deadline in the agenda hides the name, so a quick second change
 * restarts the time instead of being cut short.
 */
#include "ui/player/aspeto_player.h"

#include "l10n/app_localizations.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/prazos_ecra_player.h"
#include "ui/player/regras_sob_pedido.h"

#include <QPointer>

namespace zuna {

AspetoPlayer::AspetoPlayer(AgendaPrazos &agenda, QObject *parent) : QObject(parent), agenda_(agenda) {
}

void AspetoPlayer::alternar() {
    if (libertado()) {
        return;
    }
    aspeto_ = aspetoSeguinte(aspeto_);
    if (l_.aplicar) {
        l_.aplicar(aspeto_);
    }
    // Each change names itself for the full time again.
    agenda_.cancelar(aspetoPrazo);
    rotuloVisivel_ = true;
    Q_EMIT mudou();
    QPointer<AspetoPlayer> eu(this);
    // The deadline can fire after the object is gone or released, so the callback checks both
    // before touching it.
    agenda_.marcar(aspetoPrazo, rotuloMs, [eu] {
        if (eu && !eu->libertado()) {
            eu->rotuloVisivel_ = false;
            Q_EMIT eu->mudou();
        }
    });
}

// The ratios read the same in every language; only the two words need the texts.
QString AspetoPlayer::texto() const {
    switch (aspeto_) {
    case Aspeto::automatico: return l_.servicos->textos().automatico();
    case Aspeto::dezasseisPorNove: return QStringLiteral("16:9");
    case Aspeto::quatroPorTres: return QStringLiteral("4:3");
    case Aspeto::preencher: return l_.servicos->textos().preencher();
    }
    return {};
}

} // namespace zuna

// The side bar of phones and tablets on live TV: when it shows, and the
// buttons of its top row (the favourite star and the zap column are always there).
#pragma once

#include "core/aparelho.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace zuna {

struct BotaoBarraLateral {
    // "canais", "guia" or "opcoes".
    QString tipo;
    QString icone;
    // The message key of its label.
    QString chaveTexto;
    bool operator==(const BotaoBarraLateral &) const = default;
};

// Phones and tablets, a channel known, the controls showing and the options panel closed.
Q_DECL_EXPORT bool mostraBarraLateral(ClasseAparelho classe, bool comCanal, bool controlosVisiveis,
                                      bool painelOpcoesAberto);
// Channels, the guide (only when the channel has a programme start), options.
Q_DECL_EXPORT QList<BotaoBarraLateral> botoesBarraLateral(bool comInicioPrograma);
// The same for the QML, each {tipo, icone, chave}.
Q_DECL_EXPORT QVariantList botoesBarraLateralQml(bool comInicioPrograma);
// Narrower than 600: round buttons instead of pills.
Q_DECL_EXPORT bool barraLateralCompacta(double largura);

} // namespace zuna

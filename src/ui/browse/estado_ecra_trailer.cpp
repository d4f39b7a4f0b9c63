/*
 * Reduces a trailer address to a video id and decides which remote or keyboard keys the page
 * swallows.
 */
#include "ui/browse/estado_ecra_trailer.h"

#include "ui/browse/regras_detalhe.h"

#include <QRegularExpression>

namespace zuna {

void EstadoEcraTrailer::definirUrl(const QString &url) {
    if (url == url_) {
        return;
    }
    url_ = url;
    static const QRegularExpression onze(QStringLiteral("^[\\w-]{11}$"));
    const std::optional<QString> id = extrairIdTrailer(url);
    // An id that fails the eleven-character pattern is treated like a missing one: ten characters
    // leave idVideo_ empty, yet mudou() is still emitted because the address changed.
    idVideo_ = id && onze.match(*id).hasMatch() ? *id : QString();
    Q_EMIT mudou();
}

bool EstadoEcraTrailer::tratarTecla(int tecla) {
    switch (tecla) {
    case Qt::Key_Select:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // No embedded player: the command goes nowhere, the key stops here.
        return true;
    default:
        return false;
    }
}

} // namespace zuna

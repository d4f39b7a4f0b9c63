// The trailer page's state: the video id read from the address it was given.
// This program embeds no web player, so the page shows a message in its place;
// the player keys are consumed without effect and other keys pass on.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Q_DECL_EXPORT EstadoEcraTrailer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE definirUrl NOTIFY mudou)
    // The eleven-character video id; empty when the address gives none.
    Q_PROPERTY(QString idVideo READ idVideo NOTIFY mudou)

public:
    using QObject::QObject;

    QString url() const { return url_; }
    void definirUrl(const QString &url);
    QString idVideo() const { return idVideo_; }

    // Whether the page consumes the key (play/pause and the two skips).
    Q_INVOKABLE static bool tratarTecla(int tecla);

Q_SIGNALS:
    void mudou();

private:
    QString url_;
    QString idVideo_;
};

} // namespace zuna

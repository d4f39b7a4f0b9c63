// The application's place for short messages: one line at the bottom of the
// window, above every page, that goes away by itself (a player that gave up
// reconnecting says so here after it has left). The layer in Main.qml
// (CamadaAvisos) draws it and registers itself, so a caller can tell whether
// the application has such a place at all.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zuna {

class Q_DECL_EXPORT AvisosApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString texto READ texto NOTIFY mudou)
    Q_PROPERTY(bool visivel READ visivel NOTIFY mudou)
public:
    static constexpr int duracaoPredefinida = 4000;

    static AvisosApp &processo();
    static AvisosApp *create(QQmlEngine *, QJSEngine *);

    // Shows `texto` for `ms` milliseconds; a newer message replaces the one on show.
    Q_INVOKABLE void mostrar(const QString &texto, int ms = duracaoPredefinida);
    Q_INVOKABLE void esconder();

    // The layer that draws the messages announces itself while it exists.
    Q_INVOKABLE void registarCamada() { ++camadas_; }
    Q_INVOKABLE void removerCamada() { camadas_ = camadas_ > 0 ? camadas_ - 1 : 0; }
    bool temLugar() const { return camadas_ > 0; }

    QString texto() const { return texto_; }
    bool visivel() const { return visivel_; }

Q_SIGNALS:
    void mudou();

private:
    AvisosApp();
    QString texto_;
    bool visivel_ = false;
    int camadas_ = 0;
    QTimer temporizador_;
};

} // namespace zuna

// The centre transport of phones and tablets while a film or an episode plays:
// rewind and forward by the seek step, their icons marked 5, 10 or 30 when the
// step is exactly one of those (plain rewind and fast-forward for any other),
// and between them play or pause, following the snapshot.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class EstadoEcraPlayer;

// The icon names of a seek by `passo` seconds, back and forward.
Q_DECL_EXPORT QString iconeRecuarPasso(int passo);
Q_DECL_EXPORT QString iconeAvancarPasso(int passo);

class Q_DECL_EXPORT TransporteCentral : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ui/player/estado_ecra_player.h")
    Q_PROPERTY(zuna::EstadoEcraPlayer *estado READ estado WRITE definirEstado NOTIFY mudou)
    Q_PROPERTY(QString iconeRecuar READ iconeRecuar NOTIFY mudou)
    Q_PROPERTY(QString iconeAvancar READ iconeAvancar NOTIFY mudou)
    Q_PROPERTY(QString rotuloRecuar READ rotuloRecuar NOTIFY mudou)
    Q_PROPERTY(QString rotuloAvancar READ rotuloAvancar NOTIFY mudou)
    // Pause while the stream plays, play in every other state.
    Q_PROPERTY(QString iconePrincipal READ iconePrincipal NOTIFY mudou)
    Q_PROPERTY(QString rotuloPrincipal READ rotuloPrincipal NOTIFY mudou)
public:
    explicit TransporteCentral(QObject *parent = nullptr);

    EstadoEcraPlayer *estado() const { return estado_; }
    void definirEstado(EstadoEcraPlayer *estado);

    QString iconeRecuar() const;
    QString iconeAvancar() const;
    QString rotuloRecuar() const;
    QString rotuloAvancar() const;
    QString iconePrincipal() const;
    QString rotuloPrincipal() const;

    Q_INVOKABLE void recuar();
    Q_INVOKABLE void avancar();
    Q_INVOKABLE void alternarPausa();

Q_SIGNALS:
    void mudou();

private:
    bool aTocar() const;
    int passo() const;

    QPointer<EstadoEcraPlayer> estado_;
    QList<QMetaObject::Connection> ligacoes_;
};

} // namespace zuna

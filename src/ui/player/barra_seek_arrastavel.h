// The seek bar's pointer input on phones and tablets: a tap or a horizontal
// drag sets a fraction of the bar that the thumb follows; a commit seeks the
// player there, and the fraction is held 900 ms so that the thumb does not
// jump back before the player reports its new position. Desktop and TV seek
// with keys and buttons and give the bar no pointer input.
#pragma once

#include "ui/kit/agenda_prazos.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuna {

class EstadoEcraPlayer;

class Q_DECL_EXPORT BarraSeekArrastavel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ui/player/estado_ecra_player.h")
    Q_PROPERTY(zuna::EstadoEcraPlayer *estado READ estado WRITE definirEstado NOTIFY estadoMudou)
    // A tap or a drag set a fraction that still holds: the bar draws active.
    Q_PROPERTY(bool comFracao READ comFracao NOTIFY mudou)
    // Where the thumb sits (0..1): the drag fraction, else the played share.
    Q_PROPERTY(double fracao READ fracaoMostrada NOTIFY mudou)
    // The position label: the duration times the drag fraction, else the position.
    Q_PROPERTY(QString textoPosicao READ textoPosicao NOTIFY mudou)
public:
    static constexpr qint64 retencaoMs = 900;

    explicit BarraSeekArrastavel(QObject *parent = nullptr);

    EstadoEcraPlayer *estado() const { return estado_; }
    void definirEstado(EstadoEcraPlayer *estado);
    // Tests: the clock the hold is measured on.
    void definirRelogio(const Relogio *relogio) { agenda_.definirRelogio(relogio); }
    AgendaPrazos &agenda() { return agenda_; }

    bool comFracao() const { return fracao_.has_value(); }
    std::optional<double> fracaoArrasto() const { return fracao_; }
    double fracaoMostrada() const;
    QString textoPosicao() const;

    // A tap at `x` of a bar `largura` wide: the fraction there, committed at once.
    Q_INVOKABLE void tocar(double x, double largura);
    // A horizontal drag: its start and every move set the fraction under the pointer.
    Q_INVOKABLE void arrastar(double x, double largura);
    // The drag ended or was cancelled: the fraction is committed.
    Q_INVOKABLE void terminarArrasto();

Q_SIGNALS:
    void estadoMudou();
    void mudou();

private:
    void definirFracao(double x, double largura);
    void confirmar();

    QPointer<EstadoEcraPlayer> estado_;
    QMetaObject::Connection ligacao_;
    std::optional<double> fracao_;
    AgendaPrazos agenda_;
};

} // namespace zuna

// Which parts the player's controls show, for the device class and the state
// of what plays: the second-level sheet that stands for the whole overlay on
// phones and tablets while the options panel is open, the centre transport,
// the chevron pills of desktop and TV, the first- and second-level entries
// (with the options pill phones and tablets add to the first level), the
// buttons' size, and the bottom panel's share of the overlay reported to the
// screen. One instance per appearance of the controls.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuna {

class EstadoEcraPlayer;

class Q_DECL_EXPORT DisposicaoControlosPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ui/player/estado_ecra_player.h")
    Q_PROPERTY(zuna::EstadoEcraPlayer *estado READ estado WRITE definirEstado NOTIFY mudou)
    // Phones and tablets.
    Q_PROPERTY(bool toque READ toque NOTIFY mudou)
    Q_PROPERTY(bool mostrarFolha READ mostrarFolha NOTIFY mudou)
    Q_PROPERTY(bool mostrarTransporteCentral READ mostrarTransporteCentral NOTIFY mudou)
    Q_PROPERTY(bool mostrarPilulaMais READ mostrarPilulaMais NOTIFY mudou)
    Q_PROPERTY(bool mostrarPilulaMenos READ mostrarPilulaMenos NOTIFY mudou)
    // The seek bar takes taps and drags (phones and tablets only).
    Q_PROPERTY(bool barraArrastavel READ toque NOTIFY mudou)
    // Each {indice, rotulo, icone, primeiroNivel, detalhe, pilula}; the options
    // pill has the index −1.
    Q_PROPERTY(QVariantList primeiroNivel READ primeiroNivel NOTIFY mudou)
    Q_PROPERTY(QVariantList segundoNivel READ segundoNivel NOTIFY mudou)
    // Narrow (the overlay at most 480 wide), as the view measures it.
    Q_PROPERTY(bool estreito READ estreito WRITE definirEstreito NOTIFY mudou)
    Q_PROPERTY(int tamanhoBotao READ tamanhoBotao NOTIFY mudou)
public:
    // The change of the panel's share below which the screen is not told.
    static constexpr double limiarFracao = 0.005;
    static constexpr int indicePilulaOpcoes = -1;

    explicit DisposicaoControlosPlayer(QObject *parent = nullptr);

    EstadoEcraPlayer *estado() const { return estado_; }
    void definirEstado(EstadoEcraPlayer *estado);

    bool toque() const;
    bool mostrarFolha() const;
    bool mostrarTransporteCentral() const;
    bool mostrarPilulaMais() const;
    bool mostrarPilulaMenos() const;
    QVariantList primeiroNivel() const;
    QVariantList segundoNivel() const;

    bool estreito() const { return estreito_; }
    void definirEstreito(bool estreito);
    // The first-level buttons: 48 on phones and tablets, 36 when narrow, else 42.
    int tamanhoBotao() const;
    // Runs entry `indice` of the options (the options pill opens the panel).
    Q_INVOKABLE void ativar(int indice);
    // The bottom panel is `painel` high in controls `altura` high: the share is
    // told to the screen when none was told yet or it moved by 0.005 or more
    // (0 while the sheet stands for the overlay).
    Q_INVOKABLE void medirPainel(double painel, double altura);
    std::optional<double> fracaoReportada() const { return fracaoReportada_; }

Q_SIGNALS:
    void mudou();

private:
    bool aPedido() const;
    bool painelAberto() const;
    QVariantList entradas(bool primeiro) const;

    QPointer<EstadoEcraPlayer> estado_;
    QMetaObject::Connection ligacao_;
    std::optional<double> fracaoReportada_;
    bool estreito_ = false;
};

} // namespace zuna

// Watches the stream of the player screen: a load or an error that lasts has
// the network probed and the notice shown, reconnection follows a growing
// schedule until it gives up, and a failed channel moves on to its next
// source variant not tried yet.
#pragma once

#include "catalogue/canal.h"
#include "player/tipos_player.h"
#include "ui/player/regras_player.h"
#include "ui/player/servicos_player.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

namespace zuna {

class AgendaPrazos;

class Q_DECL_EXPORT SupervisorStream : public QObject {
    Q_OBJECT
public:
    // A connectivity probe: true when the network answers.
    using Sonda = std::function<QCoro::Task<bool>()>;

    // What the part asks of the screen around it.
    struct Ligacoes {
        // What plays and the latest snapshot the screen shows (the screen's,
        // outliving the part); none reads as nothing playing.
        const ReproducaoAtual *reproducao = nullptr;
        // Opens the current stream again: keeping the reconnection's count,
        // and from `inicio` (else from the start or the live edge).
        std::function<QCoro::Task<>(bool manterReligacao, std::optional<Duracao> inicio)> reabrir;
        // Reconnection gave up: the screen says so and leaves.
        std::function<void()> desistir;
    };

    explicit SupervisorStream(const AgendaPrazos &agenda, QObject *parent = nullptr);

    void definirLigacoes(Ligacoes ligacoes) { ligacoes_ = std::move(ligacoes); }
    // Default: the account service's host lookup.
    void definirSonda(Sonda sonda) { sonda_ = std::move(sonda); }
    void libertar() { libertado_ = true; }

    // Every snapshot: a load or an error starts the clock, anything else stops
    // it (and good playback ends a reconnection and keeps its position).
    void supervisionarCarga(const InstantaneoPlayer &instantaneo);
    // The 1 s tick: probes, decides the notice and the reconnection's next step.
    QCoro::Task<> supervisionar();
    // At most one probe in flight and one every few seconds; the network back
    // after an outage reopens the stream at once.
    QCoro::Task<> sondarRede();
    QCoro::Task<> tentarReligar(bool comoTentativa);
    void pararReligar();

    // After a failure of a channel's stream: its next variant not tried yet.
    QCoro::Task<> tentarOutraVariante();
    // The variant the user or a failure chose (none: the channel's own
    // address); a new choice starts the tried set again.
    const std::optional<QString> &varianteEscolhida() const { return varianteEscolhida_; }
    void escolherVariante(std::optional<QString> url);
    const QSet<QString> &variantesTentadas() const { return variantesTentadas_; }

    std::optional<AvisoRede> avisoRede() const { return avisoRede_; }
    bool religando() const { return religando_; }
    int tentativa() const { return tentativa_; }
    std::optional<bool> ligado() const { return ligado_; }
    // The last position that was playing well, where an on-demand stream reconnects.
    const std::optional<Duracao> &posicaoBoa() const { return ultimaPosicaoBoa_; }
    void esquecerPosicaoBoa() { ultimaPosicaoBoa_.reset(); }

Q_SIGNALS:
    // The notice or the chosen variant changed.
    void mudou();

private:
    qint64 agoraMs() const;
    void definirAvisoRede(std::optional<AvisoRede> aviso);
    bool eCanal() const { return ligacoes_.reproducao && ligacoes_.reproducao->eCanal(); }

    const AgendaPrazos &agenda_;
    Ligacoes ligacoes_;
    Sonda sonda_;
    bool libertado_ = false;
    std::optional<qint64> aCarregarDesde_;
    std::optional<bool> ligado_;
    bool sondaEmCurso_ = false;
    std::optional<qint64> ultimaSonda_;
    std::optional<AvisoRede> avisoRede_;
    std::optional<Duracao> ultimaPosicaoBoa_;
    bool religando_ = false;
    int tentativa_ = 0;
    std::optional<qint64> inicioTentativa_;
    std::optional<QString> varianteEscolhida_;
    QSet<QString> variantesTentadas_;
};

} // namespace zuna

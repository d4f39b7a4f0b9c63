// Holds the process's single playback controller: creates it on first use,
// remembers the last stream it started and when, and starts streams before the
// player screen exists so a channel is already loading while the screen builds.
#pragma once

#include "player/controlador_player.h"

#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <optional>

namespace zuna {

class AjustesSessaoPlayer;
class MedidorMetricasPlayer;
class Relogio;
class ServicoEcraAcordado;

class GestorPlayer : public QObject {
    Q_OBJECT
public:
    using Fabrica = std::function<ControladorPlayer *()>;

    // `ajustes` gives the run's speed factor (1.0 without it). The holder owns
    // what `fabrica` creates.
    GestorPlayer(AjustesSessaoPlayer *ajustes, Fabrica fabrica, bool ativo = true,
                 const Relogio *relogio = nullptr, QObject *parent = nullptr);

    // None when inactive or when creation fails (kept in erroCriacao; the next call retries).
    ControladorPlayer *obterPlayer();
    QCoro::Task<> preabrirStream(QUrl endereco, bool aoVivo);
    QCoro::Task<> abrirDesdePosicao(QUrl endereco, bool aoVivo, std::optional<Duracao> inicio);
    QCoro::Task<> trocarFonte(QUrl endereco, bool aoVivo);
    QCoro::Task<> aplicarAjustesSessao(ControladorPlayer *player);
    QCoro::Task<> libertar();
    // The display is kept awake while the controller plays (none: nothing is held).
    void definirEcraAcordado(ServicoEcraAcordado *servico);
    bool ecraAcordado() const { return acordado_; }
    // Only a native player cares; nothing to do with the libmpv controller.
    void avisarControlosVisiveis(bool) {}
    // The timings of each playback of the controller, once it exists (none before).
    MedidorMetricasPlayer *fluxoMetricas() const;

    // False when this build plays nothing (no controller is ever made).
    bool ativo() const { return ativo_; }
    std::optional<QUrl> enderecoPreaberto() const { return enderecoPreaberto_; }
    std::optional<qint64> momentoClique() const { return momentoClique_; }
    std::exception_ptr erroCriacao() const { return erroCriacao_; }
    QString textoErroCriacao() const;

private:
    void aoEstado(const InstantaneoPlayer &instantaneo);
    void manterAcordado(bool ligado);

    QPointer<AjustesSessaoPlayer> ajustes_;
    QPointer<ServicoEcraAcordado> ecraAcordado_;
    bool acordado_ = false;
    Fabrica fabrica_;
    bool ativo_;
    const Relogio *relogio_;
    QPointer<ControladorPlayer> player_;
    QPointer<MedidorMetricasPlayer> medidor_;
    std::optional<QUrl> enderecoPreaberto_;
    std::optional<qint64> momentoClique_;
    std::exception_ptr erroCriacao_;
};

} // namespace zuna

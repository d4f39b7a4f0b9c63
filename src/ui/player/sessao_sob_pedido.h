// A film's or an episode's session on the player screen: its progress (saved
// quietly every 5 s, with notice on leaving), resume, the seen mark (and a
// series closed with its last episode), the next-episode prompt, the skip
// offers of intro and recap, the mask over an episode switch and the
// watch-next record. What plays and the engine stay the screen's; the session
// reads them through its context.
#pragma once

#include "account/segmentos_salto.h"
#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"
#include "player/tipos_player.h"
#include "ui/player/regras_player.h"
#include "ui/player/regras_sob_pedido.h"

#include "ui/player/servicos_player.h"

#include <QCoroTask>

#include <QObject>
#include <functional>
#include <optional>

namespace zuna {

class CacheSegmentosSalto;
class ControladorPlayer;
class ProgressoVisualizacao;
class SincronizacaoWatchNext;

class Q_DECL_EXPORT SessaoSobPedido : public QObject {
    Q_OBJECT
public:
    // Where the session reads what plays and its services (the screen's
    // records, which outlive the session). Empty functions count as "none".
    struct Contexto {
        const ServicosPlayer *servicos = nullptr;
        const ReproducaoAtual *reproducao = nullptr;
        // While a reconnection runs, the last position that played well.
        std::function<std::optional<Duracao>()> posicaoReligacao;
        // The screen's seek (an attached subtitle follows it).
        std::function<QCoro::Task<>(Duracao posicao)> irPara;
    };

    explicit SessaoSobPedido(Contexto contexto, QObject *parent = nullptr);

    void libertar() { libertado_ = true; }

    // The episode's key, the film's id; none for a channel.
    std::optional<QString> idProgresso() const;
    // Quiet: the 5 s tick; notifying: leaving the screen and switching episodes.
    void gravarProgresso(bool silencioso = true);
    double fracaoDaSerie(double fracao) const;
    // The first snapshot with a length seeks to where the viewer left off.
    void retomarPosicao(const InstantaneoPlayer &instantaneo);
    void verificarVisto(const InstantaneoPlayer &instantaneo);
    void marcarVisto();
    std::optional<Episodio> episodioSeguinte() const;
    // The next-episode prompt and the skip offer for `instantaneo`.
    bool proximoEpisodioPara(const InstantaneoPlayer &instantaneo) const;
    std::optional<OfertaSalto> ofertaSalto(const InstantaneoPlayer &instantaneo) const;
    // Whether the prompt or the offer came or went with this snapshot (they
    // change with the position, and only their changes redraw the screen).
    bool mudaramCartoes(const InstantaneoPlayer &instantaneo);
    QCoro::Task<> saltarSegmento();
    QCoro::Task<> saltarIntro();
    // The episode's intro, recap and credits, from the skip-segment service.
    QCoro::Task<> carregarSegmentosSalto();
    void publicarWatchNext();
    // During an episode switch, what the snapshots of the stream left behind show as.
    InstantaneoPlayer filtrar(const InstantaneoPlayer &instantaneo);
    // Another episode starts in this screen: everything of the last one goes,
    // and its stream is masked until the new one is open (`trocaAberta`).
    void novoEpisodio();
    void trocaAberta() { trocaAberta_ = true; }

    bool mascarar() const { return mascarar_; }
    bool vistoMarcado() const { return vistoMarcado_; }
    const std::optional<SegmentoSalto> &intro() const { return intro_; }
    const std::optional<SegmentoSalto> &resumo() const { return resumo_; }
    const std::optional<Duracao> &inicioCreditos() const { return inicioCreditos_; }

Q_SIGNALS:
    void mudou();

private:
    TipoReproducao tipo() const { return c_.reproducao->tipo; }
    const TituloPtr &titulo() const { return c_.reproducao->titulo; }
    const std::optional<Episodio> &episodio() const { return c_.reproducao->episodio; }
    const TemporadasSerie &temporadas() const { return c_.reproducao->temporadas; }
    const InstantaneoPlayer &atual() const { return c_.reproducao->atual; }
    ProgressoVisualizacao *progresso() const;
    ControladorPlayer *controlador() const;
    bool eCanal() const { return tipo() == TipoReproducao::canal; }

    Contexto c_;
    bool libertado_ = false;
    bool retomaFeita_ = false;
    bool vistoMarcado_ = false;
    bool mascarar_ = false;
    bool trocaAberta_ = false;
    std::optional<SegmentoSalto> intro_;
    std::optional<SegmentoSalto> resumo_;
    std::optional<Duracao> inicioCreditos_;
    bool introUsada_ = false;
    bool resumoUsado_ = false;
    bool cartaoMostrado_ = false;
    bool chipMostrado_ = false;
};

} // namespace zuna

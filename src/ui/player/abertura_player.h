// Opening what the player screen plays: the channel, film or episode record
// and the series' seasons from the catalogue, the stream opened (unless a
// browsing screen already did) or reopened, the playback settings after each
// open, and switching the live channel or the episode in place. The engine's
// refusal becomes the screen's error; the records stay the screen's.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"
#include "player/tipos_player.h"
#include "ui/player/regras_player.h"
#include "ui/player/resumo_player.h"
#include "ui/player/servicos_player.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

namespace zuna {

class AgendaPrazos;
class ControladorCatalogo;
class ControladorPlayer;
class Definicoes;
class GestorPlayer;
class HistoricoCanais;
class ProgressoVisualizacao;

class Q_DECL_EXPORT AberturaPlayer : public QObject {
    Q_OBJECT
public:
    // What the opening reads of the screen and the records it fills in (the
    // screen's, outliving the part), and what it asks of the screen. Empty
    // functions count as "none".
    struct Ligacoes {
        const ServicosPlayer *servicos = nullptr;
        ReproducaoAtual *reproducao = nullptr;
        // The live variant chosen (none: the channel's own address), and choosing one.
        std::function<std::optional<QString>()> varianteEscolhida;
        std::function<void(std::optional<QString> url)> escolherVariante;
        // A reopen that does not keep the running reconnection stops it.
        std::function<void()> pararReligacao;
        // Another stream opens, from its start or at a position.
        std::function<void(bool doInicio)> aoAbrirStream;
        std::function<void(ResumoPlayer::Erro erro)> erro;
        // The controls' share of the view, which lifts the subtitles, and the
        // height the engine was given.
        std::function<double()> elevacaoControlos;
        std::function<void(double posicao)> posicaoAplicada;
        std::function<QCoro::Task<>()> carregarSegmentosSalto;
        // An episode switch: the last one's session and snapshot go
        // (`novoEpisodio`), and its stream is open (`episodioAberto`).
        std::function<void()> novoEpisodio;
        std::function<void()> episodioAberto;
        // A zap brings the controls up.
        std::function<void()> mostrarControlos;
    };

    explicit AberturaPlayer(AgendaPrazos &agenda, QObject *parent = nullptr);

    void definirLigacoes(Ligacoes ligacoes) { l_ = std::move(ligacoes); }

    // The engine is attached: a stream a browsing screen opened counts as
    // this screen's, clicked when that screen says.
    void aoLigar();
    // The record, then the stream (unless already open), then the settings.
    QCoro::Task<> arrancar();
    QCoro::Task<> carregarConteudo();
    QCoro::Task<> abrirConteudo();
    // Reopens the current stream: from the start (the live edge) or from `posicaoInicial`.
    QCoro::Task<> reabrirStream(bool manterReligacao = false, std::optional<Duracao> posicaoInicial = std::nullopt);
    std::optional<QUrl> enderecoAtual() const;
    QCoro::Task<> aplicarDefinicoesReproducao();
    // The series' seasons from its source, by the profile's chosen source.
    QCoro::Task<TemporadasSerie> temporadasDaFonte();
    // Zapping: another channel plays (the playing one is left alone).
    QCoro::Task<> mudarCanal(CanalPtr canal);
    // The picked channel plays afresh, even the one playing.
    QCoro::Task<> abrirCanalEscolhido(CanalPtr canal);
    // Another episode of the series plays in this screen, and goes on playing.
    QCoro::Task<> tocarEpisodio(Episodio episodio);

    bool aberto() const { return aberto_; }
    qint64 momentoClique() const { return momentoClique_; }

Q_SIGNALS:
    void mudou();

private:
    bool libertado() const { return l_.reproducao->libertado; }
    bool eCanal() const { return l_.reproducao->eCanal(); }
    ControladorCatalogo *catalogo() const;
    GestorPlayer *gestor() const;
    ControladorPlayer *controlador() const;
    Definicoes *definicoes() const;
    qint64 agoraMicros() const;
    void registarCanalVisto();
    void falhouMotor(const QString &causa);

    AgendaPrazos &agenda_;
    Ligacoes l_;
    bool aberto_ = false;
    qint64 momentoClique_ = 0;
};

} // namespace zuna

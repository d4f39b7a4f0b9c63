// What plays, as the player screen's texts show it: the summary the
// information row, the live card and the stream information sheet draw (the
// channel's number in the visible list and its source only with two or more
// visible sources), the programme titles, the video information tags, the
// next-episode card's and the skip chip's texts, and the error and network
// notice texts.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"
#include "player/tipos_player.h"
#include "ui/player/regras_player.h"
#include "ui/player/regras_sob_pedido.h"
#include "ui/player/resumo_reproducao.h"
#include "ui/player/servicos_player.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace zuna {

class AppLocalizations;

class Q_DECL_EXPORT ResumoPlayer {
public:
    // What the texts read of the screen (its records, outliving the part); empty functions count as "none".
    struct Contexto {
        const ServicosPlayer *servicos = nullptr;
        const ReproducaoAtual *reproducao = nullptr;
        // A channel's 1-based place in the visible list.
        std::function<std::optional<int>(const QString &idCanal)> numeroCanal;
        // The visible sources (id, name).
        std::function<QList<std::pair<QString, QString>>()> fontesVisiveis;
        // The live variant chosen (by hand or by the fallback).
        std::function<std::optional<QString>()> varianteEscolhida;
        // The stream supervision's network notice.
        std::function<std::optional<AvisoRede>()> avisoRede;
        // The on-demand session's next episode and skip offer now.
        std::function<std::optional<Episodio>()> episodioSeguinte;
        std::function<std::optional<OfertaSalto>()> ofertaSalto;
    };
    // An error of the screen, in the interface language of the moment it is shown.
    using Erro = std::function<QString(const AppLocalizations &)>;

    explicit ResumoPlayer(Contexto contexto) : c_(std::move(contexto)) {}

    ResumoReproducao resumo() const;
    // The film's or series' title; "" for a channel.
    QString titulo() const;
    // The channel's programme titles now and next, "" for none or "—".
    QString programaAtual() const;
    QString tituloProgramaSeguinte() const;
    // The live card's line: the next programme with its "next" wording.
    QString programaSeguinte() const;
    // "T1 E3"; "" without an episode.
    QString rotuloEpisodio() const;
    std::optional<int> numeroCanal() const;
    // The source the playing variant comes from, only with two or more visible sources.
    QString nomeFonte() const;
    // HDR, resolution, codec, frame rate, bit rate: those the snapshot knows.
    QStringList etiquetasVideo() const;
    // The next-episode card: the episode's name and how many the season has left.
    QString textoProximoEpisodio() const;
    QString textoEpisodiosRestantes() const;
    // The skip chip; "" while nothing can be skipped.
    QString textoSalto() const;
    // The first error the screen shows stays until it is left: false when
    // there is one already.
    bool definirErro(Erro erro);
    // The screen's error, else the engine's; "" for none.
    QString textoErro() const;
    QString textoAvisoRede() const;

private:
    bool eCanal() const { return c_.reproducao->tipo == TipoReproducao::canal; }
    const CanalPtr &canal() const { return c_.reproducao->canal; }
    const AppLocalizations &textos() const { return c_.servicos->textos(); }

    Contexto c_;
    Erro erro_;
};

} // namespace zuna

// The playback controller's value records: state, snapshot, error and track,
// and the player's settings enumerations with their text forms.
#pragma once

#include "core/definicoes.h" // the buffer, quality and subtitle-style choices are settings
#include "player/info_video.h"

#include <QMetaType>
#include <QString>
#include <chrono>
#include <optional>

namespace zuna {

using Duracao = std::chrono::microseconds;

enum class EstadoPlayer { aCarregar, aTocar, emPausa, erro, parado, terminado };
QString nomeEstadoPlayer(EstadoPlayer estado);
inline QString textoEstadoPlayer(EstadoPlayer estado) {
    return QStringLiteral("EstadoPlayer.") + nomeEstadoPlayer(estado);
}

// What went wrong: the engine failed (to open, to read, to decode); the stream
// stopped before its end; the address is of a kind the player does not open.
enum class TipoErroReproducao { motor, interrompida, enderecoRecusado };
QString nomeTipoErroReproducao(TipoErroReproducao tipo);
inline QString textoTipoErroReproducao(TipoErroReproducao tipo) {
    return QStringLiteral("TipoErroReproducao.") + nomeTipoErroReproducao(tipo);
}

// A failure as the engine reported it: `mensagem` is the engine's own text
// (credentials stripped; a refused address's scheme), never a sentence for the
// user; screens show `textoErroReproducao` in the interface language.
struct ErroReproducao {
    QString mensagem;
    TipoErroReproducao tipo = TipoErroReproducao::motor;
    QString origem;
    QString texto() const {
        return QStringLiteral("ErroReproducao(") + mensagem + QStringLiteral(" [") + origem +
               QStringLiteral("])");
    }
    friend bool operator==(const ErroReproducao &, const ErroReproducao &) = default;
};

class AppLocalizations;
// The user's text of a failure, in the language of `mensagens`, at display time.
QString textoErroReproducao(const ErroReproducao &erro, const AppLocalizations &mensagens);

struct InstantaneoPlayer {
    EstadoPlayer estado = EstadoPlayer::parado;
    Duracao posicao{0};
    Duracao duracao{0};
    // The engine's length is a guess that grows as the stream is read (a
    // stream of unknown size that cannot really seek): it says nothing of
    // where the media ends.
    bool duracaoEstimada = false;
    Duracao buffer{0};
    std::optional<ErroReproducao> erro;
    std::optional<InfoVideo> info;
    bool aoVivo = false;
};

struct FaixaMedia {
    QString id;
    std::optional<QString> titulo;
    std::optional<QString> lingua;
    std::optional<int> canais;
    std::optional<QString> codec;
    bool predefinida = false;
    QString texto() const {
        return QStringLiteral("FaixaMedia(") + id + QStringLiteral(", ") +
               titulo.value_or(QStringLiteral("null")) + QStringLiteral(", ") +
               lingua.value_or(QStringLiteral("null")) + QLatin1Char(')');
    }
    friend bool operator==(const FaixaMedia &, const FaixaMedia &) = default;
};

// An engine video track: its id and height in lines.
struct FaixaVideo {
    QString id;
    int altura = 0;
    friend bool operator==(const FaixaVideo &, const FaixaVideo &) = default;
};

QString nomePerfilBuffer(PerfilBuffer perfil);

QString nomeQualidadePreferida(QualidadePreferida qualidade);
// The quality cap in lines: 0 (no cap), 1080 or 720.
int alturaMaximaDe(QualidadePreferida qualidade);

enum class Aspeto { automatico, dezasseisPorNove, quatroPorTres, preencher };
QString nomeAspeto(Aspeto aspeto);

} // namespace zuna

Q_DECLARE_METATYPE(zuna::InstantaneoPlayer)

// The playback controller's value records: state, snapshot, error and track,
// and the player's settings enumerations with their text forms.
#pragma once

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

enum class TipoErroReproducao { motor };
inline QString textoTipoErroReproducao(TipoErroReproducao) {
    return QStringLiteral("TipoErroReproducao.motor");
}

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

struct InstantaneoPlayer {
    EstadoPlayer estado = EstadoPlayer::parado;
    Duracao posicao{0};
    Duracao duracao{0};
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

enum class PerfilBuffer { automatico, rapido, estavel };
QString nomePerfilBuffer(PerfilBuffer perfil);

enum class QualidadePreferida { automatica, ate1080, ate720 };
QString nomeQualidadePreferida(QualidadePreferida qualidade);
// The quality cap in lines: 0 (no cap), 1080 or 720.
int alturaMaximaDe(QualidadePreferida qualidade);

enum class CorLegenda { branca, amarela };
enum class FundoLegenda { nenhum, semitransparente, preto };

enum class Aspeto { automatico, dezasseisPorNove, quatroPorTres, preencher };
QString nomeAspeto(Aspeto aspeto);

} // namespace zuna

Q_DECLARE_METATYPE(zuna::InstantaneoPlayer)

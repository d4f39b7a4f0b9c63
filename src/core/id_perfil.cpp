/*
 * Refuses profile ids that would collide with the device's own preference keys, by comparing them
 * with a fixed list.
 */
#include "core/id_perfil.h"

namespace zuna {

const QStringList &familiasChavesAparelho() {
    // A new device-level family needs its first word here, or an id equal to it would pass.
    static const QStringList familias{
        QStringLiteral("assinaturaAudioPorSerie"),
        QStringLiteral("definicoes"),
        QStringLiteral("device"),
        QStringLiteral("diagnostico"),
        QStringLiteral("faixasPorSerie"),
        QStringLiteral("favoritos"),
        QStringLiteral("idioma"),
        QStringLiteral("introPorSerie"),
        QStringLiteral("janela"),
        QStringLiteral("legendasQuota"),
        QStringLiteral("perfil"),
        QStringLiteral("perfis"),
        QStringLiteral("player"),
        QStringLiteral("preferenciasPorPerfil"),
        QStringLiteral("progresso"),
        QStringLiteral("rede"),
        QStringLiteral("sessao"),
        QStringLiteral("watchnext"),
        QStringLiteral("xtream"),
    };
    return familias;
}

bool idPerfilValido(const QString &id) {
    // The list holds single words, so perfis.x would slip past the comparison below.
    if (id.isEmpty() || id.contains(u'.')) {
        return false;
    }
    return !familiasChavesAparelho().contains(id, Qt::CaseInsensitive);
}

} // namespace zuna

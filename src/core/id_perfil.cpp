#include "core/id_perfil.h"

#include <algorithm>

namespace zuna {

const QStringList &familiasChavesAparelho() {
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
    if (id.isEmpty() || id.size() > comprimentoMaximoIdPerfil) {
        return false;
    }
    const bool forma = std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' ||
               u == u'_';
    });
    // "_conta" keys the account-level items of the cloud copy: no profile may take it.
    return forma && id != QLatin1String("_conta") && !familiasChavesAparelho().contains(id, Qt::CaseInsensitive);
}

} // namespace zuna

/*
 * Composes the summary's two derived text lines from its plain fields on each read.
 */
#include "ui/player/resumo_reproducao.h"

#include "ui/browse/regras_detalhe.h"

#include <QStringList>

namespace zuna {

QString ResumoReproducao::linhaFonte() const {
    QStringList partes;
    // Empty parts are dropped before joining, so a single part shows no bullet.
    for (const QString &p : {nomeFonte, categoria}) {
        if (!p.isEmpty()) {
            partes.append(p);
        }
    }
    return partes.join(QStringLiteral(" • "));
}

QString ResumoReproducao::segundaLinha() const {
    return tipo == TipoReproducao::filme ? duracaoEpisodio(duracao) : QString();
}

} // namespace zuna

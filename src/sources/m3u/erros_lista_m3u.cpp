/*
 * Both functions throw an XtreamException that pairs a Portuguese message with origin and reason
 * fields.
 */
#include "sources/m3u/erros_lista_m3u.h"

#include "sources/xtream/xtream_exception.h"

namespace zuna {

void lancarNaoEhM3u() {
    throw XtreamException(QStringLiteral("o link não devolveu uma lista M3U (falta #EXTM3U)"),
                          {.origem = OrigemFalha::listaM3u, .motivo = MotivoFalha::naoEhM3u});
}

void lancarListaGrandeDemais(qint64 limite) {
    // Division rounds down to whole MiB: 157'286'400 bytes give 150, and a limit under 1'048'576
    // reads as 0 in both text and field.
    const qint64 mb = limite / 1'048'576;
    throw XtreamException(QStringLiteral("a lista M3U é grande demais (mais de ") + QString::number(mb) +
                              QStringLiteral(" MB)"),
                          {.origem = OrigemFalha::listaM3u, .numero = mb, .motivo = MotivoFalha::listaGrande});
}

} // namespace zuna

// The failures the M3U conversion raises, kept in one place so the conversion
// and the client agree on their texts and fields.
#pragma once

#include <QString>
#include <QtGlobal>

namespace zuna {

// "o link não devolveu uma lista M3U (falta #EXTM3U)", reason naoEhM3u.
[[noreturn]] void lancarNaoEhM3u();
// "a lista M3U é grande demais (mais de 150 MB)", reason listaGrande, number
// 150, for the limit in bytes (150 MiB by default).
[[noreturn]] void lancarListaGrandeDemais(qint64 limite);

} // namespace zuna

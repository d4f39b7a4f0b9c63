// Work names for the catalogue benchmarks: three words from a mixed-script
// list (accents, Cyrillic, Greek, Arabic) and a number, so names repeat the
// way real panel lists do and text handling meets more than ASCII.
#pragma once

#include <QString>

namespace zuna::bench {

inline const char *const kPalavras[] = {"Matrix", "Noite",    "Cidade", "Perdidos", "Amor",   "Guerra", "Estrelas",
                                        "Rio",    "Sombra",   "Último", "Fogo",     "Mar",    "Tempo",  "Lobo",
                                        "Reino",  "Silêncio", "Dark",   "Blade",    "Runner", "Heat",   "Coração",
                                        "Ação",   "Vingança", "Ilha",   "Брат",     "Город",  "Ночь",   "Σκιά",
                                        "Νύχτα",  "الليل",    "Tenet",  "Duna"};
inline constexpr int kNPalavras = sizeof(kPalavras) / sizeof(kPalavras[0]);

inline QString nomeObra(int n) {
    QString s;
    int x = n;
    for (int i = 0; i < 3; ++i) {
        if (i) {
            s += QLatin1Char(' ');
        }
        s += QString::fromUtf8(kPalavras[x % kNPalavras]);
        x /= kNPalavras;
    }
    return s + QLatin1Char(' ') + QString::number(n % 97);
}

} // namespace zuna::bench

/*
 * Folds text to a plain comparable form and tests whether all words of a query occur in it.
 */
#include "metadata/texto_pesquisa.h"

#include <algorithm>

namespace zuna {

QString normalizarTexto(const QString &texto) {
    // The two strings pair by position and must keep equal lengths: `é`, at index 6, becomes the
    // `e` at index 6 of `sem`.
    static const QString com = QStringLiteral("áàãâäåéèêëíìîïóòõôöúùûüçñýÿ");
    static const QString sem = QStringLiteral("aaaaaaeeeeiiiiooooouuuucnyy");
    QString s = texto.toLower();
    // Every letter of the table lies above U+00BF: plain ASCII text skips the lookup.
    const bool temAcentos =
        std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() >= 0xC0 && com.contains(c); });
    if (temAcentos) {
        for (QChar &c : s) {
            if (c.unicode() < 0xC0) {
                continue;
            }
            const qsizetype i = com.indexOf(c);
            if (i >= 0) {
                c = sem.at(i);
            }
        }
    }
    return s.simplified();
}

QStringList separarPalavras(const QString &texto) {
    return normalizarTexto(texto).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool contemTodasAsPalavras(const QString &textoNormalizado, const QStringList &palavras) {
    // `all_of` is true for an empty list, so without this an empty query would match every text.
    if (palavras.isEmpty()) {
        return false;
    }
    return std::all_of(palavras.cbegin(), palavras.cend(),
                       [&textoNormalizado](const QString &p) { return textoNormalizado.contains(p); });
}

} // namespace zuna

/*
 * Cuts a name into words and puts a single word into ASCII lower case, the two steps a tag lookup
 * needs. The words are positions in the caller's text, not copies, so that text must outlive their
 * use.
 */
#include "sources/palavras.h"

namespace zuna::palavras {

// One pass with `inicio` at -1 between words; `fim` is one past the last character: "a.1080p"
// gives {0, 1} and {2, 7}.
void palavrasDe(QStringView texto, std::vector<Palavra> &r) {
    r.clear();
    const qsizetype n = texto.size();
    qsizetype inicio = -1;
    for (qsizetype i = 0; i < n;) {
        const QChar c = texto[i];
        char32_t cp = c.unicode();
        qsizetype largura = 1;
        // A surrogate pair is judged as one code point, so a letter beyond the 16-bit range does
        // not split its word.
        if (c.isHighSurrogate() && i + 1 < n && texto[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, texto[i + 1]);
            largura = 2;
        }
        const bool dePalavra = cp < 0x80 ? ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') ||
                                            (cp >= '0' && cp <= '9') || cp == '_')
                                         : QChar::isLetterOrNumber(cp);
        if (dePalavra && inicio < 0) {
            inicio = i;
        } else if (!dePalavra && inicio >= 0) {
            r.push_back({inicio, i});
            inicio = -1;
        }
        i += largura;
    }
    // A word that runs to the end meets no separator to close it.
    if (inicio >= 0) {
        r.push_back({inicio, n});
    }
}

Minusculas::Minusculas(QStringView palavra) {
    // Fifteen characters at most; a longer word keeps `n_` at 0, which `em` never matches.
    if (palavra.size() >= qsizetype(sizeof(buf_))) {
        return;
    }
    for (qsizetype i = 0; i < palavra.size(); ++i) {
        const char16_t u = palavra[i].unicode();
        if (u >= 0x80) {
            n_ = 0;
            return;
        }
        buf_[i] = char(u >= 'A' && u <= 'Z' ? u + 32 : u);
    }
    n_ = std::size_t(palavra.size());
}

} // namespace zuna::palavras

// The words of a name as regular expressions with Unicode word boundaries see
// them: maximal runs of letters and digits of any script. Tag lookups go through
// these instead of a pattern per tag, since they run for every listing entry.
#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <string_view>
#include <vector>

namespace zuna::palavras {

struct Palavra {
    qsizetype inicio;
    qsizetype fim;
};

// Fills `saida` (emptied first); callers on hot paths keep one buffer per thread.
void palavrasDe(QStringView texto, std::vector<Palavra> &saida);

// A short word in ASCII lower case, for tag lookups. Empty when it is longer than
// any tag or holds anything outside ASCII (no tag does).
class Minusculas {
public:
    explicit Minusculas(QStringView palavra);
    std::string_view texto() const { return {buf_, n_}; }

private:
    char buf_[16];
    std::size_t n_ = 0;
};

// Whether `palavra` is one of `conjunto`, a sorted list of lower-case tags.
template <typename Conjunto> bool em(const Conjunto &conjunto, std::string_view palavra) {
    return !palavra.empty() && std::binary_search(conjunto.begin(), conjunto.end(), palavra);
}

// Whether `b` follows `a` separated by exactly the character `separador`.
inline bool seguidaPor(QStringView texto, const Palavra &a, const Palavra &b, QChar separador) {
    return b.inicio == a.fim + 1 && texto[a.fim] == separador;
}

} // namespace zuna::palavras

/*
 * Turns a release label into quality tags and a score, and orders a title's copies by that score.
 * Two paths read the label: full tags come from regular expressions, while the ordering splits the
 * label into words and looks them up in small tables, filling in just the tags the score uses.
 * Both end in the same score formula, so the patterns and the tables must be changed together.
 */
#include "catalogue/etiquetas_qualidade.h"

#include "sources/palavras.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>
#include <vector>

namespace zuna {

namespace {

// With Unicode properties, \b counts accented letters as part of a word, so "ts" right after an
// "é" is not taken for a camera tag.
constexpr auto kOpcoes =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

struct Padroes {
    QRegularExpression resolucao{QStringLiteral(R"(\b(2160p|1080p|720p|480p|4k|uhd|fhd)\b)"), kOpcoes};
    QRegularExpression cam{
        QStringLiteral(R"(\b(cam|camrip|hdcam|ts|tc|hdts|hdtc|telesync|telecine|r5|scr|screener)\b)"),
        kOpcoes};
    QRegularExpression remux{QStringLiteral(R"(\bremux\b)"), kOpcoes};
    QRegularExpression imax{QStringLiteral(R"(\bimax\b)"), kOpcoes};
    QRegularExpression dublado{QStringLiteral(R"(\b(dual|dublado|dub|dublagem)\b)"), kOpcoes};
    QRegularExpression legendado{QStringLiteral(R"(\b(legendado|legenda|legendas|leg)\b)"), kOpcoes};
    QRegularExpression nacional{QStringLiteral(R"(\b(nacional|nac|pt-br|pt_br|ptbr)\b)"), kOpcoes};
    QRegularExpression lancamento{
        QStringLiteral(R"(\b(bluray|brrip|bdrip|web-?dl|webrip|hdrip|dvdrip|hdtv)\b)"), kOpcoes};
};

// One compiled set per thread, built on that thread's first call, so the patterns are not
// recompiled for each label and no thread shares them.
const Padroes &padroes() {
    thread_local const Padroes p;
    return p;
}

} // namespace

namespace {
// Expects a word that the resolution pattern or table has already accepted. That is why 480 can be
// the fallback: "480p" is the one accepted word the tests above it leave over.
std::optional<int> resolucaoDaPalavra(const QString &palavra) {
    const QString r = palavra.toUpper();
    if (r.contains(QLatin1String("2160")) || r.contains(QLatin1String("4K")) ||
        r.contains(QLatin1String("UHD"))) {
        return 2160;
    }
    if (r.contains(QLatin1String("1080")) || r.contains(QLatin1String("FHD"))) {
        return 1080;
    }
    if (r.contains(QLatin1String("720"))) {
        return 720;
    }
    return 480;
}

// The leftmost match decides: "4K 1080p" gives 2160, "1080p 4K" gives 1080.
std::optional<int> resolucaoDe(const Padroes &p, const QString &rotulo) {
    const auto m = p.resolucao.match(rotulo);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return resolucaoDaPalavra(m.captured(1));
}

using namespace std::string_view_literals;
// These tables hold the same words as the `resolucao` and `cam` patterns, in lower case because
// they are compared with lower-cased words. A word added on one side alone makes the two scores
// differ.
constexpr auto kResolucoes =
    std::to_array<std::string_view>({"1080p"sv, "2160p"sv, "480p"sv, "4k"sv, "720p"sv, "fhd"sv, "uhd"sv});
constexpr auto kCamaras =
    std::to_array<std::string_view>({"cam"sv, "camrip"sv, "hdcam"sv, "hdtc"sv, "hdts"sv, "r5"sv, "scr"sv,
                                     "screener"sv, "tc"sv, "telecine"sv, "telesync"sv, "ts"sv});

} // namespace

// Only what the score reads, by word lookup: ordering runs for every group of
// every load. Gives what the resolution, camera and remux patterns give.
int pontuacaoDoRotulo(const QString &rotulo) {
    EtiquetasQualidade e;
    thread_local std::vector<palavras::Palavra> ps;
    palavras::palavrasDe(rotulo, ps);
    for (const palavras::Palavra &p : ps) {
        const QStringView palavra = QStringView(rotulo).mid(p.inicio, p.fim - p.inicio);
        const palavras::Minusculas w(palavra);
        // Only the first resolution word counts, as with the pattern's first match.
        if (!e.resolucao && palavras::em(kResolucoes, w.texto())) {
            e.resolucao = resolucaoDaPalavra(palavra.toString());
        } else if (palavras::em(kCamaras, w.texto())) {
            e.cam = true;
        } else if (w.texto() == "remux"sv) {
            e.remux = true;
        }
    }
    return pontuacaoQualidade(e);
}

EtiquetasQualidade lerEtiquetasQualidade(const QString &rotulo) {
    const Padroes &p = padroes();
    EtiquetasQualidade e;
    e.resolucao = resolucaoDe(p, rotulo);
    e.cam = p.cam.match(rotulo).hasMatch();
    e.remux = p.remux.match(rotulo).hasMatch();
    e.imax = p.imax.match(rotulo).hasMatch();
    e.dublado = p.dublado.match(rotulo).hasMatch();
    e.legendado = p.legendado.match(rotulo).hasMatch();
    e.nacional = p.nacional.match(rotulo).hasMatch();
    if (const auto m = p.lancamento.match(rotulo); m.hasMatch()) {
        // Kept as spelled in the label apart from case, so "web-dl" and "webdl" stay two different
        // values.
        e.lancamento = m.captured(1).toUpper();
    }
    return e;
}

int pontuacaoQualidade(const EtiquetasQualidade &e) {
    // "1080p remux" gives 1090, still under a plain 2160p. "2160p cam" gives -2840, below a label
    // without tags, which scores 0.
    return e.resolucao.value_or(0) - (e.cam ? 5000 : 0) + (e.remux ? 10 : 0);
}

QList<qsizetype> ordemPorQualidade(const QStringList &rotulos) {
    QList<qsizetype> ordem(rotulos.size());
    std::iota(ordem.begin(), ordem.end(), qsizetype(0));
    if (rotulos.size() < 2) {
        return ordem;
    }
    // Scores are worked out once per label, since the sort compares each one several times. Scores
    // 1080, 2160, 1080 give the order 1, 0, 2.
    std::vector<int> pontos;
    pontos.reserve(static_cast<std::size_t>(rotulos.size()));
    for (const QString &r : rotulos) {
        pontos.push_back(pontuacaoDoRotulo(r));
    }
    std::stable_sort(ordem.begin(), ordem.end(), [&](qsizetype a, qsizetype b) {
        return pontos[static_cast<std::size_t>(a)] > pontos[static_cast<std::size_t>(b)];
    });
    return ordem;
}

} // namespace zuna

#include "catalogue/etiquetas_qualidade.h"

#include <QRegularExpression>
#include <algorithm>
#include <numeric>
#include <vector>

namespace zuna {

namespace {

constexpr auto kOpcoes = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

struct Padroes {
    QRegularExpression resolucao{QStringLiteral(R"(\b(2160p|1080p|720p|480p|4k|uhd|fhd)\b)"), kOpcoes};
    QRegularExpression cam{
        QStringLiteral(R"(\b(cam|camrip|hdcam|ts|tc|hdts|hdtc|telesync|telecine|r5|scr|screener)\b)"), kOpcoes};
    QRegularExpression remux{QStringLiteral(R"(\bremux\b)"), kOpcoes};
    QRegularExpression imax{QStringLiteral(R"(\bimax\b)"), kOpcoes};
    QRegularExpression dublado{QStringLiteral(R"(\b(dual|dublado|dub|dublagem)\b)"), kOpcoes};
    QRegularExpression legendado{QStringLiteral(R"(\b(legendado|legenda|legendas|leg)\b)"), kOpcoes};
    QRegularExpression nacional{QStringLiteral(R"(\b(nacional|nac|pt-br|pt_br|ptbr)\b)"), kOpcoes};
    QRegularExpression lancamento{
        QStringLiteral(R"(\b(bluray|brrip|bdrip|web-?dl|webrip|hdrip|dvdrip|hdtv)\b)"), kOpcoes};
    // The three score patterns in one pass: their words never overlap, so the first
    // resolution word and any camera or remux word are found as three searches would.
    QRegularExpression pontuacao{
        QStringLiteral(R"(\b(?:(2160p|1080p|720p|480p|4k|uhd|fhd)|)"
                       R"((cam|camrip|hdcam|ts|tc|hdts|hdtc|telesync|telecine|r5|scr|screener)|(remux))\b)"),
        kOpcoes};
};

const Padroes &padroes() {
    thread_local const Padroes p;
    return p;
}

} // namespace

namespace {
std::optional<int> resolucaoDaPalavra(const QString &palavra) {
    const QString r = palavra.toUpper();
    if (r.contains(QLatin1String("2160")) || r.contains(QLatin1String("4K")) || r.contains(QLatin1String("UHD"))) {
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

std::optional<int> resolucaoDe(const Padroes &p, const QString &rotulo) {
    const auto m = p.resolucao.match(rotulo);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return resolucaoDaPalavra(m.captured(1));
}

// Only what the score reads: ordering runs for every group of every load.
int pontuacaoDoRotulo(const QString &rotulo) {
    EtiquetasQualidade e;
    auto it = padroes().pontuacao.globalMatch(rotulo);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!e.resolucao && m.capturedStart(1) >= 0) {
            e.resolucao = resolucaoDaPalavra(m.captured(1));
        } else if (m.capturedStart(2) >= 0) {
            e.cam = true;
        } else if (m.capturedStart(3) >= 0) {
            e.remux = true;
        }
    }
    return pontuacaoQualidade(e);
}
} // namespace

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
        e.lancamento = m.captured(1).toUpper();
    }
    return e;
}

int pontuacaoQualidade(const EtiquetasQualidade &e) {
    return e.resolucao.value_or(0) - (e.cam ? 5000 : 0) + (e.remux ? 10 : 0);
}

QList<qsizetype> ordemPorQualidade(const QStringList &rotulos) {
    QList<qsizetype> ordem(rotulos.size());
    std::iota(ordem.begin(), ordem.end(), qsizetype(0));
    if (rotulos.size() < 2) {
        return ordem;
    }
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

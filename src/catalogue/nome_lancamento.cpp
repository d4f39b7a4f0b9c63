#include "catalogue/nome_lancamento.h"

#include <QRegularExpression>
#include <array>

namespace zuna {

namespace {

constexpr auto kOpcoes = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// Tags that say how a copy was made, not what the work is called; removed in this order.
const std::array<const char *, 8> kEtiquetas = {
    R"(\b(2160p|1080p|720p|480p|4k|uhd|fhd|hd|sd|hq)\b)",
    R"(\b(x264|x265|h264|h265|hevc|avc)\b)",
    R"(\b(web-?dl|webrip|bluray|brrip|bdrip|hdrip|dvdrip|hdtv|camrip|hdcam)\b)",
    R"(\b(aac|ac3|dts|5\.1|7\.1)\b)",
    R"(\b(dual|dublado|legendado|nacional|pt-br|pt_br|ptbr)\b)",
    R"(\b(cam|ts|tc|hdts|hdtc|r5|scr|screener|telesync|telecine|cine)\b)",
    R"(\b(leg|legenda|legendas|dub|dublagem|nac)\b)",
    R"(\b(3d|imax|extended|remux|remaster|remastered|open ?matte)\b)",
};

struct Padroes {
    std::array<QRegularExpression, kEtiquetas.size()> etiquetas;
    // A year standing alone in brackets names the release year even when the name
    // itself holds a year-like number («1917 (2019)»).
    QRegularExpression anoEntreParenteses{QStringLiteral(R"([(\[]\s*((?:19|20)[0-9]{2})\s*[)\]])"), kOpcoes};
    QRegularExpression ano{QStringLiteral("(?:19|20)[0-9]{2}"), kOpcoes};
    QRegularExpression pontas{QStringLiteral(R"(^[\-–—\s]+|[\-–—\s]+$)"), kOpcoes};

    Padroes() {
        for (std::size_t i = 0; i < kEtiquetas.size(); ++i) {
            etiquetas[i] = QRegularExpression(QString::fromUtf8(kEtiquetas[i]), kOpcoes);
        }
    }
};

// One set per thread: listings are cleaned on worker threads.
const Padroes &padroes() {
    thread_local const Padroes p;
    return p;
}

QString semPontuacaoDeLancamento(const QString &nome) {
    QString s = nome;
    for (QChar &c : s) {
        if (c == QLatin1Char('.') || c == QLatin1Char('_')) {
            c = QLatin1Char(' ');
        }
    }
    return s.simplified();
}

} // namespace

NomeLimpo limparNomeLancamento(const QString &nome) {
    const Padroes &p = padroes();
    const QString base = semPontuacaoDeLancamento(nome);
    QString s = base;
    for (const QRegularExpression &re : p.etiquetas) {
        s.replace(re, QStringLiteral(" "));
    }

    std::optional<int> ano;
    QRegularExpressionMatch m = p.anoEntreParenteses.match(s);
    int grupo = 1;
    if (!m.hasMatch()) {
        m = p.ano.match(s);
        grupo = 0;
    }
    if (m.hasMatch()) {
        ano = m.captured(grupo).toInt();
        s.replace(m.capturedStart(grupo), m.capturedLength(grupo), QStringLiteral(" "));
    }

    for (QChar &c : s) {
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('[') || c == QLatin1Char(']')) {
            c = QLatin1Char(' ');
        }
    }
    s = s.simplified();
    s.remove(p.pontas);
    s = s.trimmed();
    return {s.isEmpty() ? base : s, ano};
}

QString chaveListagem(const QString &nomeLimpo, std::optional<int> ano) {
    QString chave = nomeLimpo.trimmed().toLower();
    chave += QLatin1String("::");
    if (ano) {
        chave += QString::number(*ano);
    }
    return chave;
}

QString nomeDaChaveDedupe(const QString &chave) {
    const qsizetype i = chave.indexOf(QLatin1String("::"));
    return i < 0 ? chave : chave.left(i);
}

std::optional<int> anoDaChaveDedupe(const QString &chave) {
    const qsizetype i = chave.lastIndexOf(QLatin1String("::"));
    if (i < 0) {
        return std::nullopt;
    }
    bool ok = false;
    const int ano = QStringView(chave).mid(i + 2).toInt(&ok);
    return ok ? std::optional<int>(ano) : std::nullopt;
}

QString normalizarTexto(const QString &texto) {
    static const QString com = QStringLiteral("áàãâäåéèêëíìîïóòõôöúùûüçñýÿ");
    static const QString sem = QStringLiteral("aaaaaaeeeeiiiiooooouuuucnyy");
    QString s = texto.toLower();
    for (QChar &c : s) {
        if (c.unicode() < 0xC0) {
            continue;
        }
        const qsizetype i = com.indexOf(c);
        if (i >= 0) {
            c = sem.at(i);
        }
    }
    return s.simplified();
}

} // namespace zuna

#include "catalogue/nome_lancamento.h"

#include <QRegularExpression>

namespace zuna {

namespace {

constexpr auto kOpcoes = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// Tags that say how a copy was made, not what the work is called. Every
// alternative is a whole word (or words joined by "-" or a blank) that no other
// alternative shares, so one left-to-right pass removes exactly what eight passes
// in a row would, at an eighth of the cost: this runs for every listing entry.
const char *const kEtiquetas = R"(\b(?:)"
                               R"(2160p|1080p|720p|480p|4k|uhd|fhd|hd|sd|hq|)"
                               R"(x264|x265|h264|h265|hevc|avc|)"
                               R"(web-?dl|webrip|bluray|brrip|bdrip|hdrip|dvdrip|hdtv|camrip|hdcam|)"
                               R"(aac|ac3|dts|5\.1|7\.1|)"
                               R"(dual|dublado|legendado|nacional|pt-br|pt_br|ptbr|)"
                               R"(cam|ts|tc|hdts|hdtc|r5|scr|screener|telesync|telecine|cine|)"
                               R"(leg|legenda|legendas|dub|dublagem|nac|)"
                               R"(3d|imax|extended|remux|remaster|remastered|open ?matte)"
                               R"()\b)";

// One per thread: listings are cleaned on worker threads.
const QRegularExpression &etiquetas() {
    thread_local const QRegularExpression re(QString::fromUtf8(kEtiquetas), kOpcoes);
    return re;
}

bool digito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Position of a year 19xx or 20xx at `i`.
bool anoEm(const QString &s, qsizetype i) {
    if (i + 4 > s.size() || !digito(s[i + 2]) || !digito(s[i + 3])) {
        return false;
    }
    return (s[i] == QLatin1Char('1') && s[i + 1] == QLatin1Char('9')) ||
           (s[i] == QLatin1Char('2') && s[i + 1] == QLatin1Char('0'));
}

// A year standing alone in brackets names the release year even when the name
// itself holds a year-like number («1917 (2019)»): its position, or -1.
qsizetype anoEntreParenteses(const QString &s) {
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != QLatin1Char('(') && s[i] != QLatin1Char('[')) {
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && s[j].isSpace()) {
            ++j;
        }
        if (!anoEm(s, j)) {
            continue;
        }
        qsizetype k = j + 4;
        while (k < n && s[k].isSpace()) {
            ++k;
        }
        if (k < n && (s[k] == QLatin1Char(')') || s[k] == QLatin1Char(']'))) {
            return j;
        }
    }
    return -1;
}

// The first 19xx or 20xx anywhere, word boundaries or not («Blade Runner 2049»).
qsizetype primeiroAno(const QString &s) {
    for (qsizetype i = 0; i + 4 <= s.size(); ++i) {
        if (anoEm(s, i)) {
            return i;
        }
    }
    return -1;
}

bool tracoOuEspaco(QChar c) {
    return c.isSpace() || c == QLatin1Char('-') || c == QChar(0x2013) || c == QChar(0x2014);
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
    const QString base = semPontuacaoDeLancamento(nome);
    QString s = base;
    s.replace(etiquetas(), QStringLiteral(" "));

    std::optional<int> ano;
    qsizetype posAno = anoEntreParenteses(s);
    if (posAno < 0) {
        posAno = primeiroAno(s);
    }
    if (posAno >= 0) {
        ano = QStringView(s).mid(posAno, 4).toInt();
        s.replace(posAno, 4, QStringLiteral(" "));
    }

    for (QChar &c : s) {
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('[') || c == QLatin1Char(']')) {
            c = QLatin1Char(' ');
        }
    }
    s = s.simplified();
    qsizetype inicio = 0;
    qsizetype fim = s.size();
    while (inicio < fim && tracoOuEspaco(s[inicio])) {
        ++inicio;
    }
    while (fim > inicio && tracoOuEspaco(s[fim - 1])) {
        --fim;
    }
    if (inicio == fim) {
        return {base, ano};
    }
    return {s.mid(inicio, fim - inicio), ano};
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

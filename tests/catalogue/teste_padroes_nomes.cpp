// Release and stream names are read by word lookups rather than by one pattern
// per tag. These checks hold the lookups to the tag patterns themselves (with
// Unicode word boundaries and white space) over many generated names.
#include "catalogue/canais_ao_vivo.h"
#include "catalogue/etiquetas_qualidade.h"
#include "sources/nome_lancamento.h"

#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <numeric>

using namespace zuna;

namespace {

// Expected results come from two reference functions built on regular expressions, and a seeded
// generator joins fixed pieces into names. Each test gives the same generated name to the
// reference and to the function under test, then compares the complete results. The quality
// ordering has no pattern reference here: it is checked against pontuacaoQualidade applied to
// lerEtiquetasQualidade. Each test makes its own generator with a fixed seed, so a failing name
// comes back on the next run.
constexpr auto kOpcoes =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// The patterns hold literal dashes outside ASCII, so they must be decoded as UTF-8. With the
// Unicode option é is a word character, so "Tsé" has no boundary after "Ts" and is not taken for
// the tag "ts".
QRegularExpression re(const char *p) {
    return QRegularExpression(QString::fromUtf8(p), kOpcoes);
}

// The cleaning as a sequence of patterns.
NomeLimpo limparPorPadroes(const QString &nome) {
    static const QRegularExpression etiquetas[] = {
        re(R"(\b(2160p|1080p|720p|480p|4k|uhd|fhd|hd|sd|hq)\b)"),
        re(R"(\b(x264|x265|h264|h265|hevc|avc)\b)"),
        re(R"(\b(web-?dl|webrip|bluray|brrip|bdrip|hdrip|dvdrip|hdtv|camrip|hdcam)\b)"),
        re(R"(\b(aac|ac3|dts|5\.1|7\.1)\b)"),
        re(R"(\b(dual|dublado|legendado|nacional|pt-br|pt_br|ptbr)\b)"),
        re(R"(\b(cam|ts|tc|hdts|hdtc|r5|scr|screener|telesync|telecine|cine)\b)"),
        re(R"(\b(leg|legenda|legendas|dub|dublagem|nac)\b)"),
        re(R"(\b(3d|imax|extended|remux|remaster|remastered|open ?matte)\b)"),
    };
    // The inner group captures only the four digits. The brackets around them are left for the
    // later bracket removal.
    static const QRegularExpression anoParenteses = re(R"([(\[]\s*((?:19|20)[0-9]{2})\s*[)\]])");
    static const QRegularExpression ano = re("((?:19|20)[0-9]{2})");
    static const QRegularExpression pontas = re(R"(^[\-–—\s]+|[\-–—\s]+$)");
    QString base = nome;
    // An underscore is a word character, so in "HD_1080p" neither tag would have a boundary until
    // it becomes a space. This has to come before the tag loop.
    base.replace(QLatin1Char('.'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    base = base.simplified();
    QString s = base;
    for (const QRegularExpression &e : etiquetas) {
        s.replace(e, QStringLiteral(" "));
    }
    std::optional<int> a;
    // A bracketed year beats a bare one that comes earlier: "2049 (2019)" gives 2019 and keeps
    // "2049" as the name. Tags are already gone at this point.
    QRegularExpressionMatch m = anoParenteses.match(s);
    if (!m.hasMatch()) {
        m = ano.match(s);
    }
    if (m.hasMatch()) {
        a = m.captured(1).toInt();
        s.replace(m.capturedStart(1), 4, QStringLiteral(" "));
    }
    s.replace(QRegularExpression(QStringLiteral(R"([()\[\]])")), QStringLiteral(" "));
    // Brackets go first, then spaces, then dashes at the ends. "Matrix - (2019)" becomes "Matrix
    // -" and only then "Matrix".
    s = s.simplified();
    s.remove(pontas);
    s = s.trimmed();
    // A name made only of tags or a year falls back to the text before removal, so "1999" returns
    // the name "1999" together with the year 1999.
    return {s.isEmpty() ? base : s, a};
}

NomeCanalAnalisado analisarPorPadroes(const QString &nome) {
    static const QRegularExpression qualidade =
        re(R"(\b(uhd|4k|fhd|full hd|hd|sd|h265|hevc|h264|x265|x264|raw|alt|backup|bkp|multi|vip|plus)\b)");
    static const QRegularExpression servidor = re(R"(^\s*[#(\[]?\s*([0-9]{1,2})\s*[)\]]?\s*$)");
    static const QRegularExpression espacos = re(R"(\s{2,})");
    static const QRegularExpression pontas = re(R"(^[\s\-–—:]+|[\s\-–—:]+$)");
    static const QString sobrescritos = QStringLiteral("¹²³⁴⁵⁶⁷⁸⁹");
    NomeCanalAnalisado r;
    QString s = nome.trimmed();
    // A superscript digit counts as a word character and would hide the tag in "HD²". Replacing it
    // with a space restores the boundary, and its index plus one is the server: ² is at index 1
    // and gives 2.
    for (QChar &c : s) {
        if (const qsizetype i = sobrescritos.indexOf(c); i >= 0) {
            r.servidor = int(i) + 1;
            c = QLatin1Char(' ');
        }
    }
    QString texto = s;
    if (const auto m = qualidade.match(s); m.hasMatch()) {
        const QString cauda = s.mid(m.capturedEnd(1));
        if (const auto sv = servidor.match(cauda); sv.hasMatch()) {
            r.qualidade = m.captured(1).toUpper();
            texto = s.left(m.capturedStart(1));
            // A superscript server wins over a trailing number: "HD² 3" is cut before "HD" but
            // keeps server 2.
            if (!r.servidor) {
                r.servidor = sv.captured(1).toInt();
            }
        } else if (cauda.trimmed().isEmpty()) {
            r.qualidade = m.captured(1).toUpper();
            texto = s.left(m.capturedStart(1));
        }
    }
    // For "|EN| ESPN HD" the cut text "|EN| ESPN " loses its pipes, then its double space, then
    // its ends, giving "EN ESPN".
    texto.replace(QLatin1Char('|'), QLatin1Char(' '));
    texto.replace(espacos, QStringLiteral(" "));
    texto.remove(pontas);
    texto = texto.trimmed();
    r.nomeLimpo = texto.isEmpty() ? nome.trimmed() : texto;
    return r;
}

// Names from pieces of real listings in random case and order.
class Gerador {
public:
    explicit Gerador(quint32 semente) : estado_(semente) {}
    quint32 proximo() {
        // Unsigned arithmetic wraps at 32 bits by definition. The low bits of such a generator
        // repeat quickly, so the top 24 are returned.
        estado_ = estado_ * 1664525u + 1013904223u;
        return estado_ >> 8;
    }
    // Joins 1 to maxPecas pieces with no separator after the last. Both lists must be non-empty
    // because their sizes are used as divisors.
    QString nome(const QStringList &pecas, const QStringList &separadores, int maxPecas) {
        QString s;
        const int n = 1 + int(proximo() % quint32(maxPecas));
        for (int i = 0; i < n; ++i) {
            QString p = pecas[qsizetype(proximo() % quint32(pecas.size()))];
            if (proximo() % 3 == 0) {
                p = p.toUpper();
            }
            s += p;
            if (i + 1 < n) {
                s += separadores[qsizetype(proximo() % quint32(separadores.size()))];
            }
        }
        return s;
    }

private:
    quint32 estado_;
};

// Many pieces are near misses, such as "Cinema" or "1080pHD", or halves such as "web" and "dl"
// that form a tag only with the right separator.
const QStringList kPecasFilmes = {
    "Matrix",   "1999",   "2049",  "1917",    "(2019)",  "[2001]",    "( 1984 )", "1080p",     "720p",
    "4K",       "UHD",    "HD",    "hq",      "x264",    "HEVC",      "WEB-DL",   "WEBDL",     "web",
    "dl",       "BluRay", "HDCAM", "CAM",     "TS",      "Tsé",       "cine",     "Cinema",    "AAC",
    "5",        "1",      "DUAL",  "Dublado", "PT-BR",   "PT",        "BR",       "pt_br",     "leg",
    "Legendas", "nac",    "3D",    "IMAX",    "REMUX",   "Open",      "Matte",    "OpenMatte", "Ação",
    "Брат",     "Город",  "Ο",     "Θίασος",  "الليل",   "Multi-Sub", "|EN|",     "-",         "–",
    "Parte",    "2",      "x",     "HD²",     "1080pHD", "Tenet",     "İstanbul", "Straße",
};
// The empty separator glues pieces together, which removes word boundaries.
const QStringList kSeparadores = {" ", ".", "_", "-", " - ",    "  ", "(",
                                  ")", "[", "]", ":", "\u00A0", "|",  ""};
const QStringList kPecasCanais = {
    "ESPN",    "HD",  "FHD",    "Full",   "full hd", "4K",   "UHD",  "SD",     "H265",  "hevc",   "x264",
    "RAW",     "alt", "Backup", "BKP",    "multi",   "VIP",  "Plus", "²",      "³",     "(3)",    "#4",
    "[12]",    "123", "2",      "|",      ":",       "-",    "—",    "Первый", "канал", "Россия", "1",
    "الجزيرة", "ΕΡΤ", "Ficção", "SporTV", "UK:",     "|EN|", "HDR",  "HD+",    "Sky",
};
const QStringList kSeparadoresCanais = {" ", "  ", "", "|", " | ", ": ", "-", "\t"};

} // namespace

class TestePadroesNomes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void limpezaIgualAosPadroes();
    void ordemIgualAEtiquetas();
    void analiseDeCanalIgualAosPadroes();
};

void TestePadroesNomes::limpezaIgualAosPadroes() {
    Gerador g(7);
    for (int i = 0; i < 20000; ++i) {
        const QString nome = g.nome(kPecasFilmes, kSeparadores, 7);
        const NomeLimpo esperado = limparPorPadroes(nome);
        const NomeLimpo obtido = limparNomeLancamento(nome);
        if (!(obtido == esperado)) {
            QFAIL(qPrintable(QStringLiteral("«%1»: «%2» %3, esperado «%4» %5")
                                 .arg(nome, obtido.nome)
                                 .arg(obtido.ano.value_or(-1))
                                 .arg(esperado.nome)
                                 .arg(esperado.ano.value_or(-1))));
        }
    }
}

void TestePadroesNomes::ordemIgualAEtiquetas() {
    Gerador g(11);
    for (int i = 0; i < 3000; ++i) {
        QStringList rotulos;
        const int n = 2 + int(g.proximo() % 5);
        for (int k = 0; k < n; ++k) {
            rotulos << g.nome(kPecasFilmes, kSeparadores, 6);
            // Scoring the label directly must equal scoring the tags read from it.
            QCOMPARE(pontuacaoDoRotulo(rotulos.last()),
                     pontuacaoQualidade(lerEtiquetasQualidade(rotulos.last())));
        }
        QList<qsizetype> esperado(rotulos.size());
        std::iota(esperado.begin(), esperado.end(), qsizetype(0));
        // The expected order holds indexes, highest score first. The sort is stable, so labels
        // with equal scores keep their list order, and ordemPorQualidade must do the same.
        std::stable_sort(esperado.begin(), esperado.end(), [&](qsizetype a, qsizetype b) {
            return pontuacaoQualidade(lerEtiquetasQualidade(rotulos[a])) >
                   pontuacaoQualidade(lerEtiquetasQualidade(rotulos[b]));
        });
        QCOMPARE(ordemPorQualidade(rotulos), esperado);
    }
}

void TestePadroesNomes::analiseDeCanalIgualAosPadroes() {
    Gerador g(3);
    for (int i = 0; i < 20000; ++i) {
        const QString nome = g.nome(kPecasCanais, kSeparadoresCanais, 5);
        const NomeCanalAnalisado esperado = analisarPorPadroes(nome);
        const NomeCanalAnalisado obtido = analisarNomeCanal(nome);
        // The comparison covers name, quality and server together. In the message "-" and -1 mark
        // absent values.
        if (!(obtido == esperado)) {
            QFAIL(qPrintable(QStringLiteral("«%1»: «%2» %3 %4, esperado «%5» %6 %7")
                                 .arg(nome, obtido.nomeLimpo, obtido.qualidade.value_or(QStringLiteral("-")))
                                 .arg(obtido.servidor.value_or(-1))
                                 .arg(esperado.nomeLimpo, esperado.qualidade.value_or(QStringLiteral("-")))
                                 .arg(esperado.servidor.value_or(-1))));
        }
    }
}

QTEST_GUILESS_MAIN(TestePadroesNomes)
#include "teste_padroes_nomes.moc"

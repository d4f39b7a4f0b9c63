/*
 * Parses playlist text line by line, pairing each variant tag with the address line that follows
 * it and sorting renditions by type into audio and subtitles. lerListaMestraHls drives the scan,
 * lerAtributosHls splits a tag into a name-to-value map, and lerVariante picks the fields it needs
 * from that map. Malformed numbers do not stop the reading: the field keeps its default. The
 * functions share no state beyond their compiled patterns.
 */
#include "player/leitor_hls_master.h"

#include <QRegularExpression>

namespace zuna {

namespace {

// Keeps an absent attribute (none) apart from one present with an empty value, which QHash::value
// would blur.
std::optional<QString> valor(const QHash<QString, QString> &atributos, const QString &nome) {
    const auto it = atributos.constFind(nome);
    if (it == atributos.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

// Only ASCII digits count: the format's integers are plain decimal.
std::optional<qint64> inteiro(const QString &texto) {
    static const QRegularExpression padrao(QStringLiteral("^\\d+$"));
    if (!padrao.match(texto).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    // Digits alone can still overflow 64 bits; the conversion then fails and the result is none.
    const qint64 n = texto.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A trimmed text starts after any leading white space, a byte-order mark included.
QString semEspacoAEsquerda(const QString &texto) {
    qsizetype i = 0;
    // U+FEFF is not white space to QChar::isSpace, so it needs its own test.
    while (i < texto.size() && (texto.at(i).isSpace() || texto.at(i) == QChar(0xFEFF))) {
        ++i;
    }
    return texto.mid(i);
}

VarianteHls lerVariante(const QHash<QString, QString> &atributos, const QUrl &endereco) {
    static const QRegularExpression resolucao(QStringLiteral("^(\\d+)x(\\d+)$"));
    VarianteHls v;
    v.endereco = endereco;
    if (const auto banda = valor(atributos, QStringLiteral("BANDWIDTH"))) {
        v.debito = inteiro(*banda).value_or(0);
    }
    if (const auto res = valor(atributos, QStringLiteral("RESOLUTION"))) {
        const auto m = resolucao.match(*res);
        if (m.hasMatch()) {
            bool ok = false;
            // Only the height is kept: "1920x1080" gives 1080. A number too large for int leaves
            // it unset.
            const int altura = m.captured(2).toInt(&ok);
            if (ok) {
                v.altura = altura;
            }
        }
    }
    v.grupoAudio = valor(atributos, QStringLiteral("AUDIO"));
    v.grupoLegendas = valor(atributos, QStringLiteral("SUBTITLES"));
    return v;
}

} // namespace

QHash<QString, QString> lerAtributosHls(const QString &linha) {
    // The quoted form is tried first, so the comma in CODECS="avc1.4d401f,mp4a.40.2" stays inside
    // one value; an unquoted value ends at the next comma.
    static const QRegularExpression padrao(QStringLiteral("([A-Z0-9-]+)=(\"[^\"]*\"|[^,]*)"));
    QHash<QString, QString> atributos;
    // Cut at the first colon only, so colons within an address survive. A line without one has no
    // attributes.
    const qsizetype doisPontos = linha.indexOf(QLatin1Char(':'));
    const QString resto = doisPontos < 0 ? QString() : linha.mid(doisPontos + 1);
    auto it = padrao.globalMatch(resto);
    while (it.hasNext()) {
        const auto m = it.next();
        QString v = m.captured(2);
        if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) {
            v = v.mid(1, v.size() - 2);
        }
        atributos.insert(m.captured(1), v);
    }
    return atributos;
}

std::optional<ListaMestraHls> lerListaMestraHls(const QString &texto, const QUrl &base) {
    if (!semEspacoAEsquerda(texto).startsWith(QStringLiteral("#EXTM3U")) ||
        !texto.contains(QStringLiteral("#EXT-X-STREAM-INF"))) {
        return std::nullopt;
    }
    static const QRegularExpression fimLinha(QStringLiteral("\\r?\\n"));
    QStringList linhas = texto.split(fimLinha);
    for (QString &l : linhas) {
        l = l.trimmed();
    }

    ListaMestraHls lista;
    const qsizetype n = linhas.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString &linha = linhas.at(i);
        // The I-frame tag, #EXT-X-I-FRAME-STREAM-INF, does not begin this way, so those lists
        // never become variants.
        if (linha.startsWith(QStringLiteral("#EXT-X-STREAM-INF"))) {
            const auto atributos = lerAtributosHls(linha);
            qsizetype j = i + 1;
            while (j < n && (linhas.at(j).isEmpty() || linhas.at(j).startsWith(QLatin1Char('#')))) {
                ++j;
            }
            if (j >= n) {
                break;
            }
            lista.variantes.append(lerVariante(atributos, base.resolved(QUrl(linhas.at(j)))));
            i = j;
        } else if (linha.startsWith(QStringLiteral("#EXT-X-MEDIA"))) {
            const auto atributos = lerAtributosHls(linha);
            const QString uri = atributos.value(QStringLiteral("URI"));
            // In HLS a rendition without a URI has no playlist of its own to open. Tags that
            // merely share the prefix, such as #EXT-X-MEDIA-SEQUENCE, also drop out here.
            if (uri.isEmpty()) {
                continue;
            }
            FaixaAlternativaHls faixa;
            faixa.grupo = atributos.value(QStringLiteral("GROUP-ID"));
            faixa.endereco = base.resolved(QUrl(uri));
            faixa.nome = valor(atributos, QStringLiteral("NAME"));
            faixa.lingua = valor(atributos, QStringLiteral("LANGUAGE"));
            if (const auto canais = valor(atributos, QStringLiteral("CHANNELS"))) {
                // The count comes before the first slash, so "16/JOC" gives 16; the bound keeps
                // the cast to int exact.
                if (const auto c = inteiro(canais->section(QLatin1Char('/'), 0, 0)); c && *c <= INT_MAX) {
                    faixa.canais = static_cast<int>(*c);
                }
            }
            faixa.predefinida = atributos.value(QStringLiteral("DEFAULT")) == QStringLiteral("YES");
            const QString tipo = atributos.value(QStringLiteral("TYPE"));
            if (tipo == QStringLiteral("AUDIO")) {
                lista.audios.append(faixa);
            } else if (tipo == QStringLiteral("SUBTITLES")) {
                lista.legendas.append(faixa);
            }
        }
    }
    if (lista.variantes.isEmpty()) {
        return std::nullopt;
    }
    return lista;
}

} // namespace zuna

/*
 * Supplies benchmark inputs by looking for a ready file first and generating one only when it is
 * missing. The entry point is `entrada`, which tries the shared folder, then a temporary folder
 * kept for the whole process, and calls the given generator if neither holds the name. The
 * generators build M3U, JSON and XMLTV text by joining strings, each drawing from its own
 * generator with a fixed seed, so repeated runs of one build measure the same data. Ids and
 * category numbers are derived from the loop index, which keeps the generated files consistent
 * with each other.
 */
#include "entradas_pares.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>

namespace zuna::bench {

namespace {

// Created on the first call and removed when the process ends, so every benchmark in a run shares
// the files generated there.
QTemporaryDir &pastaGerada() {
    static QTemporaryDir pasta;
    return pasta;
}

// N is deduced from the array, so a list can grow without touching its callers. Each pick advances
// `r`, so adding or removing one changes everything drawn after it.
template <typename T, std::size_t N> const T &um(QRandomGenerator &r, const T (&lista)[N]) {
    return lista[r.bounded(int(N))];
}

// Ids run on from `primeira`: categoriasJson(1000, 80) gives 1000 to 1079. Streams refer to them
// by number, so both sides must agree.
QByteArray categoriasJson(int primeira, int n) {
    const char *paises[] = {"PT", "BR", "UK", "US", "FR"};
    QByteArray s = "[";
    for (int i = 0; i < n; ++i) {
        s += (i ? ", " : "") + QByteArray("{\"category_id\": \"") + QByteArray::number(primeira + i) +
             "\", \"category_name\": \"" + paises[i % 5] + " | Group " + QByteArray::number(i) +
             "\", \"parent_id\": 0}";
    }

    return s + "]";
}

} // namespace

// Sorts its own copy, leaving the caller's order alone. With an even count it takes the upper of
// the two middle values: {4, 1, 3, 2} gives 3.
double mediana(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString pastaPares() {
    const QString p = qEnvironmentVariable("ZUNA_PARES_DIR");
    // An unset variable and one set to nothing both fall back to the default.
    return p.isEmpty() ? QStringLiteral("/tmp/zuna-peers") : p;
}

QByteArray lerFicheiro(const QString &caminho) {
    QFile f(caminho);
    // A file that cannot be opened reads as empty, the same result as a file with no content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held, and does not create missing folders, which is why gerarPainel makes
// its folder first.
void escrever(const QString &caminho, const QByteArray &dados) {
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(dados);
    }
}

QByteArray gerarM3u(int n) {
    QRandomGenerator r(7);
    const char *paises[] = {"PT", "BR", "UK", "US", "FR", "DE", "ES", "IT", "RU", "AR", "TR", "PL", "NL"};
    const char *palavras[] = {"News", "Sport", "Cinema", "Kids", "Music", "Docs", "Action",
                              "Drama", "Comedy", "Premium", "Max", "One", "Plus"};
    const char *cirilico[] = {"Первый", "Россия", "НТВ", "Культура", "Матч"};
    const char *etiquetas[] = {"HD", "FHD", "4K", "SD", "HEVC", ""};
    const char *filme[] = {"The", "Last", "Night", "City", "Lost", "Dark", "Road", "Star",
                           "Blood", "Return", "Kingdom", "Storm", "Secret", "Man", "Woman", "House"};
    const char *qualidades[] = {"", " 1080p", " 4K", " [Multi-Sub]", " (CAM)", " REMUX"};
    QByteArray t = "#EXTM3U url-tvg=\"http://127.0.0.1/epg.xml\"\n";
    // A rough 200 bytes per entry, reserved up front so the list is not copied again and again as
    // it grows.
    t.reserve(qsizetype(n) * 200);
    const QByteArray host = "http://127.0.0.1:8080";
    for (int i = 0; i < n; ++i) {
        // One draw picks the kind: below 0.35 a live channel, from there to 0.7 a film, and the
        // remaining 30% episodes. A draw of 0.5 gives a film.
        const double x = r.generateDouble();
        const QByteArray num = QByteArray::number(i);
        if (x < 0.35) {
            const QByteArray c = um(r, paises);
            // Russian channels get a Cyrillic name with no number; the others get a word and a
            // digit from 1 to 9, as in "Sport 3".
            const QByteArray base = c == "RU" ? QByteArray(um(r, cirilico))
                                              : QByteArray(um(r, palavras)) + " " + QByteArray::number(1 + r.bounded(9));
            // The empty quality tag would leave a space at the end of the name, hence the trim.
            const QByteArray nome = (c + ": " + base + " " + um(r, etiquetas)).trimmed();
            // The id is the base name without spaces plus the country: "Sport 3" in UK becomes
            // "Sport3.uk". replace() edits in place, so it works on a copy and `base` stays as it
            // was.
            t += "#EXTINF:-1 tvg-id=\"" + QByteArray(base).replace(' ', "") + "." + c.toLower() + "\" tvg-name=\"" +
                 nome + "\" tvg-logo=\"http://127.0.0.1/logos/" + num + ".png\" group-title=\"" + c + " | " +
                 um(r, palavras) + "\"," + nome + "\n" + host + "/live/user/pass/" + QByteArray::number(100000 + i) +
                 ".ts\n";
        } else if (x < 0.7) {
            QByteArray titulo;
            // `m` is drawn once, in the initialiser; drawing it in the condition would change the
            // limit on every pass.
            for (int k = 0, m = 1 + r.bounded(4); k < m; ++k) {
                titulo += (k ? " " : "") + QByteArray(um(r, filme));
            }
            // Years run from 1950 to 2026, since bounded(77) stops at 76. The quality strings
            // bring their own leading space, so the empty one adds nothing.
            const QByteArray nome = titulo + " (" + QByteArray::number(1950 + r.bounded(77)) + ")" + um(r, qualidades);
            t += "#EXTINF:-1 tvg-id=\"\" tvg-name=\"" + nome + "\" tvg-logo=\"http://127.0.0.1/posters/" + num +
                 ".jpg\" group-title=\"VOD | " + um(r, paises) + " " + um(r, palavras) + "\"," + nome + "\n" + host +
                 "/movie/user/pass/" + QByteArray::number(200000 + i) + ".mkv\n";
        } else {
            QByteArray titulo;
            for (int k = 0, m = 1 + r.bounded(3); k < m; ++k) {
                titulo += (k ? " " : "") + QByteArray(um(r, filme));
            }
            // Season 3, episode 7 comes out as "S03 E07".
            const QByteArray nome = titulo + " S" + QByteArray::number(1 + r.bounded(8)).rightJustified(2, '0') +
                                    " E" + QByteArray::number(1 + r.bounded(24)).rightJustified(2, '0');
            t += "#EXTINF:-1 tvg-id=\"\" tvg-name=\"" + nome + "\" tvg-logo=\"http://127.0.0.1/series/" + num +
                 ".jpg\" group-title=\"Series | " + um(r, palavras) + "\"," + nome + "\n" + host +
                 "/series/user/pass/" + QByteArray::number(300000 + i) + ".mp4\n";
        }
    }
    return t;
}

void gerarPainel(const QString &pasta) {
    QRandomGenerator r(5);
    const char *paises[] = {"PT", "BR", "UK", "US", "FR"};
    const char *palavras[] = {"The", "Last", "Night", "City", "Lost", "Dark", "Road", "Star",
                              "Blood", "Return", "Kingdom", "Storm", "Secret", "Man", "Woman", "House"};
    QDir().mkpath(pasta);
    // The first ids and counts must match the `category_id` arithmetic in the loops below (1 + i %
    // 120, 1000 + i % 80, 2000 + i % 60), or entries would point at categories that do not exist.
    escrever(pasta + QStringLiteral("/get_live_categories.json"), categoriasJson(1, 120));
    escrever(pasta + QStringLiteral("/get_vod_categories.json"), categoriasJson(1000, 80));
    escrever(pasta + QStringLiteral("/get_series_categories.json"), categoriasJson(2000, 60));
    auto n = [](qint64 v) { return QByteArray::number(v); };
    QByteArray s = "[";
    for (int i = 0; i < 60000; ++i) {
        const char *q[] = {"HD", "FHD", "SD", "4K"};
        const char *epg[] = {"null", "\"\"", "*"};
        QByteArray e = um(r, epg);
        if (e == "*") {
            // "*" is a marker for a real guide id, here in the "chN.tv" form gerarGuia also
            // writes: entry 2345 gets "ch345.tv". About two thirds of the channels keep null or an
            // empty string instead.
            e = "\"ch" + n(i % 2000) + ".tv\"";
        }
        // Names repeat every 5,000 entries, so each occurs 12 times apart from its quality tag. As
        // 120 is a multiple of 5, a channel's country prefix matches that of its category.
        s += (i ? ", " : "") + QByteArray("{\"num\": ") + n(i + 1) + ", \"name\": \"" + paises[i % 5] + ": Channel " +
             n(i % 5000) + " " + um(r, q) + "\", \"stream_type\": \"live\", \"stream_id\": " + n(100000 + i) +
             ", \"stream_icon\": \"http://127.0.0.1/l/" + n(i) + ".png\", \"epg_channel_id\": " + e +
             ", \"added\": \"" + n(1700000000 + i) + "\", \"is_adult\": " + (r.bounded(2) ? "\"0\"" : "0") +
             ", \"category_id\": \"" + n(1 + i % 120) + "\", \"category_ids\": [" + n(1 + i % 120) +
             "], \"custom_sid\": null, \"tv_archive\": 0, \"direct_source\": \"\", \"tv_archive_duration\": 0}";
    }
    escrever(pasta + QStringLiteral("/get_live_streams.json"), s + "]");
    s = "[";
    for (int i = 0; i < 80000; ++i) {
        QByteArray t;
        for (int k = 0, m = 1 + r.bounded(4); k < m; ++k) {
            t += (k ? " " : "") + QByteArray(um(r, palavras));
        }
        const char *q[] = {"", "1080p", "4K", "CAM", "[Multi-Sub]"};
        const char *rating[] = {"\"\"", "\"7.2\"", "6.5", "null"};
        const char *r5[] = {"3.6", "\"3.1\"", "0"};
        // Three equally likely forms: an empty string in one third of cases, then the remaining
        // two thirds split evenly between null and a quoted id.
        const QByteArray tmdb = r.bounded(3) == 0 ? "\"\"" : r.bounded(2) ? "null" : "\"" + n(1000 + i) + "\"";
        s += (i ? ", " : "") + QByteArray("{\"num\": ") + n(i + 1) + ", \"name\": \"" +
             (t + " (" + n(1950 + r.bounded(77)) + ") " + um(r, q)).trimmed() +
             "\", \"stream_type\": \"movie\", \"stream_id\": " + n(200000 + i) +
             ", \"stream_icon\": \"http://127.0.0.1/p/" + n(i) + ".jpg\", \"rating\": " + um(r, rating) +
             ", \"rating_5based\": " + um(r, r5) + ", \"tmdb\": " + tmdb + ", \"added\": \"" + n(1600000000 + i) +
             "\", \"is_adult\": 0, \"category_id\": \"" + n(1000 + i % 80) + "\", \"category_ids\": [" +
             n(1000 + i % 80) + "], \"container_extension\": \"" + (r.bounded(2) ? "mkv" : "mp4") +
             "\", \"custom_sid\": null, \"direct_source\": \"\"}";
    }
    escrever(pasta + QStringLiteral("/get_vod_streams.json"), s + "]");
    s = "[";
    for (int i = 0; i < 15000; ++i) {
        QByteArray t;
        for (int k = 0, m = 1 + r.bounded(3); k < m; ++k) {
            t += (k ? " " : "") + QByteArray(um(r, palavras));
        }
        const char *generos[] = {"Drama", "Comedy / Drama", "Action, Thriller"};
        const char *fundo[] = {"[]", "*", "\"\"", "null"};
        QByteArray b = um(r, fundo);
        if (b == "*") {
            // Only the marker becomes an array with an image; the other three values are different
            // ways of having no backdrop.
            b = "[\"http://127.0.0.1/b/" + n(i) + ".jpg\"]";
        }
        // The year in the name and the one in `releaseDate` are separate draws, so they need not
        // agree.
        s += (i ? ", " : "") + QByteArray("{\"num\": ") + n(i + 1) + ", \"name\": \"" + t + " (" +
             n(1990 + r.bounded(37)) + ")\", \"series_id\": " + n(300000 + i) + ", \"cover\": \"http://127.0.0.1/s/" +
             n(i) + ".jpg\", \"plot\": \"" +
             QByteArray("A long running story of people and places. ").repeated(1 + r.bounded(4)) +
             "\", \"cast\": \"Actor One, Actor Two\", \"director\": \"Someone\", \"genre\": \"" + um(r, generos) +
             "\", \"releaseDate\": \"" + n(1990 + r.bounded(37)) + "-01-01\", \"last_modified\": \"" +
             n(1650000000 + i) + "\", \"rating\": " + (r.bounded(3) ? "\"8\"" : "null") +
             ", \"rating_5based\": 4, \"backdrop_path\": " + b +
             ", \"youtube_trailer\": \"\", \"episode_run_time\": \"45\", \"category_id\": \"" + n(2000 + i % 60) +
             "\", \"category_ids\": [" + n(2000 + i % 60) + "], \"tmdb\": \"" + n(5000 + i) + "\"}";
    }
    escrever(pasta + QStringLiteral("/get_series.json"), s + "]");
}

void gerarGuia(const QString &caminho, int canais, int dias) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) {
        return;
    }
    QRandomGenerator r(11);
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"gen\">\n");
    for (int c = 0; c < canais; ++c) {
        const QByteArray n = QByteArray::number(c);
        f.write("  <channel id=\"ch" + n + ".tv\"><display-name lang=\"en\">Channel " + n +
                "</display-name><icon src=\"http://127.0.0.1/l/" + n + ".png\"/></channel>\n");
    }
    // Formats in UTC to match the fixed "+0000" offset; `inicioGuia` becomes "20261214000000
    // +0000".
    auto data = [](qint64 ms) {
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
               " +0000";
    };
    const int duracoes[] = {20, 30, 45, 60, 90};
    QByteArray bloco;
    for (int c = 0; c < canais; ++c) {
        const QByteArray n = QByteArray::number(c);
        qint64 t = inicioGuia;
        // The limit applies to the start time, so a channel's last programme may end after the
        // final day. The LL suffix keeps the product in 64 bits: 25 days is already 2,160,000,000
        // ms, too large for an int.
        for (int k = 0; t < inicioGuia + dias * 86'400'000LL; ++k) {
            const qint64 d = um(r, duracoes) * 60'000LL;
            const QByteArray kk = QByteArray::number(k);
            bloco += "  <programme start=\"" + data(t) + "\" stop=\"" + data(t + d) + "\" channel=\"ch" + n +
                     ".tv\"><title lang=\"en\">Show " + kk + " &amp; friends</title><desc lang=\"en\">Episode " + kk +
                     " of a long running programme on channel " + n +
                     ", with guests and news.</desc><category lang=\"en\">Series</category><episode-num "
                     "system=\"xmltv_ns\">" +
                     QByteArray::number(k % 10) + "." + QByteArray::number(k % 24) + ".</episode-num></programme>\n";
            t += d;
        }
        // Checked once per channel, so the buffer passes 4 MiB by at most one channel's programmes
        // and the guide is never held whole in memory.
        if (bloco.size() > (4 << 20)) {
            f.write(bloco);
            bloco.clear();
        }
    }
    f.write(bloco + "</tv>\n");
}

// `gerar` receives the full path and must create it, as a file or a folder, for the next call to
// find it and skip the work.
QString entrada(const QString &nome, const std::function<void(const QString &)> &gerar) {
    const QString partilhado = pastaPares() + u'/' + nome;
    if (QFileInfo::exists(partilhado)) {
        return partilhado;
    }
    const QString gerado = pastaGerada().path() + u'/' + nome;
    if (!QFileInfo::exists(gerado)) {
        gerar(gerado);
    }
    return gerado;
}

} // namespace zuna::bench

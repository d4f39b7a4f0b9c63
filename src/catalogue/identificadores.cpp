/*
 * Takes catalogue ids apart and builds the keys derived from them. An id is a short prefix, a
 * source id, a colon and a number, so "xmabc:12" holds source "abc" and number 12. Ids without a
 * colon are the older form, which migrarChaveTitulo rewrites and idPainelDoId still reads.
 */
#include "catalogue/identificadores.h"

#include <algorithm>

namespace zuna {

QString fonteDoId(const QString &id) {
    const qsizetype doisPontos = id.indexOf(QLatin1Char(':'));
    if (doisPontos < 0) {
        return {};
    }
    const bool comPrefixo = id.startsWith(QLatin1String("xm")) || id.startsWith(QLatin1String("xs")) ||
                            id.startsWith(QLatin1String("xe"));
    const qsizetype inicio = comPrefixo ? 2 : 1;
    // Stops an id such as ":5", where the length below would be -1, which mid takes as everything
    // to the end.
    if (doisPontos < inicio) {
        return {};
    }
    return id.mid(inicio, doisPontos - inicio);
}

std::optional<QString> migrarChaveTitulo(const QString &id, const QString &fonte) {
    if (id.contains(QLatin1Char(':'))) {
        return std::nullopt;
    }
    // "xm" and "xs" are tried before the bare "x".
    for (const char *prefixo : {"xm", "xs", "x"}) {
        if (!id.startsWith(QLatin1String(prefixo))) {
            continue;
        }
        const QStringView resto = QStringView(id).mid(qsizetype(qstrlen(prefixo)));
        // toLongLong alone would accept a sign, so "x-5" is refused here. Digits too many for 64
        // bits are refused through ok.
        const bool soAlgarismos = !resto.isEmpty() && std::all_of(resto.begin(), resto.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        bool ok = false;
        const qint64 numero = soAlgarismos ? resto.toLongLong(&ok, 10) : 0;
        if (!ok) {
            return std::nullopt;
        }
        // Printing the parsed number drops leading zeros: "xm007" with source "a" becomes "xma:7".
        return QLatin1String(prefixo) + fonte + QLatin1Char(':') + QString::number(numero);
    }
    return std::nullopt;
}

std::optional<qint64> idPainelDoId(const QString &id) {
    const qsizetype doisPontos = id.indexOf(QLatin1Char(':'));
    QStringView numero;
    if (doisPontos >= 0) {
        numero = QStringView(id).mid(doisPontos + 1);
    } else {
        numero = QStringView(id);
        // Longer prefixes come first, otherwise "xm12" would lose just the "x" and "m12" would not
        // parse.
        for (const char *p : {"xm", "xs", "xe", "x"}) {
            if (numero.startsWith(QLatin1String(p))) {
                numero = numero.mid(qsizetype(qstrlen(p)));
                break;
            }
        }
    }
    bool ok = false;
    const qint64 n = numero.toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return n;
}

QString chaveFonteSerie(const QString &fonte, qint64 idSerie) {
    return fonte + QLatin1Char('#') + QString::number(idSerie);
}

QString juntarOrdenadoComMais(QStringList ids) {
    // The same set gives the same key in whatever order it comes: b, a, b becomes "a+b".
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids.join(QLatin1Char('+'));
}

QString chaveDetalhesTmdb(const QString &tipo, qint64 tmdbId, const QString &idioma) {
    QString chave = tipo + QLatin1Char('#') + QString::number(tmdbId);
    // Details in pt-PT keep the bare key, such as "t#12"; en-US gives "t#12@en-US".
    if (idioma != QLatin1String("pt-PT")) {
        chave += QLatin1Char('@') + idioma;
    }
    return chave;
}

} // namespace zuna

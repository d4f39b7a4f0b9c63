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
    if (doisPontos < inicio) {
        return {};
    }
    return id.mid(inicio, doisPontos - inicio);
}

std::optional<qint64> idPainelDoId(const QString &id) {
    const qsizetype doisPontos = id.indexOf(QLatin1Char(':'));
    QStringView numero;
    if (doisPontos >= 0) {
        numero = QStringView(id).mid(doisPontos + 1);
    } else {
        numero = QStringView(id);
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
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids.join(QLatin1Char('+'));
}

QString chaveDetalhesTmdb(const QString &tipo, qint64 tmdbId, const QString &idioma) {
    QString chave = tipo + QLatin1Char('#') + QString::number(tmdbId);
    if (idioma != QLatin1String("pt-PT")) {
        chave += QLatin1Char('@') + idioma;
    }
    return chave;
}

} // namespace zuna

/*
 * Converts between the catalogue's Qt values and ordered JSON, and reports a wrong shape as
 * ErroFormatoCatalogo with the key or object named. Writers build JSON values from texts, lists
 * and dates, while the lookup helpers return pointers or references into the object they were
 * given, so that object must outlive their results. The cutting helpers shorten text meant for a
 * screen.
 */
#include "net/json_catalogo.h"

#include "net/json_catalogo_modelos.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace zuna {

ErroFormatoCatalogo::ErroFormatoCatalogo(const QString &mensagem)
    : std::runtime_error(mensagem.toStdString()) {
}

namespace json {

namespace detalhe {
// Always throws, so a caller's code after it is not reached.
void falhar(const char *chave, const char *esperado) {
    throw ErroFormatoCatalogo(
        QStringLiteral("chave '%1': esperado %2").arg(QString::fromUtf8(chave), QString::fromUtf8(esperado)));
}
} // namespace detalhe

const JsonCatalogo *procurarCampo(const JsonCatalogo &objeto, const char *chave) {
    const auto it = objeto.find(chave);
    return it == objeto.end() ? nullptr : &*it;
}

QString cortarParaEcra(const QString &texto, qsizetype maximo) {
    if (texto.size() <= maximo) {
        return texto;
    }
    // One place is kept for the "…": with maximo 5, "abcdefg" becomes "abcd…". A maximo of 0 still
    // yields the "…" alone for a text that is not empty.
    qsizetype fim = std::max<qsizetype>(maximo - 1, 0);
    // A cut right after a high surrogate would leave half a character, so that half is dropped
    // too.
    if (fim > 0 && texto.at(fim - 1).isHighSurrogate()) {
        --fim;
    }
    return texto.left(fim) + QChar(0x2026);
}

std::optional<QString> cortarParaEcra(const std::optional<QString> &texto, qsizetype maximo) {
    if (!texto) {
        return std::nullopt;
    }
    return cortarParaEcra(*texto, maximo);
}

QString paraQString(const JsonCatalogo &valorTexto) {
    // get_ref throws nlohmann's own type error, not ErroFormatoCatalogo, when the value is not a
    // string.
    return QString::fromStdString(valorTexto.get_ref<const std::string &>());
}

JsonCatalogo texto(const QString &s) {
    return JsonCatalogo(s.toStdString());
}

JsonCatalogo textoOuNulo(const std::optional<QString> &s) {
    return s ? texto(*s) : JsonCatalogo(nullptr);
}

JsonCatalogo listaTextos(const QStringList &l) {
    JsonCatalogo a = JsonCatalogo::array();
    for (const QString &s : l) {
        a.push_back(s.toStdString());
    }
    return a;
}

JsonCatalogo listaInteiros(const QList<qint64> &l) {
    JsonCatalogo a = JsonCatalogo::array();
    for (qint64 n : l) {
        a.push_back(n);
    }
    return a;
}

QString dataIso(const QDateTime &t) {
    // The common cases written by hand: a stored catalogue writes one for every
    // title, and the general formatter costs several times this.
    const Qt::TimeSpec zona = t.timeSpec();
    // Times with a fixed offset or a named zone go to the general formatter below, as do invalid
    // ones.
    if (t.isValid() && (zona == Qt::UTC || zona == Qt::LocalTime)) {
        const QDate d = t.date();
        const QTime h = t.time();
        const int ano = d.year();
        // The fixed positions below hold only for a four-digit year.
        if (ano >= 1000 && ano <= 9999) {
            char b[24];
            // Writes two digits with a leading zero, for v from 0 to 99: 7 gives "07".
            const auto dois = [&b](int onde, int v) {
                b[onde] = char('0' + v / 10);
                b[onde + 1] = char('0' + v % 10);
            };
            dois(0, ano / 100);
            dois(2, ano % 100);
            b[4] = '-';
            dois(5, d.month());
            b[7] = '-';
            dois(8, d.day());
            b[10] = 'T';
            dois(11, h.hour());
            b[13] = ':';
            dois(14, h.minute());
            b[16] = ':';
            dois(17, h.second());
            b[19] = '.';
            // Three digits, hundreds first: 45 ms gives '0' and then "45", so ".045".
            b[20] = char('0' + h.msec() / 100);
            dois(21, h.msec() % 100);
            // The text so far fills 23 characters, and the "Z" takes the 24th and last of b;
            // fromLatin1 gets the length because there is no terminator.
            qsizetype n = 23;
            if (zona == Qt::UTC) {
                b[n++] = 'Z';
            }
            return QString::fromLatin1(b, n);
        }
    }
    return t.toString(Qt::ISODateWithMs);
}

const JsonCatalogo &objeto(const JsonCatalogo &valor, const char *oQue) {
    if (!valor.is_object()) {
        throw ErroFormatoCatalogo(QStringLiteral("%1: esperado um objeto JSON").arg(QString::fromUtf8(oQue)));
    }
    return valor;
}

const JsonCatalogo &obrigatorio(const JsonCatalogo &objeto, const char *chave) {
    return *detalhe::exigir(objeto, chave);
}

ZUNA_DEFINIR_LEITORES_JSON(JsonCatalogo)

} // namespace json
} // namespace zuna

#include "servico_conta/contexto_conta.h"

#include "core/relogio.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace zuna::conta {

Json ErroFuncao::corpo() const {
    Json j = Json::object();
    j["error"] = codigo_.toStdString();
    if (extra_.is_object()) {
        for (auto it = extra_.begin(); it != extra_.end(); ++it) {
            j[it.key()] = it.value();
        }
    }
    return j;
}

ErroFuncao campoInvalido(const QString &campo) {
    return ErroFuncao(400, QStringLiteral("pedido_invalido"), Json{{"campo", campo.toStdString()}});
}

qint64 ContextoConta::agoraMs() const {
    return relogio.agoraMs();
}

QString ContextoConta::chaveOrigem(const char *tipo) const {
    return QString::fromLatin1(tipo) + QLatin1Char('|') + origem.toString();
}

Json jsonOuNulo(const std::optional<QString> &texto) {
    return texto ? Json(texto->toStdString()) : Json(nullptr);
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's
// civil-calendar algorithms). Qt's calendar is the same proleptic Gregorian one.
constexpr qint64 diasDesdeEpoca(qint64 ano, unsigned mes, unsigned dia) {
    ano -= mes <= 2;
    const qint64 era = (ano >= 0 ? ano : ano - 399) / 400;
    const auto anoDaEra = static_cast<unsigned>(ano - era * 400);
    const unsigned diaDoAno = (153 * (mes > 2 ? mes - 3 : mes + 9) + 2) / 5 + dia - 1;
    const unsigned diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
    return era * 146097 + static_cast<qint64>(diaDaEra) - 719468;
}

struct DataCivil {
    qint64 ano;
    unsigned mes;
    unsigned dia;
};

constexpr DataCivil dataDosDias(qint64 dias) {
    dias += 719468;
    const qint64 era = (dias >= 0 ? dias : dias - 146096) / 146097;
    const auto diaDaEra = static_cast<unsigned>(dias - era * 146097);
    const unsigned anoDaEra = (diaDaEra - diaDaEra / 1460 + diaDaEra / 36524 - diaDaEra / 146096) / 365;
    const unsigned diaDoAno = diaDaEra - (365 * anoDaEra + anoDaEra / 4 - anoDaEra / 100);
    const unsigned mp = (5 * diaDoAno + 2) / 153;
    const unsigned dia = diaDoAno - (153 * mp + 2) / 5 + 1;
    const unsigned mes = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<qint64>(anoDaEra) + era * 400 + (mes <= 2), mes, dia};
}

constexpr bool bissexto(qint64 ano) {
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

constexpr unsigned diasDoMes(qint64 ano, unsigned mes) {
    constexpr unsigned dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mes == 2 && bissexto(ano) ? 29 : dias[mes - 1];
}

constexpr qint64 msPorDia = 86'400'000;
// 0001-01-01T00:00:00.000Z and the first instant after 9999-12-31: the years
// that take four digits, where the short forms below and Qt's agree.
constexpr qint64 primeiroMsCurto = diasDesdeEpoca(1, 1, 1) * msPorDia;
constexpr qint64 fimMsCurto = diasDesdeEpoca(10000, 1, 1) * msPorDia;

void digitos(char *destino, unsigned valor, int n) {
    for (int i = n - 1; i >= 0; --i) {
        destino[i] = static_cast<char>('0' + valor % 10);
        valor /= 10;
    }
}

// The form every client of this service writes, "2026-01-02T03:04:05.678Z",
// read without a regular expression or a date parser. None when the text has
// any other form (or a field out of range), for the general reader to decide.
std::optional<qint64> lerInstanteCurto(const QString &t) {
    if (t.size() != 24) {
        return std::nullopt;
    }
    const QChar *c = t.constData();
    static constexpr char forma[] = "dddd-dd-ddTdd:dd:dd.dddZ";
    unsigned v[7] = {};
    int campo = 0;
    for (int i = 0; i < 24; ++i) {
        const char16_t u = c[i].unicode();
        if (forma[i] == 'd') {
            if (u < u'0' || u > u'9') {
                return std::nullopt;
            }
            v[campo] = v[campo] * 10 + (u - u'0');
        } else if (u != static_cast<char16_t>(forma[i])) {
            return std::nullopt;
        } else {
            ++campo;
        }
    }
    const auto [ano, mes, dia, hora, minuto, segundo, milis] = v;
    if (ano < 1 || mes < 1 || mes > 12 || dia < 1 || dia > diasDoMes(ano, mes) || hora > 23 || minuto > 59 ||
        segundo > 59) {
        return std::nullopt;
    }
    return diasDesdeEpoca(ano, mes, dia) * msPorDia + ((hora * 60 + minuto) * 60 + segundo) * 1000LL + milis;
}

} // namespace

QString instanteIso(qint64 ms) {
    if (ms < primeiroMsCurto || ms >= fimMsCurto) {
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
    }
    // Floor division: instants before 1970 still land on their own day.
    qint64 dias = ms / msPorDia;
    qint64 resto = ms % msPorDia;
    if (resto < 0) {
        resto += msPorDia;
        --dias;
    }
    const DataCivil d = dataDosDias(dias);
    const auto r = static_cast<unsigned>(resto);
    char t[24];
    digitos(t, static_cast<unsigned>(d.ano), 4);
    t[4] = '-';
    digitos(t + 5, d.mes, 2);
    t[7] = '-';
    digitos(t + 8, d.dia, 2);
    t[10] = 'T';
    digitos(t + 11, r / 3'600'000, 2);
    t[13] = ':';
    digitos(t + 14, r / 60'000 % 60, 2);
    t[16] = ':';
    digitos(t + 17, r / 1000 % 60, 2);
    t[19] = '.';
    digitos(t + 20, r % 1000, 3);
    t[23] = 'Z';
    return QString::fromLatin1(t, sizeof t);
}

std::optional<qint64> lerInstante(const QString &texto) {
    if (const auto curto = lerInstanteCurto(texto)) {
        return curto;
    }
    static const QRegularExpression forma(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:[.,]\d{1,9})?(?:Z|[+-]\d{2}:?\d{2})$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch()) {
        return std::nullopt;
    }
    // Qt reads at most milliseconds; further digits are dropped first.
    QString normal = t;
    static const QRegularExpression fracao(QStringLiteral(R"([.,](\d{1,9}))"));
    const auto m = fracao.match(normal);
    if (m.hasMatch()) {
        normal.replace(m.capturedStart(), m.capturedLength(),
                       QLatin1Char('.') + m.captured(1).left(3).leftJustified(3, QLatin1Char('0')));
    }
    if (normal.endsWith(QLatin1Char('z'))) {
        normal.back() = QLatin1Char('Z');
    }
    const QDateTime quando = QDateTime::fromString(normal, Qt::ISODateWithMs);
    if (!quando.isValid()) {
        return std::nullopt;
    }
    return quando.toMSecsSinceEpoch();
}

QString textoAleatorio(int n) {
    static const char alfabeto[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    constexpr int tamanho = sizeof(alfabeto) - 1;
    QString t;
    t.reserve(n);
    for (int i = 0; i < n; ++i) {
        t += QLatin1Char(alfabeto[QRandomGenerator::system()->bounded(tamanho)]);
    }
    return t;
}

QString fichaAleatoria() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString resumo(const QString &texto) {
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace zuna::conta

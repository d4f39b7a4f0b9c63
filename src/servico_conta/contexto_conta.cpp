/*
 * Shared helpers for the service's functions: the JSON body of a refusal, counter keys for the
 * attempt limits, conversion of times to and from text, and random texts and digests. The random
 * helpers draw from the system generator, and times are milliseconds since the epoch.
 */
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
        // Extra keys are copied after the code, so one named "error" would replace it.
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
    // The kind in front keeps counts of different kinds apart for the same origin.
    return QString::fromLatin1(tipo) + QLatin1Char('|') + origem.toString();
}

Json jsonOuNulo(const std::optional<QString> &texto) {
    return texto ? Json(texto->toStdString()) : Json(nullptr);
}

QString instanteIso(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

std::optional<qint64> lerInstante(const QString &texto) {
    static const QRegularExpression forma(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:[.,]\d{1,9})?(?:Z|[+-]\d{2}:?\d{2})$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch()) {
        return std::nullopt;
    }
    // Qt reads at most milliseconds; further digits are dropped first.
    QString normal = t;
    // The fraction is brought to exactly three digits after a point: ",5" becomes ".500" and
    // ".123456789" becomes ".123", cut and not rounded. The pattern is safe to search for anywhere
    // because `forma` has already allowed only one such place.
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
    // Leaves out the closing NUL: 31 characters, and bounded() gives 0 to 30.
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
    // Fills eight 32-bit words, so the length must stay a multiple of 4. The 32 bytes become 43
    // characters once the padding is dropped.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString resumo(const QString &texto) {
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace zuna::conta

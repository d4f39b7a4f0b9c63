#include "core/credenciais.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

namespace zuna {

namespace {

// Shorter texts are ordinary words and numbers as often as they are secrets:
// replacing them would blank out the rest of every log line.
constexpr int tamanhoMinimoSegredo = 3;

bool pareceSegredo(const QString &texto) {
    static const QSet<QString> palavrasDeCaminho{
        QStringLiteral("live"),    QStringLiteral("movie"),     QStringLiteral("movies"),
        QStringLiteral("series"),  QStringLiteral("timeshift"), QStringLiteral("hls"),
        QStringLiteral("vod"),     QStringLiteral("play"),      QStringLiteral("stream"),
        QStringLiteral("streams"), QStringLiteral("video"),     QStringLiteral("media")};
    return texto.size() >= tamanhoMinimoSegredo && !palavrasDeCaminho.contains(texto.toLower());
}

} // namespace

QString limparCredenciais(QString texto, const QStringList &segredos) {
    // Secrets first: an address quoted with a decoded space in its query would
    // otherwise keep the part after the space.
    const QString marca = QStringLiteral("***");
    for (const QString &segredo : segredos) {
        if (segredo.isEmpty()) {
            continue;
        }
        texto.replace(segredo, marca);
        const QString codificado = QString::fromLatin1(QUrl::toPercentEncoding(segredo));
        if (codificado != segredo) {
            texto.replace(codificado, marca, Qt::CaseInsensitive);
        }
        QString formulario = codificado;
        formulario.replace(QStringLiteral("%20"), QStringLiteral("+"));
        if (formulario != codificado) {
            texto.replace(formulario, marca, Qt::CaseInsensitive);
        }
    }
    // Everything after the host goes, up to the next blank: a password may hold
    // quotes, brackets or commas, so no other character may end the address.
    static const QRegularExpression endereco(
        QStringLiteral("([A-Za-z][A-Za-z0-9+.\\-]*://)(?:[^/\\s?#@]*@)?([^/\\s?#]*)\\S*"));
    texto.replace(endereco, QStringLiteral("\\1\\2"));
    return texto;
}

QStringList segredosDoEndereco(const QUrl &endereco) {
    QStringList segredos;
    auto juntar = [&segredos](const QString &texto) {
        if (pareceSegredo(texto) && !segredos.contains(texto)) {
            segredos.append(texto);
        }
    };
    juntar(endereco.userName(QUrl::FullyDecoded));
    juntar(endereco.password(QUrl::FullyDecoded));
    const QStringList segmentos =
        endereco.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < segmentos.size(); ++i) {
        juntar(segmentos.at(i));
    }
    const auto itens = QUrlQuery(endereco).queryItems(QUrl::FullyDecoded);
    for (const auto &item : itens) {
        juntar(item.second);
    }
    return segredos;
}

} // namespace zuna

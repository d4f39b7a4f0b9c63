#include "player/enderecos_player.h"

#include <QRegularExpression>
#include <QStringList>

namespace zuna {

bool enderecoPermitido(const QUrl &endereco) {
    if (!endereco.isValid() || endereco.host().isEmpty()) {
        return false;
    }
    static const QStringList esquemas{
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("rtmp"), QStringLiteral("rtmps"),
        QStringLiteral("rtsp"), QStringLiteral("rtsps"), QStringLiteral("mms"),  QStringLiteral("mmsh"),
        QStringLiteral("udp"),  QStringLiteral("rtp"),   QStringLiteral("srt")};
    return esquemas.contains(endereco.scheme().toLower());
}

QString protocolosDemuxer() {
    // mms:// reaches the demuxer as mmsh or mmst; rtsp runs over tcp, udp and rtp.
    return QStringLiteral("udp,rtp,tcp,tls,http,https,crypto,rtmp,rtmps,rtsp,rtsps,mmsh,mmst,srt");
}

EnderecoStream separarCabecalhos(const QUrl &endereco) {
    // The "|" may have been kept as it was or percent-encoded on its way into
    // the address; the encoded text shows both the same way.
    const QString texto = endereco.toString(QUrl::FullyEncoded);
    const qsizetype barra = texto.indexOf(QStringLiteral("%7C"), 0, Qt::CaseInsensitive);
    if (barra < 0) {
        return {endereco, {}};
    }
    EnderecoStream r;
    r.endereco = QUrl::fromEncoded(texto.left(barra).toLatin1());
    const QString sufixo = QUrl::fromPercentEncoding(texto.mid(barra + 3).toLatin1());
    // A new pair starts at "|", or at "&" followed by a header's name and "="
    // (the other way lists join them): a Referer's own query keeps its "&".
    static const QRegularExpression separador(
        QStringLiteral("\\||&(?=(?:User-Agent|Referr?er|Origin|Cookie|Authorization|Accept[A-Za-z-]*|X-[A-Za-"
                       "z0-9-]+)=)"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList pares = sufixo.split(separador, Qt::SkipEmptyParts);
    for (const QString &par : pares) {
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        if (igual <= 0) {
            continue;
        }
        const QString nome = par.left(igual).trimmed();
        const QString valor = par.mid(igual + 1).trimmed();
        static const QRegularExpression nomeValido(QStringLiteral("^[A-Za-z][A-Za-z0-9-]*$"));
        // A header must stay one line: nothing may smuggle a second one in.
        if (!nomeValido.match(nome).hasMatch() || valor.contains(QLatin1Char('\r')) ||
            valor.contains(QLatin1Char('\n'))) {
            continue;
        }
        r.cabecalhos.append({nome, valor});
    }
    return r;
}

} // namespace zuna

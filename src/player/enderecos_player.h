// Which stream addresses the player opens, and the request headers an IPTV
// list may attach to an address after a "|".
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace zuna {

// Request headers of one load, in the order the list gave them.
using CabecalhosPedido = QList<QPair<QString, QString>>;

// Only network addresses reach the engine: panels, lists and playlists are
// outside input, and the engine would otherwise open local files or its own
// pseudo-protocols. Accepted: http(s), rtmp(s), rtsp(s), mms(h), udp, rtp, srt.
bool enderecoPermitido(const QUrl &endereco);

// What the engine's demuxer may open on its own (segments, keys, renditions,
// an RTSP session's transport): the accepted schemes and the transports under
// them, never files or inline data.
QString protocolosDemuxer();

// An address as lists write it, "http://h/1.ts|Referer=http://r/|User-Agent=X"
// (pairs after the first "|", separated by "|" or "&", values possibly
// percent-encoded), split into the bare address and its headers. An address
// without a "|" comes back as it is, with no headers.
struct EnderecoStream {
    QUrl endereco;
    CabecalhosPedido cabecalhos;
};
EnderecoStream separarCabecalhos(const QUrl &endereco);

} // namespace zuna

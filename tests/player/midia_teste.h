// Media the player tests play: generated once per run with ffmpeg into the
// test's temporary folder and served from 127.0.0.1 by the test server.
#pragma once

#include "servidor_teste.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

namespace zuna::teste {

// Generates into `pasta`: filme.mp4 (320x240, 25 fps, 6 s, H.264 + AAC) and
// filme.ts (the same in MPEG-TS, a container that carries no length);
// hls/v1080.m3u8 and hls/v720.m3u8 (colour bars, video only, 2 s segments);
// hls/audio/por.m3u8 and hls/audio/eng.m3u8 (AAC renditions); live/seg<n>.ts
// (1 s segments of 320x180 with sound). Throws when ffmpeg fails.
void gerarMidiaTeste(const QString &pasta);

// A film of `segundos` seconds at `caminho` (160x90, 5 fps, H.264 + AAC,
// MP4 with its index first), for what only a long file shows.
void gerarFilmeLongo(const QString &caminho, int segundos);

// The master playlist of the two variants and the two audio renditions: one
// relative, one absolute-path and one absolute URI among them.
QByteArray mestraTeste(const ServidorTeste &servidor);

// Serves the files under `pasta` by path (a "Range" request gets its part, 206),
// the master at /hls/master.m3u8 and a
// live-like sliding playlist at /live/index.m3u8 (no end tag; the window moves
// with real time from the first request). `intercetar` is asked first.
struct ServicoMidia {
    QString pasta;
    std::shared_ptr<QElapsedTimer> inicioAoVivo = std::make_shared<QElapsedTimer>();
    std::function<std::optional<RespostaTeste>(const PedidoRecebido &)> intercetar;
};
void servirMidia(ServidorTeste &servidor, std::shared_ptr<ServicoMidia> servico);

} // namespace zuna::teste

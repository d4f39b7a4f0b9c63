// libmpv property, option and command names used by the player, in one place.
#pragma once

namespace zuna::mpv {

// Properties written or read as strings.
inline constexpr auto tempoLimiteRede = "network-timeout";
// The agent and the referrer have options of their own; other request headers go through the list
// option after them.
inline constexpr auto agenteUtilizador = "user-agent";
inline constexpr auto referenciador = "referrer";
// The "-append" form adds one entry and does not split it at commas, so a header value containing
// commas stays whole.
inline constexpr auto cabecalhosAcrescentar = "http-header-fields-append";
inline constexpr auto verificarTls = "tls-verify";
inline constexpr auto certificadosTls = "tls-ca-file";
inline constexpr auto cacheSegundos = "cache-secs";
// Seconds of data to gather before playback resumes after the cache ran dry.
inline constexpr auto cacheEsperaPausa = "cache-pause-wait";
inline constexpr auto demuxerMaxBytes = "demuxer-max-bytes";
inline constexpr auto demuxerMaxBackBytes = "demuxer-max-back-bytes";
// How long closing a file may wait for the demuxer to end by itself before its stream is cut off.
inline constexpr auto demuxerPrazoFecho = "demuxer-termination-timeout";
// Both take key=value lists for FFmpeg: this one reaches the protocol that opens the address, the
// next one the demuxer.
inline constexpr auto opcoesStreamLavf = "stream-lavf-o";
inline constexpr auto opcoesDemuxerLavf = "demuxer-lavf-o";
// The three track selectors take a track's id, "auto" or "no".
inline constexpr auto faixaAudio = "aid";
inline constexpr auto faixaLegenda = "sid";
inline constexpr auto faixaVideo = "vid";
inline constexpr auto pausa = "pause";
inline constexpr auto volume = "volume";
inline constexpr auto velocidade = "speed";
// The picture's forced ratio ("no": the stream's own) and the crop that fills the view.
inline constexpr auto razaoForcada = "video-aspect-override";
inline constexpr auto recorte = "panscan";
// Bounds the index in track-list/<i>: with a count of 3, the entries are 0 to 2.
inline constexpr auto contagemFaixas = "track-list/count";
inline constexpr auto formatoVideo = "video-format";
inline constexpr auto codecAudio = "audio-codec-name";
// The rate the container declares; the next one is measured from the frames themselves.
inline constexpr auto fpsContentor = "container-fps";
inline constexpr auto fpsEstimado = "estimated-vf-fps";
inline constexpr auto debitoVideo = "video-bitrate";
// The size the container states, which may differ from the decoded one.
inline constexpr auto larguraDemux = "current-tracks/video/demux-w";
inline constexpr auto alturaDemux = "current-tracks/video/demux-h";

// Subtitle style.
inline constexpr auto legendaAssOverride = "sub-ass-override";
inline constexpr auto legendaEscala = "sub-scale";
inline constexpr auto legendaPosicao = "sub-pos";
inline constexpr auto legendaCor = "sub-color";
inline constexpr auto legendaEstiloBorda = "sub-border-style";
inline constexpr auto legendaCorFundo = "sub-back-color";
inline constexpr auto legendaCorBorda = "sub-border-color";
inline constexpr auto legendaTamanhoBorda = "sub-border-size";
inline constexpr auto legendaSombra = "sub-shadow-offset";

// Observed properties.
inline constexpr auto posicaoTempo = "time-pos";
inline constexpr auto duracao = "duration";
// What says whether "duration" is the media's or a guess.
inline constexpr auto tamanhoFicheiro = "file-size";
inline constexpr auto procuraParcial = "partially-seekable";
inline constexpr auto procuravel = "seekable";
// A timestamp, not an amount: at position 40 with 52 here, 12 seconds are buffered ahead.
inline constexpr auto tempoCache = "demuxer-cache-time";
// Set by the engine while it waits for data, apart from the "pause" the user controls.
inline constexpr auto pausaPorCache = "paused-for-cache";
inline constexpr auto fimAlcancado = "eof-reached";
inline constexpr auto listaFaixas = "track-list";
inline constexpr auto parametrosVideo = "video-params";
inline constexpr auto quadrosPerdidos = "frame-drop-count";

// Read once a file plays, for the playback timings.
inline constexpr auto descricaoDescodificador = "current-tracks/video/decoder-desc";
// Reads "no" when decoding is done in software.
inline constexpr auto descodificacaoHardware = "hwdec-current";
inline constexpr auto matrizCor = "video-params/colormatrix";
inline constexpr auto gamaCor = "video-params/gamma";

// Commands.
inline constexpr auto cmdCarregar = "loadfile";
inline constexpr auto cmdParar = "stop";
inline constexpr auto cmdProcurar = "seek";
inline constexpr auto cmdMudarLista = "change-list";
// This and the next add a track to the file already loaded, so they have to follow the load.
inline constexpr auto cmdAdicionarAudio = "audio-add";
inline constexpr auto cmdAdicionarLegenda = "sub-add";

// Per-track properties: track-list/<i>/<campo>.
inline constexpr auto campoTipo = "type";
inline constexpr auto campoFicheiroExterno = "external-filename";
// Counted per type: audio 1 and subtitle 1 can both exist, so it means nothing without "type".
inline constexpr auto campoId = "id";

} // namespace zuna::mpv

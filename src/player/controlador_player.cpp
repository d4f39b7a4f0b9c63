/*
 * Drives a media engine and publishes its state as snapshots. Opening a stream resets the shared
 * state, sends buffer and network settings and, for an HLS address, reads the master playlist on
 * the network manager's thread, so that a variant and its audio rendition are chosen before the
 * load. Engine signals update the same state fields from which the snapshots are built. Coroutines
 * here can resume after the stream changed or the controller died, so they test a guarded pointer
 * and, where a stale answer matters, a generation counter that opening or stopping raises. Quality
 * and track choices made during playback reuse the stored playlist.
 */
#include "player/controlador_player.h"
#include "core/credenciais.h"
#include "platform/diagnostico.h"

#include "core/tarefas.h"
#include "net/resposta_rede.h"
#include "player/propriedades_mpv.h"

#include <QCoroNetworkReply>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace zuna {

namespace {

// Reads the bytes as Latin-1, so only plain ASCII names and words belong here; accented UTF-8 text
// would come out as two characters per letter.
QString texto(const char *nome) {
    return QString::fromLatin1(nome);
}

// Duracao counts microseconds here: 1.5 becomes 1,500,000. NaN and infinity become zero, because
// llround gives no defined result for them.
Duracao deSegundos(double s) {
    if (!std::isfinite(s)) {
        return Duracao{0};
    }
    return Duracao{static_cast<qint64>(std::llround(s * 1'000'000.0))};
}

// The inverse of deSegundos: 1,500,000 becomes 1.5.
double emSegundos(Duracao d) {
    return static_cast<double>(d.count()) / 1'000'000.0;
}

std::optional<double> numero(const std::optional<QString> &t) {
    if (!t) {
        return std::nullopt;
    }
    bool ok = false;
    const double v = t->toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// Shortest round-trip text of a real, always with a decimal point.
QString textoReal(double v) {
    // 1 is printed as "1" and becomes "1.0", while 0.25 stays as it is. Text with an exponent is
    // left alone: "1e+20" followed by ".0" would no longer be a number.
    QString t = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e'))) {
        t += QStringLiteral(".0");
    }
    return t;
}

// How far short of the reported length an end may stop and still be the real
// end of the file (containers round their lengths; the last frame has a width).
constexpr double folgaFimSegundos = 1.5;

// A rendition's id is one of these prefixes plus its index, such as "hls-a:2". The prefix is how
// escolherAudio and escolherLegenda tell it from an id that goes straight to the engine.
const QString prefixoAudioHls = QStringLiteral("hls-a:");
const QString prefixoLegendaHls = QStringLiteral("hls-s:");

// The index counts within the current variant's group, not within the whole playlist; the same
// filtered list must be used to turn the id back into a rendition.
FaixaMedia faixaDeRendition(const QString &prefixo, int indice, const FaixaAlternativaHls &r) {
    FaixaMedia f;
    f.id = prefixo + QString::number(indice);
    f.titulo = r.nome;
    f.lingua = r.lingua;
    f.canais = r.canais;
    f.predefinida = r.predefinida;
    return f;
}

// Cuts off the prefix by length without checking it, so the caller must have matched it first.
// "hls-a:2" gives 2 and "hls-a:x" gives none. A negative number still parses, which is why callers
// check the range as well.
std::optional<int> indiceDeId(const QString &id, const QString &prefixo) {
    bool ok = false;
    const int n = id.mid(prefixo.size()).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// One request of the master playlist fetch, its redirects left to the caller.
struct RespostaMestra {
    int estado = 0; // 0 when the request failed or the body was too large
    QByteArray corpo;
    std::optional<QUrl> destino; // a redirect's target, as the server wrote it
};

// Headers that carry who the viewer is to the server they were written for.
bool cabecalhoDeIdentidade(const QString &nome) {
    // HTTP header names ignore case, so "cookie" written in a list has to match too.
    return nome.compare(QStringLiteral("Cookie"), Qt::CaseInsensitive) == 0 ||
           nome.compare(QStringLiteral("Authorization"), Qt::CaseInsensitive) == 0 ||
           nome.compare(QStringLiteral("Proxy-Authorization"), Qt::CaseInsensitive) == 0;
}

// Must run on the thread that owns the network manager. A failure is not thrown: it comes back as
// estado 0 with no body and no target.
QCoro::Task<RespostaMestra> pedirMestra(QNetworkAccessManager *rede, QUrl endereco,
                                        CabecalhosPedido cabecalhos) {
    QNetworkRequest pedido(endereco);
    pedido.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(agenteUtilizadorPlayer));
    // The list's headers of this load go with the fetch too (a panel that
    // checks them refuses the playlist otherwise); its User-Agent wins.
    for (const auto &[nome, valor] : std::as_const(cabecalhos)) {
        // A list may use the spelling "Referrer", but the header HTTP defines is "Referer"; sent
        // under the other name, servers would not recognise it.
        const QByteArray n = nome.compare(QStringLiteral("Referrer"), Qt::CaseInsensitive) == 0
                                 ? QByteArray("Referer")
                                 : nome.toLatin1();
        pedido.setRawHeader(n, valor.toUtf8());
    }
    // Limits the time without any bytes moving, not the whole transfer. When it runs out the reply
    // ends with an error and the result keeps estado 0.
    pedido.setTransferTimeout(5000);
    // Redirects are not followed here, so that lerMestraHls sees each hop and can drop identity
    // headers before the next request leaves.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The reply goes away whatever happens, without waiting for the server.
    const RespostaRede fecho = possuirResposta(rede->get(pedido));
    QNetworkReply *resposta = fecho.get();
    // The body is taken as it arrives, and the reply never holds more than the
    // limit: an endless body stops at 2 MiB, not when memory runs out.
    resposta->setReadBufferSize(tamanhoMaximoMestra + 1);
    // Shared rather than plain locals: the lambda stays connected to the reply, and its own copies
    // keep both values alive for as long as that connection exists.
    auto corpo = std::make_shared<QByteArray>();
    auto excedeu = std::make_shared<bool>(false);
    auto ler = [resposta, corpo, excedeu] {
        // Once the limit was passed nothing more is kept; a later call would otherwise start
        // filling the cleared buffer again.
        if (*excedeu) {
            return;
        }
        corpo->append(resposta->readAll());
        if (corpo->size() > tamanhoMaximoMestra) {
            *excedeu = true;
            corpo->clear();
            // Ends the wait below with an error. abort() can emit the reply's signals before it
            // returns, so the flag is already set and the buffer cleared by now.
            resposta->abort();
        }
    };
    QObject::connect(resposta, &QIODevice::readyRead, resposta, ler);
    co_await qCoro(resposta).waitForFinished();
    RespostaMestra r;
    if (*excedeu || resposta->error() != QNetworkReply::NoError) {
        co_return r;
    }
    // Takes whatever arrived after the last readyRead. These bytes can also pass the limit, hence
    // the second test of the flag.
    ler();
    if (*excedeu) {
        co_return r;
    }
    r.estado = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant alvo = resposta->attribute(QNetworkRequest::RedirectionTargetAttribute);
    // Both a 3xx status and a target are needed. A 304 without a target therefore falls to the
    // other branch, and the caller refuses it for not being 200.
    if (r.estado >= 300 && r.estado < 400 && alvo.isValid()) {
        r.destino = alvo.toUrl();
    } else {
        r.corpo = *corpo;
    }
    co_return r;
}

} // namespace

// Looks at the path only and ignores case: "live.M3U8" followed by a query counts, while ".m3u8"
// appearing only inside the query does not. It says nothing about whether the playlist is a
// master; reading it settles that.
bool eEnderecoHls(const QUrl &endereco) {
    const QString caminho = endereco.path().toLower();
    return caminho.endsWith(QStringLiteral(".m3u8")) || caminho.endsWith(QStringLiteral(".m3u"));
}

// The list must not be empty; lerMestraHls returns no playlist rather than one without variants.
// Order is by height, then bit rate. With 480, 720 at 2 Mbit/s, 720 at 3 Mbit/s and 1080, a limit
// of 720 picks the 720 at 3 Mbit/s, a limit of 360 falls back to 480, and 0 means no limit and
// picks 1080. A variant without a height counts as 0 and so fits under any limit.
VarianteHls escolherVariante(const QList<VarianteHls> &variantes, int alturaMaxima) {
    QList<VarianteHls> ordenadas = variantes;
    std::stable_sort(ordenadas.begin(), ordenadas.end(), [](const VarianteHls &a, const VarianteHls &b) {
        const int ha = a.altura.value_or(0);
        const int hb = b.altura.value_or(0);
        return ha != hb ? ha < hb : a.debito < b.debito;
    });
    if (alturaMaxima > 0) {
        std::optional<VarianteHls> escolhida;
        for (const auto &v : ordenadas) {
            if (v.altura.value_or(0) <= alturaMaxima) {
                // Overwritten on each match: the list ascends, so the last one that fits is the
                // best one.
                escolhida = v;
            }
        }
        return escolhida ? *escolhida : ordenadas.constFirst();
    }
    return ordenadas.constLast();
}

// A profile scales the three base values together, and an unknown name keeps the factor 1. Live
// with "rapido" gives 8 × 0.6 = "4.8" and 1.5 × 0.6 = "0.9" seconds, and 16 × 0.6 = 9.6 rounds to
// "10MiB".
ValoresBuffer valoresBuffer(const QString &perfil, bool aoVivo) {
    double fator = 1.0;
    if (perfil == QStringLiteral("rapido")) {
        fator = 0.6;
    } else if (perfil == QStringLiteral("estavel")) {
        fator = 2.0;
    }
    const double segundos = aoVivo ? 8.0 : 50.0;
    const double pausa = aoVivo ? 1.5 : 3.0;
    const double mib = aoVivo ? 16.0 : 64.0;
    return {QString::number(segundos * fator, 'f', 1), QString::number(pausa * fator, 'f', 1),
            QString::number(std::llround(mib * fator)) + QStringLiteral("MiB")};
}

// Padded to eight digits so that a zero alpha is not lost: 0 becomes "#00000000" and 0x99000000
// becomes "#99000000".
QString textoCorArgb(quint32 argb) {
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

// Takes ownership of the engine, which must exist because it is connected and configured at once.
// A network manager passed in is used on whatever thread it lives on and is not deleted here; null
// makes the controller create its own.
ControladorPlayer::ControladorPlayer(std::unique_ptr<MotorPlayer> motor, QNetworkAccessManager *rede,
                                     QObject *parent)
    : QObject(parent), motor_(std::move(motor)), rede_(rede), configurado_(std::make_shared<Conclusao>()) {
    if (!rede_) {
        // Its own client on a thread of its own: the master playlist's reply
        // is read there, never held up by a screen this thread is building.
        fioRede_ = std::make_unique<QThread>();
        fioRede_->setObjectName(QStringLiteral("zuna-mestra-hls"));
        // Created without a parent, since Qt refuses to move an object that has one to another
        // thread. Its deletion is tied to the thread's finished signal instead, so it is destroyed
        // on the thread it lives on.
        rede_ = new QNetworkAccessManager;
        rede_->moveToThread(fioRede_.get());
        connect(fioRede_.get(), &QThread::finished, rede_, &QObject::deleteLater);
        fioRede_->start();
    }
    // Lets snapshots be carried by queued signal connections, which need the type registered.
    qRegisterMetaType<InstantaneoPlayer>();
    MotorPlayer *m = motor_.get();
    connect(m, &MotorPlayer::posicaoMudou, this, &ControladorPlayer::aoPosicao);
    connect(m, &MotorPlayer::duracaoMudou, this, &ControladorPlayer::aoDuracao);
    connect(m, &MotorPlayer::bufferMudou, this, &ControladorPlayer::aoBuffer);
    connect(m, &MotorPlayer::aCarregarMudou, this, &ControladorPlayer::aoCarregar);
    connect(m, &MotorPlayer::aReproduzirMudou, this, &ControladorPlayer::aoReproduzir);
    connect(m, &MotorPlayer::concluidoMudou, this, &ControladorPlayer::aoConcluido);
    connect(m, &MotorPlayer::faixasMudaram, this, &ControladorPlayer::aoReceberFaixas);
    connect(m, &MotorPlayer::parametrosVideoMudaram, this, [this] { iniciarTarefa(lerInfoVideo()); });
    connect(m, &MotorPlayer::erroOcorreu, this, &ControladorPlayer::aoErro);
    // Not awaited, as a constructor cannot wait. abrir waits on configurado_ instead, so a first
    // open never overtakes these settings.
    iniciarTarefa(configurarMotor());
}

ControladorPlayer::~ControladorPlayer() {
    // Reports the engine still sends while it shuts down find nobody listening.
    if (motor_) {
        motor_->disconnect(this);
    }
    if (fioRede_) {
        // A QThread must not be destroyed while it runs. The wait blocks the caller until the
        // event loop has ended and the manager's deferred deletion has been handled.
        fioRede_->quit();
        fioRede_->wait();
    }
}

// The engine object itself, still owned by the controller: the pointer is only good for as long as
// the controller lives.
QObject *ControladorPlayer::saidaVideo() const {
    return motor_.get();
}

// ---- publishing and engine reports -------------------------------------------------

void ControladorPlayer::publicar() {
    // Builds the snapshot from the fields and stores it before emitting, so a slot that looks at
    // ultimo_ finds the one it was just sent. The error is left unset here; failures go through
    // publicarErro.
    InstantaneoPlayer i;
    i.estado = estado_;
    i.posicao = posicao_;
    i.duracao = duracao_;
    i.duracaoEstimada = duracaoEstimada_;
    i.buffer = buffer_;
    i.info = info_;
    i.aoVivo = aoVivo_;
    ultimo_ = i;
    Q_EMIT estados(i);
}

// Keeps position and duration in the snapshot but reports an empty buffer and no video details.
// Only the snapshot is trimmed: buffer_ and info_ keep their values.
void ControladorPlayer::publicarErro(TipoErroReproducao tipo, const QString &mensagem) {
    estado_ = EstadoPlayer::erro;
    InstantaneoPlayer i;
    i.estado = EstadoPlayer::erro;
    i.posicao = posicao_;
    i.duracao = duracao_;
    i.duracaoEstimada = duracaoEstimada_;
    i.buffer = Duracao{0};
    i.aoVivo = aoVivo_;
    // Failure texts reach the screen and the log: never with the stream's account in them.
    i.erro = ErroReproducao{limparCredenciais(mensagem, segredos_), tipo, QStringLiteral("libmpv")};
    ultimo_ = i;
    Q_EMIT estados(i);
}

void ControladorPlayer::aoPosicao(double s) {
    posicao_ = deSegundos(s);
    publicar();
}

// Published at once with the estimate flag as it stands; verificarDuracao publishes again only if
// its answer changes that flag.
void ControladorPlayer::aoDuracao(double s) {
    duracao_ = deSegundos(s);
    publicar();
    iniciarTarefa(verificarDuracao());
}

// A stream of unknown size that cannot seek, or seeks only inside the
// engine's cache (a chunked transfer, a server without ranges), has no length of its own: the
// engine reports how far it has read, which grows as it reads and meets the
// position when the connection drops. Such a length is an estimate. An engine
// that reports neither property is taken at its word.
QCoro::Task<> ControladorPlayer::verificarDuracao() {
    // Turns null when the controller is destroyed. It has to be tested after each wait and before
    // any member is read, as the comparison with the counter below does.
    QPointer<ControladorPlayer> self(this);
    // Each duration report starts a new check and makes older ones stale, and abrir raises the
    // counter too. An answer about the previous stream therefore cannot set the flag for this one.
    const quint64 geracao = ++geracaoDuracao_;
    auto lerTamanho = lerPropriedade(texto(mpv::tamanhoFicheiro));
    const std::optional<QString> tamanho = co_await std::move(lerTamanho);
    if (!self || geracao != geracaoDuracao_) {
        co_return;
    }
    auto lerParcial = lerPropriedade(texto(mpv::procuraParcial));
    const std::optional<QString> parcial = co_await std::move(lerParcial);
    if (!self || geracao != geracaoDuracao_) {
        co_return;
    }
    auto lerProcura = lerPropriedade(texto(mpv::procuravel));
    const std::optional<QString> procura = co_await std::move(lerProcura);
    if (!self || geracao != geracaoDuracao_) {
        co_return;
    }
    // A size that is missing, unreadable or not above zero counts as unknown. A missing seek
    // answer equals neither text below, so silence from the engine leaves the length real. Size
    // missing with partial seeking "yes" is an estimate; a size of 700000000 is not, whatever the
    // seek answers say.
    const bool semTamanho = !tamanho || !numero(tamanho) || *numero(tamanho) <= 0;
    const bool soNaCache = parcial == QStringLiteral("yes") || procura == QStringLiteral("no");
    const bool estimada = semTamanho && soNaCache;
    if (estimada != duracaoEstimada_) {
        duracaoEstimada_ = estimada;
        publicar();
    }
}

void ControladorPlayer::aoBuffer(double s) {
    buffer_ = deSegundos(s);
    publicar();
}

// Reports that trail in after a stop must not revive the state. A finished stream also stays
// finished when the pause state changes; only the snapshot is sent again.
void ControladorPlayer::aoReproduzir(bool aTocar) {
    if (paragemPedida_) {
        return;
    }
    if (estado_ != EstadoPlayer::terminado) {
        estado_ = aTocar ? EstadoPlayer::aTocar : EstadoPlayer::emPausa;
    }
    publicar();
}

// Only the change to true matters. The state is not set here because telling an end from a dropped
// connection needs values that have to be read from the engine first.
void ControladorPlayer::aoConcluido(bool concluido) {
    if (paragemPedida_) {
        return;
    }
    if (concluido) {
        iniciarTarefa(confirmarFim());
    }
}

// The engine reports the end of its input the same way whether the file ended
// or the connection dropped, so the end is a finished stream (a finished film
// is marked as seen) only when the engine's input never failed and, where the
// media's length is known, playback reached it. Any end of a live stream is a
// failure of the stream.
QCoro::Task<> ControladorPlayer::confirmarFim() {
    QPointer<ControladorPlayer> self(this);
    // Read, not raised: abrir and parar raise it, so the end of a stream that has since been
    // replaced or stopped is dropped after the reads.
    const quint64 geracao = geracaoFim_;
    auto lerPosicao = lerPropriedade(texto(mpv::posicaoTempo));
    const std::optional<QString> textoPosicao = co_await std::move(lerPosicao);
    const auto pos = numero(textoPosicao);
    if (!self) {
        co_return;
    }
    auto lerDuracao = lerPropriedade(texto(mpv::duracao));
    const std::optional<QString> textoDuracao = co_await std::move(lerDuracao);
    const auto dur = numero(textoDuracao);
    if (!self || geracao != geracaoFim_) {
        co_return;
    }
    // When the engine gives no answer, the last reported position and duration stand in.
    const double posicao = pos.value_or(emSegundos(posicao_));
    const double duracao = dur.value_or(emSegundos(duracao_));
    const std::optional<QString> falha = motor_->falhaEntrada();
    // For a length of 5400 s, stopping at 5398.7 counts as the end because the threshold is
    // 5398.5, while stopping at 5390 is an interruption. An unknown length is 0 and never counts
    // as stopping short.
    const bool antesDoFim = duracao > 0 && posicao < duracao - folgaFimSegundos;
    if (!aoVivo_ && !falha && !antesDoFim) {
        estado_ = EstadoPlayer::terminado;
        publicar();
    } else {
        // The text is empty when the engine noted no input failure, as when a live stream simply
        // ends; the type interrompida then carries the meaning alone.
        publicarErro(TipoErroReproducao::interrompida, falha.value_or(QString()));
    }
}

void ControladorPlayer::aoCarregar(bool aCarregar) {
    // A late buffering report must not cover up a finished or failed stream.
    if (paragemPedida_ || estado_ == EstadoPlayer::terminado || estado_ == EstadoPlayer::erro) {
        return;
    }
    if (aCarregar) {
        estado_ = EstadoPlayer::aCarregar;
    } else if (motor_->aTocar()) {
        estado_ = EstadoPlayer::aTocar;
    }
    publicar();
}

// What the engine reports after a requested stop is dropped, so stopping is not shown as a
// failure.
void ControladorPlayer::aoErro(const QString &mensagem) {
    if (paragemPedida_) {
        return;
    }
    publicarErro(TipoErroReproducao::motor, mensagem);
}

// Keeps the playlist's order, since positions in this list serve as track ids. It needs no
// controller, which lets decisaoCarga call it on the reading thread.
QList<FaixaAlternativaHls> audiosDoGrupo(const ListaMestraHls &mestra, const VarianteHls &variante) {
    QList<FaixaAlternativaHls> lista;
    if (!variante.grupoAudio) {
        return lista;
    }
    for (const auto &a : mestra.audios) {
        if (a.grupo == *variante.grupoAudio) {
            lista.append(a);
        }
    }
    return lista;
}

// Without an earlier choice, takes the first rendition marked predefinida, or else index 0: with
// three renditions and the second marked, the result is 1. A choice outside the list gives none
// rather than the default, so a returned index can be used without another check.
std::optional<int> indiceAudioInicial(const QList<FaixaAlternativaHls> &audios, std::optional<int> escolhido) {
    std::optional<int> indice = escolhido;
    if (!indice && !audios.isEmpty()) {
        indice = 0;
        for (int i = 0; i < audios.size(); ++i) {
            if (audios.at(i).predefinida) {
                indice = i;
                break;
            }
        }
    }
    if (indice && (*indice < 0 || *indice >= audios.size())) {
        indice.reset();
    }
    return indice;
}

// Empty without a master playlist and for a variant that names no audio group; aoReceberFaixas
// then keeps the engine's own tracks.
QList<FaixaAlternativaHls> ControladorPlayer::audiosDaVariante() const {
    if (!mestraHls_ || !varianteAtual_) {
        return {};
    }
    return audiosDoGrupo(*mestraHls_, *varianteAtual_);
}

QList<FaixaAlternativaHls> ControladorPlayer::legendasDaVariante() const {
    QList<FaixaAlternativaHls> lista;
    if (!mestraHls_ || !varianteAtual_ || !varianteAtual_->grupoLegendas) {
        return lista;
    }
    for (const auto &l : mestraHls_->legendas) {
        if (l.grupo == *varianteAtual_->grupoLegendas) {
            lista.append(l);
        }
    }
    return lista;
}

void ControladorPlayer::aoReceberFaixas(const QList<FaixaMotor> &faixas) {
    QList<FaixaMedia> audios;
    QList<FaixaMedia> legendas;
    QList<FaixaVideo> videos;
    for (const auto &f : faixas) {
        // These two ids are selection values, not tracks that could be listed.
        if (f.id == QStringLiteral("auto") || f.id == QStringLiteral("no")) {
            continue;
        }
        if (f.tipo == QStringLiteral("audio")) {
            audios.append(FaixaMedia{f.id, f.titulo, f.lingua, f.canais, f.codec, f.predefinida});
        } else if (f.tipo == QStringLiteral("sub")) {
            legendas.append(FaixaMedia{f.id, f.titulo, f.lingua, std::nullopt, f.codec, f.predefinida});
        } else if (f.tipo == QStringLiteral("video") && f.altura.value_or(0) >= 1) {
            videos.append(FaixaVideo{f.id, *f.altura});
        }
    }
    // With a master playlist, its renditions replace the engine's list, but only when the
    // variant's group has some. Audio and subtitles are decided separately, so one can come from
    // the playlist and the other from the engine.
    if (mestraHls_ && varianteAtual_) {
        const auto audiosHls = audiosDaVariante();
        if (!audiosHls.isEmpty()) {
            audios.clear();
            for (int i = 0; i < audiosHls.size(); ++i) {
                audios.append(faixaDeRendition(prefixoAudioHls, i, audiosHls.at(i)));
            }
        }
        const auto legendasHls = legendasDaVariante();
        if (!legendasHls.isEmpty()) {
            legendas.clear();
            for (int i = 0; i < legendasHls.size(); ++i) {
                legendas.append(faixaDeRendition(prefixoLegendaHls, i, legendasHls.at(i)));
            }
        }
    }
    // Stored before the quality check starts, because that check chooses from faixasVideo_. The
    // callback comes last so that it finds the new lists in place.
    faixasAudio_ = audios;
    faixasLegenda_ = legendas;
    faixasVideo_ = videos;
    iniciarTarefa(reavaliarQualidade());
    if (aoMudarFaixas_) {
        aoMudarFaixas_();
    }
}

// Collects everything into a local and stores it at the end, so no snapshot carries half-read
// details. The controller may disappear during any of the reads, hence the test after each.
QCoro::Task<> ControladorPlayer::lerInfoVideo() {
    QPointer<ControladorPlayer> self(this);
    const ParametrosVideo p = motor_->parametrosVideo();
    InfoVideo info;
    // The visible size is preferred; the plain size fills in where the engine gives none.
    info.largura = p.larguraVisivel ? p.larguraVisivel : p.largura;
    info.altura = p.alturaVisivel ? p.alturaVisivel : p.altura;
    auto lerFormato = lerPropriedade(texto(mpv::formatoVideo));
    const std::optional<QString> formato = co_await std::move(lerFormato);
    if (!self)
        co_return;
    auto lerCodecAudio = lerPropriedade(texto(mpv::codecAudio));
    const std::optional<QString> codecAudio = co_await std::move(lerCodecAudio);
    if (!self)
        co_return;
    auto lerFps = lerPropriedade(texto(mpv::fpsContentor));
    const std::optional<QString> textoFps = co_await std::move(lerFps);
    if (!self)
        co_return;
    auto fps = numero(textoFps);
    // The estimated rate is asked for only when the container states none that can be read.
    if (!fps) {
        auto lerEstimado = lerPropriedade(texto(mpv::fpsEstimado));
        const std::optional<QString> textoEstimado = co_await std::move(lerEstimado);
        if (!self)
            co_return;
        fps = numero(textoEstimado);
    }
    auto lerDebito = lerPropriedade(texto(mpv::debitoVideo));
    const std::optional<QString> textoDebito = co_await std::move(lerDebito);
    const auto debito = numero(textoDebito);
    if (!self)
        co_return;
    info.fps = fps;
    if (debito) {
        info.debitoVideo = std::llround(*debito);
    }
    if (formato) {
        info.mimeVideo = mimeDeCodecVideo(*formato);
    }
    if (codecAudio) {
        info.mimeAudio = mimeDeCodecAudio(*codecAudio);
    }
    // PQ and HLG are the two transfer curves used for HDR video.
    info.hdr = p.gama == QStringLiteral("pq") || p.gama == QStringLiteral("hlg");
    // With no size, type or bit rate known, the details are cleared rather than published as an
    // empty set. A frame rate alone is not enough to keep them.
    if (!info.altura && !info.largura && !info.mimeVideo && !info.mimeAudio && !info.debitoVideo) {
        info_.reset();
    } else {
        info_ = info;
    }
    publicar();
}

// ---- engine set-up and properties ----------------------------------------------------

QCoro::Task<> ControladorPlayer::definirPropriedade(QString nome, QString valor) {
    // Refusals end here, which suits settings that playback can do without. Operations such as
    // pausar call the engine directly, so that a failure reaches whoever asked.
    try {
        co_await motor_->definirPropriedade(nome, valor);
    } catch (const std::exception &) {
        // A refused property is skipped; the next writes still run.
    }
}

// An empty value, a missing value and a thrown error all become no value, so callers treat them
// alike.
QCoro::Task<std::optional<QString>> ControladorPlayer::lerPropriedade(QString nome) {
    try {
        auto v = co_await motor_->lerPropriedade(nome);
        if (v && v->isEmpty()) {
            v.reset();
        }
        co_return v;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<> ControladorPlayer::configurarMotor() {
    QPointer<ControladorPlayer> self(this);
    // Its own hold on the completion object: it is marked done even if the controller is gone, so
    // a coroutine waiting on it wakes up and can notice that for itself.
    const std::shared_ptr<Conclusao> pronto = configurado_;
    auto limite = definirPropriedade(texto(mpv::tempoLimiteRede), QStringLiteral("8"));
    co_await std::move(limite);
    if (self) {
        auto agente = definirPropriedade(texto(mpv::agenteUtilizador), texto(agenteUtilizadorPlayer));
        co_await std::move(agente);
    }
    if (self)
        co_await aplicarPerfilBuffer();
    pronto->concluir();
}

// Depends on aoVivo_ as well as on the profile, so abrir sets that flag before calling this.
QCoro::Task<> ControladorPlayer::aplicarPerfilBuffer() {
    const ValoresBuffer v = valoresBuffer(perfilBuffer_, aoVivo_);
    // All three go out at once (the engine applies requests in the order they
    // are made); nothing here needs the controller once they are sent.
    auto cache = definirPropriedade(texto(mpv::cacheSegundos), v.cacheSegundos);
    auto espera = definirPropriedade(texto(mpv::cacheEsperaPausa), v.esperaPausa);
    auto bytes = definirPropriedade(texto(mpv::demuxerMaxBytes), v.demuxerMaxBytes);
    co_await std::move(cache);
    co_await std::move(espera);
    co_await std::move(bytes);
}

QCoro::Task<> ControladorPlayer::definirPerfilBuffer(QString perfil) {
    // Remembered as well as applied, since each later open sends the stored profile again.
    perfilBuffer_ = perfil;
    co_await aplicarPerfilBuffer();
}

// ---- simple operations ------------------------------------------------------------------

QCoro::Task<> ControladorPlayer::reproduzir() {
    // Only sends the request; estado_ follows when the engine reports the change through
    // aoReproduzir.
    const QString nome = texto(mpv::pausa);
    const QString valor = QStringLiteral("no");
    co_await motor_->definirPropriedade(nome, valor);
}

QCoro::Task<> ControladorPlayer::pausar() {
    const QString nome = texto(mpv::pausa);
    const QString valor = QStringLiteral("yes");
    co_await motor_->definirPropriedade(nome, valor);
}

// Sends an absolute position in seconds, rounded to milliseconds: 83,456,789 microseconds becomes
// "83.457".
QCoro::Task<> ControladorPlayer::procurar(Duracao posicao) {
    const QStringList argumentos{texto(mpv::cmdProcurar), QString::number(emSegundos(posicao), 'f', 3),
                                 texto("absolute")};
    co_await motor_->comando(argumentos);
}

// Maps 0 to 1 onto 0 to 100: 0.5 sends "50", and 1.4 is clamped and sends "100".
QCoro::Task<> ControladorPlayer::definirVolume(double nivel) {
    const double v = std::clamp(nivel, 0.0, 1.0) * 100.0;
    const QString nome = texto(mpv::volume);
    const QString valor = QString::number(v, 'g', QLocale::FloatingPointShortest);
    co_await motor_->definirPropriedade(nome, valor);
}

QCoro::Task<> ControladorPlayer::definirVelocidade(double taxa) {
    // A rate of 8 is held to 4 and sent as "4.0".
    const double v = std::clamp(taxa, 0.25, 4.0);
    const QString nome = texto(mpv::velocidade);
    const QString valor = textoReal(v);
    co_await motor_->definirPropriedade(nome, valor);
}

QCoro::Task<> ControladorPlayer::definirAspeto(Aspeto aspeto) {
    // Ratio and crop are both written for each mode, so nothing of the previous one remains: 16:9
    // after preencher sends "16:9" and then a crop of "0.0", while preencher sends "no" and "1.0".
    QPointer<ControladorPlayer> self(this);
    QString razao = QStringLiteral("no");
    if (aspeto == Aspeto::dezasseisPorNove) {
        razao = QStringLiteral("16:9");
    } else if (aspeto == Aspeto::quatroPorTres) {
        razao = QStringLiteral("4:3");
    }
    const QString nomeRazao = texto(mpv::razaoForcada);
    co_await motor_->definirPropriedade(nomeRazao, razao);
    if (self) {
        // Named first: GCC 12 destroys a conditional's temporary twice inside a co_await.
        const QString nomeRecorte = texto(mpv::recorte);
        const QString recorte = aspeto == Aspeto::preencher ? QStringLiteral("1.0") : QStringLiteral("0.0");
        co_await motor_->definirPropriedade(nomeRecorte, recorte);
    }
}

QCoro::Task<> ControladorPlayer::definirAlturaMaxima(int linhas) {
    // Zero and negative values mean no limit. The new limit is applied straight away, which for
    // HLS can reload the stream in another variant.
    alturaMaxima_ = std::max(linhas, 0);
    co_await reavaliarQualidade();
}

// The state is cleared and the counters raised before the engine is asked to stop, so coroutines
// that resume in the meantime find themselves outdated. paragemPedida_ must also be set before the
// command, or the reports the stop causes would be published as playback. No snapshot goes out
// here; paragem is the notice.
QCoro::Task<> ControladorPlayer::parar() {
    motor_->esquecerCarregamento();
    pedidoAtual_.reset();
    ++geracaoPedido_;
    ++geracaoFim_;
    mestraHls_.reset();
    varianteAtual_.reset();
    faixasAudio_.clear();
    faixasLegenda_.clear();
    faixasVideo_.clear();
    info_.reset();
    estado_ = EstadoPlayer::parado;
    paragemPedida_ = true;
    Q_EMIT paragem();
    const QStringList argumentos{texto(mpv::cmdParar)};
    co_await motor_->comando(argumentos);
}

// ---- opening ------------------------------------------------------------------------------

QCoro::Task<> ControladorPlayer::abrir(QUrl enderecoPedido, bool aoVivo, qint64 momentoCliqueMicros,
                                       std::optional<Duracao> inicio) {
    QPointer<ControladorPlayer> self(this);
    Q_EMIT aberturaIniciada(momentoCliqueMicros, aoVivo);
    // Whatever an earlier open left waiting in the engine is not this stream.
    motor_->esquecerCarregamento();
    paragemPedida_ = false;
    estado_ = EstadoPlayer::aCarregar;
    aoVivo_ = aoVivo;
    faixasAudio_.clear();
    faixasLegenda_.clear();
    faixasVideo_.clear();
    info_.reset();
    posicao_ = duracao_ = buffer_ = Duracao{0};
    // Assumed to be an estimate until verificarDuracao finds otherwise. Raising the counter
    // discards a check still running for the previous stream.
    duracaoEstimada_ = true;
    ++geracaoDuracao_;
    publicar();

    // A list's "|Referer=…|User-Agent=…" goes with this load's requests, never
    // into the address the engine opens.
    const EnderecoStream separado = separarCabecalhos(enderecoPedido);
    const QUrl endereco = separado.endereco;
    cabecalhos_ = separado.cabecalhos;
    // Collects what must not show up in failure texts: secrets in the address and the values of
    // the list's headers. User-Agent is left out, as are values under three characters, which
    // would match inside ordinary words.
    segredos_ = segredosDoEndereco(endereco);
    for (const auto &[nome, valor] : std::as_const(cabecalhos_)) {
        if (nome.compare(QStringLiteral("User-Agent"), Qt::CaseInsensitive) != 0 && valor.size() >= 3) {
            segredos_.append(valor);
        }
    }
    motor_->definirSegredos(segredos_);

    // Marks this open as the current one. A later abrir or parar raises the counter, and
    // ultrapassado then tells this coroutine to give up.
    const quint64 geracao = ++geracaoPedido_;
    ++geracaoFim_;
    pedidoAtual_ = endereco;
    // The chosen audio and subtitle indexes point into the old playlist, so they are dropped along
    // with it.
    mestraHls_.reset();
    varianteAtual_.reset();
    indiceAudioHls_.reset();
    indiceLegendaHls_.reset();
    // The pointer is tested first: once the controller is gone, the other members must not be
    // read.
    auto ultrapassado = [&self, geracao, this] {
        return !self || geracao != geracaoPedido_ || !pedidoAtual_;
    };

    // A refused address ends the open with only its scheme in the message, not the address itself.
    if (!enderecoPermitido(endereco)) {
        publicarErro(TipoErroReproducao::enderecoRecusado, endereco.scheme());
        co_return;
    }
    // The first open can come before configurarMotor has finished. Another open may arrive during
    // this wait, so the check follows it.
    if (!configurado_->feita()) {
        co_await Conclusao::aguardar(configurado_);
        if (ultrapassado())
            co_return;
    }
    // Every request of this open goes out without waiting for the one before:
    // the engine applies them in the order they are made, and each wait for a
    // reply is a turn of the event loop, which a busy screen (a zap brings up
    // the controls) makes long. The master playlist is read meanwhile; only
    // the load itself waits for it.
    auto perfil = aplicarPerfilBuffer();
    const bool hls = eEnderecoHls(endereco);
    // Named first: GCC 12 destroys a conditional's temporary twice inside a co_await.
    const QString opcoesStream = hls ? QString() : texto(opcoesReligar);
    // Reconnection options are for direct streams only. An HLS open writes an empty value, which
    // also replaces what an earlier open had set.
    auto opcoes = definirPropriedade(texto(mpv::opcoesStreamLavf), opcoesStream);

    std::optional<double> inicioSegundos;
    // A starting point is ignored for live streams and when it is zero or negative.
    if (inicio && !aoVivo && inicio->count() > 0) {
        inicioSegundos = emSegundos(*inicio);
    }
    const QString chave = endereco.toString();
    // naoMestras_ holds addresses that gave no usable master playlist; opening one of them again
    // goes straight to the load.
    if (hls && !naoMestras_.contains(chave)) {
        // The load waits for the master playlist; the stream it replaces need not.
        motor_->largarAntesDeCarregar();
        // The load is decided and sent where the playlist is read, as soon as
        // it is read: this thread is often still building the player screen
        // then, and would only see the reply once the screen is up.
        auto lerMestra = obterMestraHls(endereco, decisaoCarga(endereco, inicioSegundos));
        const MestraLida lida = co_await std::move(lerMestra);
        if (ultrapassado())
            co_return;
        if (lida.mestra) {
            mestraHls_ = lida.mestra;
            // Chosen again here with the current height limit. lida.enviada tells abrirVariante
            // what the reading thread already loaded, so that the same stream is not loaded twice.
            auto abrirEscolhida = abrirVariante(escolherVariante(lida.mestra->variantes, alturaMaxima_),
                                                inicioSegundos, lida.enviada);
            co_await std::move(perfil);
            co_await std::move(opcoes);
            co_await std::move(abrirEscolhida);
            co_return;
        }
        naoMestras_.insert(chave);
        // The reading thread has already sent the plain address without external audio, which is
        // just what is wanted here, so only the signal remains to be sent. The texts are compared
        // fully encoded because that is the form decisaoCarga writes.
        if (lida.enviada && lida.enviada->endereco == endereco.toString(QUrl::FullyEncoded) &&
            !lida.enviada->audioExterno) {
            Q_EMIT carregamentoPedido();
            co_await std::move(perfil);
            co_await std::move(opcoes);
            co_return;
        }
    }
    // Clears an audio rendition left in the engine by an earlier HLS stream. It is requested
    // before the load, otherwise that audio could be attached to this stream.
    auto semAudio = definirAudioExterno(std::nullopt);
    auto carregar = carregarNoMotor(endereco, inicioSegundos);
    co_await std::move(perfil);
    co_await std::move(opcoes);
    co_await std::move(semAudio);
    co_await std::move(carregar);
}

// Checks the address again because it may come from a playlist and not from the caller of abrir.
QCoro::Task<> ControladorPlayer::carregarNoMotor(QUrl endereco, std::optional<double> inicio) {
    if (!enderecoPermitido(endereco)) {
        publicarErro(TipoErroReproducao::enderecoRecusado, endereco.scheme());
        co_return;
    }
    // This local hides the helper function texto for the rest of the method.
    const QString texto = endereco.toString(QUrl::FullyEncoded);
    Q_EMIT carregamentoPedido();
    co_await motor_->carregar(texto, inicio, cabecalhos_);
}

namespace {

// The master playlist of `endereco`, read on `rede`'s thread; none when it is not one.
QCoro::Task<std::optional<ListaMestraHls>> lerMestraHls(QPointer<QNetworkAccessManager> rede, QUrl endereco,
                                                         CabecalhosPedido cabecalhos) {
    // Redirects are followed wherever they lead on the web, https to http
    // included (the engine would follow them too), up to the usual limit; the
    // base for relative addresses is the address each one leads to. Once a hop
    // leaves the list's own origin, the headers that prove who we are stay
    // behind: a panel's cookie or token is no business of another server.
    QUrl atual = endereco;
    RespostaMestra resposta;
    // Counts the redirects already followed, so with a limit of 5 the fifth is followed and a
    // sixth ends the reading with no playlist.
    for (int saltos = 0;; ++saltos) {
        // The manager can be destroyed while a reply is awaited, so it is tested before each
        // request.
        if (!rede) {
            co_return std::nullopt;
        }
        auto pedido = pedirMestra(rede, atual, cabecalhos);
        resposta = co_await pedido;
        if (!resposta.destino) {
            break;
        }
        // A target may be relative: "/b/x.m3u8" is resolved against the address that sent it.
        const QUrl destino = atual.resolved(*resposta.destino);
        const QString esquema = destino.scheme().toLower();
        if (saltos >= limiteRedirecionamentosMestra || destino.host().isEmpty() ||
            (esquema != QStringLiteral("http") && esquema != QStringLiteral("https"))) {
            co_return std::nullopt;
        }
        // A port that is not written counts as -1, so moving from an implied to a written default
        // port is also treated as another origin. The headers are removed from the working copy
        // and do not return, even if a later hop leads back to the first server.
        if (destino.scheme().toLower() != atual.scheme().toLower() || destino.host() != atual.host() ||
            destino.port(-1) != atual.port(-1)) {
            cabecalhos.removeIf([](const auto &cabecalho) { return cabecalhoDeIdentidade(cabecalho.first); });
        }
        atual = destino;
    }
    // Also catches failed and oversized replies, which arrive with estado 0.
    if (resposta.estado != 200) {
        co_return std::nullopt;
    }
    auto mestra = lerListaMestraHls(QString::fromUtf8(resposta.corpo), atual);
    if (!mestra) {
        co_return std::nullopt;
    }
    // Addresses inside the playlist must pass the same test as an opened one. Filtering before the
    // choice means a refused variant is never picked, and the test for an empty list keeps
    // escolherVariante's precondition.
    auto proibido = [](const auto &item) { return !enderecoPermitido(item.endereco); };
    mestra->variantes.removeIf(proibido);
    mestra->audios.removeIf(proibido);
    mestra->legendas.removeIf(proibido);
    if (mestra->variantes.isEmpty()) {
        co_return std::nullopt;
    }
    co_return mestra;
}

} // namespace

// Prepares a function that chooses and sends the load from the reading thread. It is empty when
// the engine offers no direct sending, and abrir then does the load itself. Its copies are of this
// moment: if the height limit changes during the reading, abrirVariante sees that another variant
// was sent and loads the right one.
ControladorPlayer::DecisaoCarga ControladorPlayer::decisaoCarga(const QUrl &endereco, std::optional<double> inicio) {
    EnvioCarga envio = motor_->envioDireto();
    if (!envio) {
        return {};
    }
    // Values, not the controller: this runs on the reading's thread.
    return [envio = std::move(envio), endereco, inicio, altura = alturaMaxima_, cabecalhos = cabecalhos_,
            audio = indiceAudioHls_](const std::optional<ListaMestraHls> &mestra) -> std::optional<CargaDireta> {
        CargaDireta carga;
        carga.inicioSegundos = inicio;
        carga.cabecalhos = cabecalhos;
        if (mestra) {
            // The same selection functions as in abrir and abrirVariante, so with unchanged
            // settings both threads arrive at the same addresses.
            const VarianteHls variante = escolherVariante(mestra->variantes, altura);
            const QList<FaixaAlternativaHls> audios = audiosDoGrupo(*mestra, variante);
            if (const std::optional<int> i = indiceAudioInicial(audios, audio)) {
                carga.audioExterno = audios.at(*i).endereco.toString(QUrl::FullyEncoded);
            }
            carga.endereco = variante.endereco.toString(QUrl::FullyEncoded);
        } else {
            carga.endereco = endereco.toString(QUrl::FullyEncoded);
        }
        // Reports what was sent, or none when the engine did not take it, in which case the load
        // still has to be made by the controller.
        return envio(carga) ? std::optional<CargaDireta>(carga) : std::nullopt;
    };
}

// Posts the reading to the manager's thread and waits here for its result. The result object is
// written there before the completion is posted back, and read here only afterwards, so the two
// threads do not touch it at once.
QCoro::Task<ControladorPlayer::MestraLida>
ControladorPlayer::obterMestraHls(QUrl endereco, DecisaoCarga decidir) {
    struct Entrega {
        std::shared_ptr<Conclusao> pronta = std::make_shared<Conclusao>();
        MestraLida lida;
    };
    auto entrega = std::make_shared<Entrega>();
    const std::shared_ptr<Conclusao> pronta = entrega->pronta;
    // A second hold to be moved into the posted call; the first stays here for reading the result.
    auto paraLer = entrega;
    // Everything comes in as parameters and not as captures: a coroutine copies its parameters
    // into its own frame, while captures would die with the lambda object once the posted call
    // returns.
    auto ler = [](QPointer<QNetworkAccessManager> rede, QUrl endereco, CabecalhosPedido cabecalhos,
                  DecisaoCarga decidir, std::shared_ptr<Entrega> entrega) -> QCoro::Task<> {
        auto lida = lerMestraHls(rede, endereco, cabecalhos);
        entrega->lida.mestra = co_await std::move(lida);
        // Runs before the hand-over, so the load can go out while the interface thread is still
        // busy.
        if (decidir) {
            entrega->lida.enviada = decidir(entrega->lida.mestra);
        }
        // The last hold on what lives on the interface thread goes there.
        QObject *alvo = entrega->pronta.get();
        QMetaObject::invokeMethod(alvo, [entrega = std::move(entrega)] { entrega->pronta->concluir(); });
    };
    QPointer<QNetworkAccessManager> rede(rede_);
    // Passing the manager as context makes the call run on its thread. The lambda is mutable
    // because it moves its captures onward.
    QMetaObject::invokeMethod(rede_, [ler, rede, endereco, cabecalhos = cabecalhos_, decidir = std::move(decidir),
                                      entrega = std::move(paraLer)]() mutable {
        iniciarTarefa(ler(rede, endereco, cabecalhos, std::move(decidir), std::move(entrega)));
    });
    co_await Conclusao::aguardar(pronta);
    // Read after the hand-over: written on the reading's thread before it.
    co_return entrega->lida;
}

QCoro::Task<> ControladorPlayer::abrirVariante(VarianteHls variante, std::optional<double> inicio,
                                              std::optional<CargaDireta> enviada) {
    QPointer<ControladorPlayer> self(this);
    // Set first, because audiosDaVariante looks at the current variant.
    varianteAtual_ = variante;
    const auto audios = audiosDaVariante();
    const std::optional<int> indice = indiceAudioInicial(audios, indiceAudioHls_);
    // Stores the index actually used, default included, so a later change of variant starts from
    // the same audio choice.
    indiceAudioHls_ = indice;
    // Only the playlist's file name: the rest of a panel's address carries the account.
    qCInfo(zunaDiagnostico, "DiduZivo: variante HLS %s (%s linhas, %lld bit/s, limite %d)",
           qPrintable(variante.endereco.fileName()),
           qPrintable(variante.altura ? QString::number(*variante.altura) : QStringLiteral("?")),
           static_cast<long long>(variante.debito), alturaMaxima_);
    std::optional<QUrl> audioExterno;
    if (indice) {
        audioExterno = audios.at(*indice).endereco;
    }
    // Both the variant and the audio rendition must match what the reading thread sent. If the
    // limit changed from 1080 to 720 in between, the variant differs and a new load replaces the
    // one sent.
    const bool jaEnviada =
        enviada && enviada->endereco == variante.endereco.toString(QUrl::FullyEncoded) &&
        enviada->audioExterno == (audioExterno ? std::optional<QString>(audioExterno->toString(QUrl::FullyEncoded))
                                               : std::nullopt);
    if (jaEnviada) {
        Q_EMIT carregamentoPedido();
    } else {
        // The audio rendition and the load go out together, in that order.
        auto audio = definirAudioExterno(audioExterno);
        auto carregar = carregarNoMotor(variante.endereco, inicio);
        co_await std::move(audio);
        co_await std::move(carregar);
    }
    if (!self)
        co_return;
    // Selects the subtitle again when a change of quality loads another variant. abrir clears the
    // index, so a fresh open has nothing to restore.
    if (indiceLegendaHls_) {
        auto legenda = escolherLegenda(prefixoLegendaHls + QString::number(*indiceLegendaHls_));
        co_await std::move(legenda);
    }
}

// Replaces the engine's list of external audio files, leaving at most one in it. The clearing must
// come before the append, or a rendition from an earlier load would stay in the list. The list is
// meant for the next load, so callers request this first.
QCoro::Task<> ControladorPlayer::definirAudioExterno(std::optional<QUrl> uri) {
    // Both changes go out at once; the engine runs them in order.
    const QStringList limpar{texto(mpv::cmdMudarLista), texto("audio-files"), texto("clr"), QString()};
    auto limpo = comandoIgnorandoRecusa(limpar);
    if (!uri) {
        co_await std::move(limpo);
        co_return;
    }
    const QStringList juntar{texto(mpv::cmdMudarLista), texto("audio-files"), texto("append"),
                             uri->toString(QUrl::FullyEncoded)};
    auto junto = comandoIgnorandoRecusa(juntar);
    co_await std::move(limpo);
    co_await std::move(junto);
}

QCoro::Task<> ControladorPlayer::comandoIgnorandoRecusa(QStringList argumentos) {
    try {
        co_await motor_->comando(argumentos);
    } catch (const std::exception &) {
        // The load goes on without this change.
    }
}

// With a master playlist a better fitting variant is loaded; without one, the choice is among the
// stream's own video tracks.
QCoro::Task<> ControladorPlayer::reavaliarQualidade() {
    QPointer<ControladorPlayer> self(this);
    if (mestraHls_ && varianteAtual_) {
        const VarianteHls v = escolherVariante(mestraHls_->variantes, alturaMaxima_);
        // Doing nothing for the same variant is essential: aoReceberFaixas calls this on each
        // track report, and reloading would bring another report and so never end.
        if (!(v == *varianteAtual_)) {
            std::optional<double> inicio;
            // Recorded content resumes where it was; a live stream is loaded without a starting
            // point.
            if (!aoVivo_ && posicao_.count() != 0) {
                inicio = emSegundos(posicao_);
            }
            auto abrir = abrirVariante(v, inicio);
            co_await std::move(abrir);
        }
        co_return;
    }
    if (faixasVideo_.size() >= 2) {
        QList<FaixaVideo> ordenadas = faixasVideo_;
        std::sort(ordenadas.begin(), ordenadas.end(),
                  [](const FaixaVideo &a, const FaixaVideo &b) { return a.altura < b.altura; });
        // The same rule as for variants: with 480, 720 and 1080, a limit of 800 picks 720, a limit
        // of 360 falls back to 480, and 0 picks 1080.
        FaixaVideo escolhida = ordenadas.constLast();
        if (alturaMaxima_ > 0) {
            escolhida = ordenadas.constFirst();
            for (const auto &f : ordenadas) {
                if (f.altura <= alturaMaxima_) {
                    escolhida = f;
                }
            }
        }
        auto faixa = definirPropriedade(texto(mpv::faixaVideo), escolhida.id);
        co_await std::move(faixa);
    }
}

// ---- tracks and subtitles ------------------------------------------------------------------

QCoro::Task<> ControladorPlayer::escolherAudio(std::optional<QString> id) {
    if (mestraHls_ && varianteAtual_ && id && id->startsWith(prefixoAudioHls)) {
        const auto lista = audiosDaVariante();
        const auto n = indiceDeId(*id, prefixoAudioHls);
        // An index that cannot be read or lies outside the current group is ignored, and the audio
        // stays as it is.
        if (n && *n >= 0 && *n < lista.size()) {
            // Remembered so that abrirVariante keeps this audio when the quality changes.
            indiceAudioHls_ = *n;
            auto anexar = anexarFaixaExterna(QStringLiteral("audio"), lista.at(*n));
            co_await std::move(anexar);
        }
        co_return;
    }
    const QString nome = texto(mpv::faixaAudio);
    // No id hands the choice back to the engine, unlike for subtitles, where no id turns them off.
    const QString valor = id.value_or(QStringLiteral("auto"));
    co_await motor_->definirPropriedade(nome, valor);
}

QCoro::Task<> ControladorPlayer::escolherLegenda(std::optional<QString> id) {
    if (mestraHls_ && varianteAtual_ && id && id->startsWith(prefixoLegendaHls)) {
        const auto lista = legendasDaVariante();
        const auto n = indiceDeId(*id, prefixoLegendaHls);
        if (n && *n >= 0 && *n < lista.size()) {
            indiceLegendaHls_ = *n;
            auto anexar = anexarFaixaExterna(QStringLiteral("sub"), lista.at(*n));
            co_await std::move(anexar);
        }
        co_return;
    }
    if (!id) {
        // Forgotten as well as switched off; otherwise the next change of variant would bring the
        // subtitle back.
        indiceLegendaHls_.reset();
        const QString nome = texto(mpv::faixaLegenda);
        const QString desligada = QStringLiteral("no");
        co_await motor_->definirPropriedade(nome, desligada);
        co_return;
    }
    const QString nome = texto(mpv::faixaLegenda);
    co_await motor_->definirPropriedade(nome, *id);
}

QCoro::Task<> ControladorPlayer::anexarFaixaExterna(QString tipo, FaixaAlternativaHls faixa) {
    // Looks for the rendition among the tracks the engine already has and selects it there; it is
    // added only when not found, so choosing it repeatedly does not pile up copies.
    QPointer<ControladorPlayer> self(this);
    if (!enderecoPermitido(faixa.endereco)) {
        co_return;
    }
    const QString uri = faixa.endereco.toString(QUrl::FullyEncoded);
    bool ok = false;
    // Each read named: GCC 12 mishandles temporaries inside a co_await expression.
    auto lerContagem = lerPropriedade(texto(mpv::contagemFaixas));
    const std::optional<QString> textoContagem = co_await std::move(lerContagem);
    // Without a readable count ok stays false, the search is skipped and the track is added.
    const int contagem = textoContagem.value_or(QString()).toInt(&ok);
    if (!self)
        co_return;
    std::optional<QString> encontrada;
    for (int i = 0; ok && i < contagem && !encontrada; ++i) {
        const QString prefixo = QStringLiteral("track-list/%1/").arg(i);
        auto lerTipo = lerPropriedade(prefixo + texto(mpv::campoTipo));
        const std::optional<QString> t = co_await std::move(lerTipo);
        if (!self)
            co_return;
        if (t != tipo) {
            continue;
        }
        auto lerExterno = lerPropriedade(prefixo + texto(mpv::campoFicheiroExterno));
        const std::optional<QString> externo = co_await std::move(lerExterno);
        if (!self)
            co_return;
        // Compared in the fully encoded form, the same text that is given to the engine when a
        // track is added.
        if (externo == uri) {
            auto lerId = lerPropriedade(prefixo + texto(mpv::campoId));
            encontrada = co_await std::move(lerId);
            if (!self)
                co_return;
        }
    }
    const bool audio = tipo == QStringLiteral("audio");
    if (encontrada) {
        const QString nome = texto(audio ? mpv::faixaAudio : mpv::faixaLegenda);
        auto selecionar = definirPropriedade(nome, *encontrada);
        co_await std::move(selecionar);
        co_return;
    }
    try {
        // "select" makes the added track the current one. A refusal is swallowed below, and
        // playback goes on with the track it had.
        const QStringList argumentos{texto(audio ? mpv::cmdAdicionarAudio : mpv::cmdAdicionarLegenda), uri,
                                     texto("select"), faixa.nome.value_or(QString()),
                                     faixa.lingua.value_or(QString())};
        co_await motor_->comando(argumentos);
    } catch (const std::exception &) {
    }
}

QCoro::Task<> ControladorPlayer::aplicarEstiloLegendas(CorLegenda cor, FundoLegenda fundo, double posicao,
                                                       double tamanho) {
    QPointer<ControladorPlayer> self(this);
    const bool caixa = fundo != FundoLegenda::nenhum;
    // The highest byte is the opacity: 0x99 is 153 of 255, or 60 percent, and 0xFF is opaque.
    quint32 corFundo = 0x00000000;
    if (fundo == FundoLegenda::semitransparente) {
        corFundo = 0x99000000;
    } else if (fundo == FundoLegenda::preto) {
        corFundo = 0xFF000000;
    }
    // The position is turned round, so 0.1 becomes "90"; values above 1, possible once the
    // controls' height is added, are held at 1 and give "0". With a box, the border takes the
    // background's colour and the shadow is off.
    const QList<QPair<QString, QString>> escritas{
        {texto(mpv::legendaAssOverride), texto("scale")},
        {texto(mpv::legendaEscala), textoReal(std::clamp(tamanho, 0.3, 4.0))},
        {texto(mpv::legendaPosicao),
         QString::number(std::llround(100.0 - std::clamp(posicao, 0.0, 1.0) * 100.0))},
        {texto(mpv::legendaCor), textoCorArgb(cor == CorLegenda::amarela ? 0xFFFFE600 : 0xFFFFFFFF)},
        {texto(mpv::legendaEstiloBorda), caixa ? texto("background-box") : texto("outline-and-shadow")},
        {texto(mpv::legendaCorFundo), textoCorArgb(corFundo)},
        {texto(mpv::legendaCorBorda), caixa ? textoCorArgb(corFundo) : texto("#FF000000")},
        {texto(mpv::legendaTamanhoBorda), texto("3")},
        {texto(mpv::legendaSombra), caixa ? texto("0") : texto("1")},
    };
    // Written one after the other, with the controller tested after each, since the next write
    // needs it alive.
    for (const auto &[nome, valor] : escritas) {
        co_await definirPropriedade(nome, valor);
        if (!self)
            co_return;
    }
}

// Matches the height the engine reports against the playlist to tell which variant is playing. No
// result when the height cannot be read or no variant states it.
QCoro::Task<std::optional<VarianteHls>> ControladorPlayer::varianteDescodificada() {
    QPointer<ControladorPlayer> self(this);
    bool ok = false;
    auto lerAltura = lerPropriedade(texto(mpv::alturaDemux));
    const std::optional<QString> textoAltura = co_await std::move(lerAltura);
    const int altura = textoAltura.value_or(QString()).toInt(&ok);
    if (!self || !ok || !mestraHls_) {
        co_return std::nullopt;
    }
    // The current variant is tried first because several can share a height; otherwise the first
    // one listed with that height would win.
    if (varianteAtual_ && varianteAtual_->altura == altura) {
        co_return std::optional<VarianteHls>(*varianteAtual_);
    }
    for (const auto &v : mestraHls_->variantes) {
        if (v.altura == altura) {
            co_return std::optional<VarianteHls>(v);
        }
    }
    co_return std::nullopt;
}

// Labels the audio track marked predefinida, or the first one when none is marked. No label
// without a player or before any audio track is known.
std::optional<QString> rotuloFaixaAudioAtual(const ControladorPlayer *player, const QString &textoEstereo,
                                             const std::function<QString(const QString &)> &textoFaixa) {
    if (!player || player->faixasAudio().isEmpty()) {
        return std::nullopt;
    }
    const auto faixas = player->faixasAudio();
    const auto predefinida =
        std::find_if(faixas.cbegin(), faixas.cend(), [](const FaixaMedia &f) { return f.predefinida; });
    return rotuloFaixa(predefinida != faixas.cend() ? *predefinida : faixas.constFirst(), textoEstereo,
                       textoFaixa);
}

// Applies the saved settings in turn. The player can be destroyed during any step, so it is tested
// before the next one; a null player does nothing.
QCoro::Task<> aplicarDefinicoesReproducao(ControladorPlayer *player, DefinicoesReproducao definicoes,
                                          double alturaControlos) {
    QPointer<ControladorPlayer> vivo(player);
    if (!vivo) {
        co_return;
    }
    // The controls' height is added to the saved position, which raises the subtitles by that
    // much; aplicarEstiloLegendas clamps the sum.
    auto estilo = player->aplicarEstiloLegendas(definicoes.corLegenda, definicoes.fundoLegenda,
                                                definicoes.posicaoLegenda + alturaControlos,
                                                definicoes.tamanhoLegenda);
    co_await std::move(estilo);
    if (!vivo) {
        co_return;
    }
    auto altura = player->definirAlturaMaxima(alturaMaximaDe(definicoes.qualidade));
    co_await std::move(altura);
    if (!vivo) {
        co_return;
    }
    const QString perfil = nomePerfilBuffer(definicoes.perfilBuffer);
    auto definir = player->definirPerfilBuffer(perfil);
    co_await std::move(definir);
}

} // namespace zuna

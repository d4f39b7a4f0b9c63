#include "player/motor_mpv.h"
#include "player/mpv_dinamico.h"
#include "core/credenciais.h"
#include "core/numero_externo.h"
#include "platform/diagnostico.h"

#include "player/propriedades_mpv.h"

#include "core/tarefas.h"

#include <QCoroSignal>
#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>
#include <clocale>
#include <mpv/client.h>
#include <utility>
#include <vector>

namespace zuna {

// One pending asynchronous request: completed by its reply event.
class EsperaMpv : public QObject {
    Q_OBJECT
public:
    bool pronta = false;
    int erro = 0;
    // Ended because the engine went away, not by a reply.
    bool semMotor = false;
    std::optional<QString> valor;
Q_SIGNALS:
    void concluida();
};

namespace {

enum Observacao : quint64 {
    obsPosicao = 1,
    obsDuracao,
    obsCache,
    obsPausaCache,
    obsPausa,
    obsFim,
    obsFaixas,
    obsVideo,
    obsQuadrosPerdidos,
};

const mpv_node *campo(const mpv_node &mapa, const char *nome) {
    if (mapa.format != MPV_FORMAT_NODE_MAP || !mapa.u.list) {
        return nullptr;
    }
    for (int i = 0; i < mapa.u.list->num; ++i) {
        if (qstrcmp(mapa.u.list->keys[i], nome) == 0) {
            return &mapa.u.list->values[i];
        }
    }
    return nullptr;
}

std::optional<QString> campoTexto(const mpv_node &mapa, const char *nome) {
    const mpv_node *n = campo(mapa, nome);
    if (n && n->format == MPV_FORMAT_STRING && n->u.string) {
        return QString::fromUtf8(n->u.string);
    }
    return std::nullopt;
}

std::optional<qint64> campoInteiro(const mpv_node &mapa, const char *nome) {
    const mpv_node *n = campo(mapa, nome);
    if (n && n->format == MPV_FORMAT_INT64) {
        return n->u.int64;
    }
    if (n && n->format == MPV_FORMAT_DOUBLE) {
        return inteiroQueCabe<qint64>(n->u.double_);
    }
    return std::nullopt;
}

bool campoFlag(const mpv_node &mapa, const char *nome) {
    const mpv_node *n = campo(mapa, nome);
    return n && n->format == MPV_FORMAT_FLAG && n->u.flag;
}

std::optional<int> inteiroPositivo(std::optional<qint64> v) {
    if (v && *v > 0 && *v < (1 << 20)) {
        return static_cast<int>(*v);
    }
    return std::nullopt;
}

QList<FaixaMotor> lerFaixas(const mpv_node &lista) {
    QList<FaixaMotor> faixas;
    if (lista.format != MPV_FORMAT_NODE_ARRAY || !lista.u.list) {
        return faixas;
    }
    for (int i = 0; i < lista.u.list->num; ++i) {
        const mpv_node &f = lista.u.list->values[i];
        FaixaMotor faixa;
        faixa.tipo = campoTexto(f, "type").value_or(QString());
        const auto id = campoInteiro(f, "id");
        faixa.id = id ? QString::number(*id) : QString();
        faixa.titulo = campoTexto(f, "title");
        faixa.lingua = campoTexto(f, "lang");
        faixa.codec = campoTexto(f, "codec");
        faixa.canais = inteiroPositivo(campoInteiro(f, "demux-channel-count"));
        if (!faixa.canais) {
            faixa.canais = inteiroPositivo(campoInteiro(f, "audio-channels"));
        }
        faixa.predefinida = campoFlag(f, "default");
        faixa.altura = inteiroPositivo(campoInteiro(f, "demux-h"));
        faixa.ficheiroExterno = campoTexto(f, "external-filename");
        faixas.append(faixa);
    }
    return faixas;
}

ParametrosVideo lerParametros(const mpv_node &mapa) {
    ParametrosVideo p;
    if (mapa.format != MPV_FORMAT_NODE_MAP) {
        return p;
    }
    p.largura = inteiroPositivo(campoInteiro(mapa, "w"));
    p.altura = inteiroPositivo(campoInteiro(mapa, "h"));
    p.larguraVisivel = inteiroPositivo(campoInteiro(mapa, "dw"));
    p.alturaVisivel = inteiroPositivo(campoInteiro(mapa, "dh"));
    p.gama = campoTexto(mapa, "gamma").value_or(QString());
    return p;
}

void definirOpcao(mpv_handle *h, const char *nome, const char *valor) {
    const int r = mpv_set_option_string(h, nome, valor);
    if (r < 0) {
        qCInfo(zunaDiagnostico, "DiduZivo: mpv recusou a opção %s=%s: %s", nome, valor, mpv_error_string(r));
    }
}

// The system's certificate store as one file, for the TLS library under the
// engine; none found leaves that library to its own idea of the system store.
QByteArray ficheiroCertificadosSistema() {
    for (const char *caminho :
         {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt", "/etc/ssl/cert.pem"}) {
        if (QFileInfo(QString::fromLatin1(caminho)).isReadable()) {
            return QByteArray(caminho);
        }
    }
    return {};
}

// A per-load option value quoted by its length, so commas, quotes and "="
// inside it stay part of it.
QString valorOpcao(const QString &valor) {
    return QStringLiteral("%%1%").arg(valor.toUtf8().size()) + valor;
}

// The per-load options that send a list's headers with this load's requests.
QString opcoesCabecalhos(const CabecalhosPedido &cabecalhos) {
    QStringList opcoes;
    for (const auto &[nome, valor] : cabecalhos) {
        const QString n = nome.toLower();
        if (n == QStringLiteral("user-agent")) {
            opcoes.append(QLatin1String(mpv::agenteUtilizador) + QLatin1Char('=') + valorOpcao(valor));
        } else if (n == QStringLiteral("referer") || n == QStringLiteral("referrer")) {
            opcoes.append(QLatin1String(mpv::referenciador) + QLatin1Char('=') + valorOpcao(valor));
        } else {
            opcoes.append(QLatin1String(mpv::cabecalhosAcrescentar) + QLatin1Char('=') +
                          valorOpcao(nome + QStringLiteral(": ") + valor));
        }
    }
    return opcoes.join(QLatin1Char(','));
}

// Layers that read the stream's bytes: their failures are failures of the input
// (a dropped connection, a refused reconnect), not of a decoder.
bool prefixoDeEntrada(const char *prefixo) {
    return qstrcmp(prefixo, "ffmpeg") == 0 || qstrncmp(prefixo, "stream", 6) == 0;
}

} // namespace

MotorMpv::MotorMpv(Opcoes opcoes, QObject *parent) : MotorPlayer(parent), opcoes_(opcoes) {
    // libmpv reads and writes numbers with the C locale's decimal point.
    std::setlocale(LC_NUMERIC, "C");
    exigirMpv();
    mpv_handle *h = mpv_create();
    if (!h) {
        throw ErroMotor("não foi possível criar o libmpv");
    }
    handle_ = std::shared_ptr<mpv_handle>(h, [](mpv_handle *p) { mpv_terminate_destroy(p); });

    // Nothing from the user's mpv set-up, and nothing that runs outside code.
    definirOpcao(h, "config", "no");
    definirOpcao(h, "load-scripts", "no");
    definirOpcao(h, "ytdl", "no");
    definirOpcao(h, "input-default-bindings", "no");
    definirOpcao(h, "input-vo-keyboard", "no");
    definirOpcao(h, "osc", "no");
    definirOpcao(h, "load-stats-overlay", "no");
    definirOpcao(h, "load-osd-console", "no");
    definirOpcao(h, "load-auto-profiles", "no");
    definirOpcao(h, "sub-auto", "no");
    definirOpcao(h, "audio-file-auto", "no");
    definirOpcao(h, "cover-art-auto", "no");
    definirOpcao(h, "terminal", "no");

    definirOpcao(h, "title", "Zuna");
    definirOpcao(h, "idle", "yes");
    definirOpcao(h, "keep-open", "yes");
    definirOpcao(h, "cache", "yes");
    definirOpcao(h, "vo", opcoes.saida == Saida::render ? "libmpv" : "null");
    if (opcoes.audioNulo) {
        definirOpcao(h, "ao", "null");
    } else {
#ifdef Q_OS_LINUX
        // libmpv's own search, in its order, without the wrappers that
        // reach the same sound systems (SDL, OpenAL): they never find a device
        // the native outputs missed, and SDL's failure alone waits up to a
        // tenth of a second for its device watcher to stop, on every open of a
        // machine with no sound. Names this libmpv was built without are
        // passed over. Nothing is remembered: each open searches again, so a
        // device that comes later is found by the next one.
        definirOpcao(h, "ao", "pipewire,pulse,alsa,oss,jack,sndio");
#endif
    }
    definirOpcao(h, mpv::demuxerMaxBytes, "33554432");
    definirOpcao(h, mpv::demuxerMaxBackBytes, "33554432");
    // A stream that is left (a zap, a stop) is closed at once. A live HLS
    // reader waiting at the live edge never finishes a polite close, so the
    // default grace of 0.1 s was spent in full on every zap before the next
    // channel could even be asked for.
    definirOpcao(h, mpv::demuxerPrazoFecho, "0");
    definirOpcao(h, "sub-ass", "yes");
    definirOpcao(h, "sub-visibility", "yes");
    definirOpcao(h, "secondary-sub-visibility", "yes");

    // Stream addresses carry the panel account: an https stream opens only
    // through a certificate the system trusts, as the program's own requests do.
    definirOpcao(h, mpv::verificarTls, "yes");
    if (const QByteArray certificados = ficheiroCertificadosSistema(); !certificados.isEmpty()) {
        definirOpcao(h, mpv::certificadosTls, certificados.constData());
    }

    // The demuxer opens what playlists name (segments, keys, renditions):
    // network protocols only, never local files or inline data.
    {
        char chave[] = "protocol_whitelist";
        QByteArray valor = protocolosDemuxer().toLatin1();
        char *chaves[] = {chave};
        mpv_node valores[1];
        valores[0].format = MPV_FORMAT_STRING;
        valores[0].u.string = valor.data();
        mpv_node_list lista{1, valores, chaves};
        mpv_node no;
        no.format = MPV_FORMAT_NODE_MAP;
        no.u.list = &lista;
        const int r = mpv_set_option(h, mpv::opcoesDemuxerLavf, MPV_FORMAT_NODE, &no);
        if (r < 0) {
            qCInfo(zunaDiagnostico, "DiduZivo: mpv recusou %s: %s", mpv::opcoesDemuxerLavf,
                   mpv_error_string(r));
        }
    }

    const int r = mpv_initialize(h);
    if (r < 0) {
        throw ErroMotor(std::string("não foi possível iniciar o libmpv: ") + mpv_error_string(r));
    }
    mpv_request_log_messages(h, "warn");

    mpv_observe_property(h, obsPosicao, mpv::posicaoTempo, MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, obsDuracao, mpv::duracao, MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, obsCache, mpv::tempoCache, MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, obsPausaCache, mpv::pausaPorCache, MPV_FORMAT_FLAG);
    mpv_observe_property(h, obsPausa, mpv::pausa, MPV_FORMAT_FLAG);
    mpv_observe_property(h, obsFim, mpv::fimAlcancado, MPV_FORMAT_FLAG);
    mpv_observe_property(h, obsFaixas, mpv::listaFaixas, MPV_FORMAT_NODE);
    mpv_observe_property(h, obsVideo, mpv::parametrosVideo, MPV_FORMAT_NODE);
    mpv_observe_property(h, obsQuadrosPerdidos, mpv::quadrosPerdidos, MPV_FORMAT_INT64);

    ligacao_ = std::make_shared<LigacaoRender>();
    ligacao_->handle_ = handle_;
    ligacao_->motor_ = this;
    porta_->handle = handle_;

    mpv_set_wakeup_callback(
        h,
        [](void *dados) {
            auto *motor = static_cast<MotorMpv *>(dados);
            if (!motor->drenoPedido_.exchange(true)) {
                QMetaObject::invokeMethod(motor, &MotorMpv::drenar, Qt::QueuedConnection);
            }
        },
        this);
}

MotorMpv::~MotorMpv() {
    mpv_set_wakeup_callback(handle_.get(), nullptr, nullptr);
    {
        // A load decided elsewhere finds no engine to go to.
        const std::lock_guard<std::mutex> trinco(porta_->mutex);
        ++porta_->marca;
        porta_->handle.reset();
    }
    {
        // Notices already posted to this object are dropped with it.
        const std::lock_guard<std::mutex> trinco(ligacao_->mutex_);
        ligacao_->motor_ = nullptr;
        if (ligacao_->avisoFimMotor_) {
            std::exchange(ligacao_->avisoFimMotor_, {})();
        }
    }
    // Requests still waiting for a reply end as failed (a stop excepted: with
    // the engine gone nothing plays, which is all it asked). Their callers
    // resume on a later turn of the event loop (each wait is its own object,
    // kept by its caller), never inside this destructor, and find the engine gone.
    const auto esperas = std::exchange(esperas_, {});
    for (const std::shared_ptr<EsperaMpv> &espera : esperas) {
        espera->pronta = true;
        espera->semMotor = true;
        espera->erro = MPV_ERROR_GENERIC;
        Q_EMIT espera->concluida();
    }
    // A surface may keep the handle a little longer: nothing plays meanwhile.
    mpv_command_string(handle_.get(), "stop");
}

bool MotorMpv::aTocar() const {
    return ficheiroPronto_ && !pausa_ && !pausaCache_;
}

void MotorMpv::drenar() {
    drenoPedido_ = false;
    while (true) {
        mpv_event *evento = mpv_wait_event(handle_.get(), 0);
        if (!evento || evento->event_id == MPV_EVENT_NONE) {
            break;
        }
        tratarEvento(*evento);
    }
}

void MotorMpv::tratarEvento(const mpv_event &evento) {
    switch (evento.event_id) {
    case MPV_EVENT_SET_PROPERTY_REPLY:
    case MPV_EVENT_COMMAND_REPLY: concluirEspera(evento.reply_userdata, evento.error, std::nullopt); break;
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        std::optional<QString> valor;
        const auto *p = static_cast<const mpv_event_property *>(evento.data);
        if (evento.error >= 0 && p && p->format == MPV_FORMAT_STRING && p->data) {
            valor = QString::fromUtf8(*static_cast<char **>(p->data));
        }
        concluirEspera(evento.reply_userdata, evento.error, valor);
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *p = static_cast<const mpv_event_property *>(evento.data);
        if (!p) {
            break;
        }
        const bool temValor = p->format != MPV_FORMAT_NONE && p->data;
        switch (evento.reply_userdata) {
        case obsPosicao:
            if (temValor)
                Q_EMIT posicaoMudou(*static_cast<double *>(p->data));
            break;
        case obsDuracao:
            if (temValor)
                Q_EMIT duracaoMudou(*static_cast<double *>(p->data));
            break;
        case obsCache:
            if (temValor)
                Q_EMIT bufferMudou(*static_cast<double *>(p->data));
            break;
        case obsPausaCache: {
            const bool v = temValor && *static_cast<int *>(p->data);
            if (v != pausaCache_) {
                pausaCache_ = v;
                if (ficheiroPronto_) {
                    Q_EMIT aCarregarMudou(v);
                }
            }
            break;
        }
        case obsPausa: {
            const bool v = temValor && *static_cast<int *>(p->data);
            const bool mudou = v != pausa_;
            pausa_ = v;
            if (mudou && ficheiroPronto_) {
                Q_EMIT aReproduzirMudou(!v);
            }
            break;
        }
        case obsFim:
            if (temValor && *static_cast<int *>(p->data) && ficheiroPronto_) {
                Q_EMIT concluidoMudou(true);
            }
            break;
        case obsFaixas:
            Q_EMIT faixasMudaram(temValor ? lerFaixas(*static_cast<mpv_node *>(p->data))
                                          : QList<FaixaMotor>());
            break;
        case obsVideo:
            parametros_ = temValor ? lerParametros(*static_cast<mpv_node *>(p->data)) : ParametrosVideo{};
            if (temValor) {
                Q_EMIT parametrosVideoMudaram();
            }
            break;
        case obsQuadrosPerdidos:
            if (temValor && p->format == MPV_FORMAT_INT64) {
                Q_EMIT quadrosPerdidosMudou(*static_cast<int64_t *>(p->data));
            }
            break;
        default: break;
        }
        break;
    }
    case MPV_EVENT_START_FILE:
        if (const auto *inicio = static_cast<const mpv_event_start_file *>(evento.data)) {
            entradaAtual_ = inicio->playlist_entry_id;
        } else {
            entradaAtual_.reset();
        }
        ficheiroAberto_ = true;
        ficheiroPronto_ = false;
        marcarFicheiroEmCurso(true);
        ultimaFalha_.reset();
        falhaEntrada_.reset();
        Q_EMIT aCarregarMudou(true);
        Q_EMIT cargaIniciada();
        break;
    case MPV_EVENT_FILE_LOADED:
        Q_EMIT dadosLidos();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        // A frame of a file already left (queued before the stop or the next
        // load reached the engine) must not make it look ready again.
        if (entradaDeixada_ && entradaAtual_ == entradaDeixada_) {
            break;
        }
        // The first frame after a load or a seek is ready.
        if (!ficheiroPronto_) {
            ficheiroPronto_ = true;
            Q_EMIT primeiroQuadroPronto();
            // Whoever heard of it may have left the file already (a stop, the next load).
            if (!ficheiroPronto_) {
                break;
            }
            Q_EMIT aCarregarMudou(false);
            Q_EMIT aReproduzirMudou(!pausa_);
        } else if (!pausaCache_) {
            Q_EMIT aCarregarMudou(false);
        }
        break;
    case MPV_EVENT_END_FILE: {
        const auto *fim = static_cast<const mpv_event_end_file *>(evento.data);
        const bool estavaPronto = ficheiroPronto_;
        ficheiroPronto_ = false;
        ficheiroAberto_ = false;
        marcarFicheiroEmCurso(false);
        if (!fim) {
            Q_EMIT ficheiroTerminou();
            break;
        }
        if (fim->playlist_entry_id == entradaAtual_) {
            entradaAtual_.reset();
        }
        if (entradaDeixada_ && fim->playlist_entry_id == *entradaDeixada_) {
            // The end of a file left on purpose is neither its failure nor its end.
            entradaDeixada_.reset();
        } else if (fim->reason == MPV_END_FILE_REASON_ERROR) {
            // The end's code says little ("loading failed"); the line that
            // reported the failure says what failed.
            QString texto = QString::fromUtf8(mpv_error_string(fim->error));
            if (ultimaFalha_) {
                texto += QStringLiteral(": ") + *ultimaFalha_;
            }
            Q_EMIT erroOcorreu(texto);
        } else if (fim->reason == MPV_END_FILE_REASON_EOF && estavaPronto) {
            Q_EMIT concluidoMudou(true);
        }
        Q_EMIT ficheiroTerminou();
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *m = static_cast<const mpv_event_log_message *>(evento.data);
        if (m) {
            registarLinha(m->prefix, m->level, m->text);
        }
        break;
    }
    default: break;
    }
}

void MotorMpv::registarLinha(const char *prefixo, const char *nivel, const char *texto) {
    // mpv quotes stream addresses, and servers' own texts reach its lines: both
    // may carry the panel account.
    const QString limpo = limparCredenciais(QString::fromUtf8(texto).trimmed(), segredos_);
    qCInfo(zunaDiagnostico, "DiduZivo: mpv [%s] %s: %s", prefixo, nivel, qPrintable(limpo));
    if (qstrcmp(nivel, "error") != 0 && qstrcmp(nivel, "fatal") != 0) {
        return;
    }
    ultimaFalha_ = limpo;
    if (prefixoDeEntrada(prefixo)) {
        falhaEntrada_ = limpo;
    }
}

std::shared_ptr<EsperaMpv> MotorMpv::novaEspera(quint64 &id) {
    id = proximoId_++;
    auto espera = std::make_shared<EsperaMpv>();
    esperas_.insert(id, espera);
    return espera;
}

void MotorMpv::concluirEspera(quint64 id, int erro, std::optional<QString> valor) {
    const auto espera = esperas_.take(id);
    if (!espera) {
        return;
    }
    espera->pronta = true;
    espera->erro = erro;
    espera->valor = std::move(valor);
    Q_EMIT espera->concluida();
}

QCoro::Task<> MotorMpv::aguardarEspera(std::shared_ptr<EsperaMpv> espera) {
    if (!espera->pronta) {
        co_await qCoro(espera.get(), &EsperaMpv::concluida);
    }
}

QCoro::Task<> MotorMpv::definirPropriedade(const QString &nome, const QString &valor) {
    quint64 id = 0;
    auto espera = novaEspera(id);
    const QByteArray n = nome.toUtf8();
    QByteArray v = valor.toUtf8();
    char *dados = v.data();
    const int r = mpv_set_property_async(handle_.get(), id, n.constData(), MPV_FORMAT_STRING, &dados);
    if (r < 0) {
        esperas_.remove(id);
        throw ErroMotor(
            QStringLiteral("%1: %2").arg(nome, QString::fromUtf8(mpv_error_string(r))).toStdString());
    }
    co_await aguardarEspera(espera);
    if (espera->erro < 0) {
        throw ErroMotor(QStringLiteral("%1: %2")
                            .arg(nome, QString::fromUtf8(mpv_error_string(espera->erro)))
                            .toStdString());
    }
}

QCoro::Task<std::optional<QString>> MotorMpv::lerPropriedade(const QString &nome) {
    quint64 id = 0;
    auto espera = novaEspera(id);
    const QByteArray n = nome.toUtf8();
    const int r = mpv_get_property_async(handle_.get(), id, n.constData(), MPV_FORMAT_STRING);
    if (r < 0) {
        esperas_.remove(id);
        co_return std::nullopt;
    }
    co_await aguardarEspera(espera);
    if (espera->erro < 0 || !espera->valor || espera->valor->isEmpty()) {
        co_return std::nullopt;
    }
    co_return std::optional<QString>(*espera->valor);
}

QCoro::Task<> MotorMpv::comando(const QStringList &argumentos) {
    quint64 id = 0;
    auto espera = novaEspera(id);
    std::vector<QByteArray> textos;
    textos.reserve(static_cast<size_t>(argumentos.size()));
    std::vector<const char *> args;
    for (const QString &a : argumentos) {
        textos.push_back(a.toUtf8());
        args.push_back(textos.back().constData());
    }
    args.push_back(nullptr);
    const int r = mpv_command_async(handle_.get(), id, args.data());
    if (r < 0) {
        esperas_.remove(id);
        throw ErroMotor(QStringLiteral("%1: %2")
                            .arg(argumentos.value(0), QString::fromUtf8(mpv_error_string(r)))
                            .toStdString());
    }
    const bool paragem = argumentos.value(0) == QLatin1String(mpv::cmdParar);
    if (paragem || argumentos.value(0) == QLatin1String(mpv::cmdCarregar)) {
        deixarFicheiro();
    }
    co_await aguardarEspera(espera);
    if (espera->semMotor && paragem) {
        co_return;
    }
    if (espera->erro < 0) {
        throw ErroMotor(QStringLiteral("%1: %2")
                            .arg(argumentos.value(0), QString::fromUtf8(mpv_error_string(espera->erro)))
                            .toStdString());
    }
}

namespace {

// The `loadfile` command of a load.
QStringList argumentosCarga(const QString &endereco, std::optional<double> inicioSegundos,
                            const CabecalhosPedido &cabecalhos) {
    QStringList opcoes;
    if (inicioSegundos) {
        opcoes.append(QStringLiteral("start=%1").arg(QString::number(*inicioSegundos, 'f', 3)));
    }
    if (!cabecalhos.isEmpty()) {
        opcoes.append(opcoesCabecalhos(cabecalhos));
    }
    QStringList args{QString::fromLatin1(mpv::cmdCarregar), endereco, QStringLiteral("replace")};
    if (!opcoes.isEmpty()) {
        args.append(opcoes.join(QLatin1Char(',')));
    }
    return args;
}

// Sends `argumentos` without a reply anyone waits for; false when refused at once.
bool enviarSemResposta(mpv_handle *h, const QStringList &argumentos) {
    std::vector<QByteArray> textos;
    std::vector<const char *> args;
    textos.reserve(static_cast<size_t>(argumentos.size()));
    for (const QString &a : argumentos) {
        textos.push_back(a.toUtf8());
        args.push_back(textos.back().constData());
    }
    args.push_back(nullptr);
    return mpv_command_async(h, 0, args.data()) >= 0;
}

} // namespace

QCoro::Task<> MotorMpv::carregar(const QString &endereco, std::optional<double> inicioSegundos,
                                 const CabecalhosPedido &cabecalhos) {
    if (!enderecoPermitido(QUrl(endereco))) {
        throw ErroMotor("endereço recusado: " + QUrl(endereco).scheme().toStdString());
    }
    // A load sent from elsewhere for an earlier open must not follow this one.
    invalidarEnvios();
    const QStringList args = argumentosCarga(endereco, inicioSegundos, cabecalhos);
    if (opcoes_.saida == Saida::render && !contextoRender_) {
        // libmpv refuses a load while no render context exists: it waits for the surface.
        carregamentoPendente_ = args;
        co_return;
    }
    carregamentoPendente_.reset();
    co_await comando(args);
}

void MotorMpv::esquecerCarregamento() {
    carregamentoPendente_.reset();
    invalidarEnvios();
}

void MotorMpv::invalidarEnvios() {
    const std::lock_guard<std::mutex> trinco(porta_->mutex);
    ++porta_->marca;
}

EnvioCarga MotorMpv::envioDireto() {
    quint64 marca = 0;
    {
        const std::lock_guard<std::mutex> trinco(porta_->mutex);
        marca = ++porta_->marca;
    }
    const std::shared_ptr<LigacaoRender> ligacao = opcoes_.saida == Saida::render ? ligacao_ : nullptr;
    return [porta = porta_, ligacao, marca](const CargaDireta &carga) {
        if (!enderecoPermitido(QUrl(carga.endereco)) ||
            (carga.audioExterno && !enderecoPermitido(QUrl(*carga.audioExterno)))) {
            return false;
        }
        // Under the lock, so a stop or another open on the interface thread
        // comes wholly before this load (which then goes nowhere) or after it.
        const std::lock_guard<std::mutex> trinco(porta->mutex);
        if (porta->marca != marca || !porta->handle || (ligacao && !ligacao->comContexto())) {
            return false;
        }
        mpv_handle *h = porta->handle.get();
        const QString mudar = QString::fromLatin1(mpv::cmdMudarLista);
        const QString lista = QStringLiteral("audio-files");
        // As `ControladorPlayer::definirAudioExterno` does: a refusal leaves the load to go on without it.
        enviarSemResposta(h, {mudar, lista, QStringLiteral("clr"), QString()});
        if (carga.audioExterno) {
            enviarSemResposta(h, {mudar, lista, QStringLiteral("append"), *carga.audioExterno});
        }
        return enviarSemResposta(h, argumentosCarga(carga.endereco, carga.inicioSegundos, carga.cabecalhos));
    };
}

void MotorMpv::largarAntesDeCarregar() {
    // Closing a live HLS stream waits for its reader to notice, which sleeps
    // up to 0.1 s between looks; begun now, it runs while the next load is
    // being prepared instead of after it is sent. The reply needs no one.
    if (!ficheiroAberto_) {
        return;
    }
    deixarFicheiro();
    ficheiroAberto_ = false;
    const char *args[] = {mpv::cmdParar, nullptr};
    mpv_command_async(handle_.get(), 0, args);
}

void MotorMpv::deixarFicheiro() {
    if (ficheiroAberto_ && entradaAtual_) {
        entradaDeixada_ = entradaAtual_;
    }
    // Its pause, cache and end flags no longer say anything of what plays.
    ficheiroPronto_ = false;
    marcarFicheiroEmCurso(false);
}

void MotorMpv::marcarFicheiroEmCurso(bool emCurso) {
    if (!ligacao_) {
        return;
    }
    const bool antes = ligacao_->ficheiroEmCurso_.exchange(emCurso);
    if (emCurso && !antes) {
        // A surface that held the engine's frames back draws them from now
        // on: the frame it covered may be the last to come for a while (a
        // still picture, a slow stream), so it is asked to draw again.
        ligacao_->avisarFrameNovo();
    }
}

void LigacaoRender::definirContextoRender(bool existe) {
    const std::lock_guard<std::mutex> trinco(mutex_);
    contextoExiste_ = existe;
    if (MotorMpv *motor = motor_) {
        QMetaObject::invokeMethod(
            motor, [motor, existe] { motor->aplicarContextoRender(existe); }, Qt::QueuedConnection);
    }
}

void LigacaoRender::avisarFrameNovo() {
    const std::lock_guard<std::mutex> trinco(mutex_);
    ++avisos_;
    if (avisoRender_ && !pedidoRender_.exchange(true)) {
        avisoRender_();
    }
    if (motor_) {
        QMetaObject::invokeMethod(motor_, &MotorMpv::frameDisponivel, Qt::QueuedConnection);
    }
}

void LigacaoRender::definirAvisoRender(std::function<void()> aviso) {
    const std::lock_guard<std::mutex> trinco(mutex_);
    avisoRender_ = std::move(aviso);
}

void LigacaoRender::definirAvisoFimMotor(std::function<void()> aviso) {
    const std::lock_guard<std::mutex> trinco(mutex_);
    avisoFimMotor_ = std::move(aviso);
}

void LigacaoRender::avisarFrameDesenhado(const void *superficie) {
    const std::lock_guard<std::mutex> trinco(mutex_);
    if (MotorMpv *motor = motor_) {
        QMetaObject::invokeMethod(
            motor, [motor, superficie] { Q_EMIT motor->frameDesenhado(superficie); }, Qt::QueuedConnection);
    }
}

void MotorMpv::aplicarContextoRender(bool existe) {
    contextoRender_ = existe;
    Q_EMIT contextoRenderMudou(existe);
    if (existe && carregamentoPendente_) {
        const QStringList args = *carregamentoPendente_;
        carregamentoPendente_.reset();
        QPointer<MotorMpv> self(this);
        auto tarefa = [](QPointer<MotorMpv> motor, QStringList a) -> QCoro::Task<> {
            try {
                if (motor) {
                    co_await motor->comando(a);
                }
            } catch (const std::exception &e) {
                if (motor) {
                    Q_EMIT motor->erroOcorreu(QString::fromUtf8(e.what()));
                }
            }
        };
        iniciarTarefa(tarefa(self, args));
    }
}

} // namespace zuna

#include "motor_mpv.moc"

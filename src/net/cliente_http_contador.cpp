/*
 * Sends HTTP requests as coroutines on Qt's network stack and counts the bytes and time of their
 * activity. `iniciar` checks and starts a request for both entry points: `enviar` gathers the
 * whole body, or passes it on in pieces, under deadlines and a size cap, while `abrir` returns a
 * `FluxoHttp` once the headers are in. A client's state is shared with its requests and streams,
 * so `fechar` can abort them. A second list, one per thread, lets the end of the application abort
 * the thread's requests.
 */
#include "net/cliente_http_contador.h"
#include "net/resposta_rede.h"

#include "core/relogio.h"
#include "net/gzip_limitado.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace zuna {

namespace {
std::atomic<qint64> g_bytes{0};
// -1 stands for no activity yet and makes `ultimaAtividade` return nothing.
std::atomic<qint64> g_ultimaMs{-1};
// Null selects the system clock.
std::atomic<const Relogio *> g_relogio{nullptr};
std::atomic<int> g_emCurso{0};

// Counts one request for as long as its coroutine runs.
struct ContagemPedido {
    ContagemPedido() { ++g_emCurso; }
    ~ContagemPedido() { --g_emCurso; }
    ContagemPedido(const ContagemPedido &) = delete;
    ContagemPedido &operator=(const ContagemPedido &) = delete;
};

// The replies of this thread's requests, for the end of the application.
struct PedidosDaThread {
    // Once set it stays set: `iniciar` then refuses new requests on this thread.
    bool encerrados = false;
    // Guarded pointers, as the replies are owned elsewhere and may be destroyed while listed.
    QList<QPointer<QNetworkReply>> respostas;
};

PedidosDaThread &pedidosDaThread() {
    static thread_local PedidosDaThread pedidos;
    return pedidos;
}

const char *textoEncerrados = "a aplicação está a fechar";
} // namespace

int pedidosHttpEmCurso() {
    return g_emCurso.load();
}

void acompanharResposta(QNetworkReply *resposta) {
    PedidosDaThread &p = pedidosDaThread();
    // Dropping ended replies at each new one keeps the list about as long as the requests in
    // flight.
    p.respostas.removeIf([](const QPointer<QNetworkReply> &r) { return r.isNull() || r->isFinished(); });
    p.respostas.append(QPointer<QNetworkReply>(resposta));
    // Covers a reply created after the thread's requests were ended.
    if (p.encerrados) {
        resposta->abort();
    }
}

void encerrarPedidosDaThread() {
    PedidosDaThread &p = pedidosDaThread();
    // Raised before the aborts, so a request started from an abort handler finds it set. The list
    // is also emptied first: such a handler may append to it while the loop walks the old one.
    p.encerrados = true;
    // The handlers of an aborted reply may start another: it fails at once.
    const auto respostas = std::exchange(p.respostas, {});
    for (const QPointer<QNetworkReply> &r : respostas) {
        if (!r.isNull() && r->isRunning()) {
            r->abort();
        }
    }
}

bool pedidosDaThreadEncerrados() {
    return pedidosDaThread().encerrados;
}

bool erroDeTransporte(QNetworkReply::NetworkError erro) {
    const int codigo = static_cast<int>(erro);
    // Codes 1 to 99 are Qt's network-layer errors. Content errors lie higher, such as 203 for a
    // 404, and do not count: the server did answer.
    return (codigo >= 1 && codigo <= 99) || erro == QNetworkReply::ProtocolUnknownError ||
           erro == QNetworkReply::ProtocolFailure;
}

// Zero bytes is a valid call: it only renews the time of the last activity.
void registarAtividade(qint64 bytes) {
    // Relaxed order is enough, as the total and the time are independent values and nothing else
    // is published through them.
    g_bytes.fetch_add(bytes, std::memory_order_relaxed);
    const Relogio *relogio = g_relogio.load(std::memory_order_relaxed);
    g_ultimaMs.store((relogio != nullptr ? *relogio : Relogio::sistema()).agoraMs(),
                     std::memory_order_relaxed);
}

qint64 bytesDescarregados() {
    return g_bytes.load(std::memory_order_relaxed);
}

std::optional<QDateTime> ultimaAtividade() {
    const qint64 ms = g_ultimaMs.load(std::memory_order_relaxed);
    if (ms < 0) {
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

// Returns the previous clock so the caller can put it back. Only the pointer is kept, so the clock
// must live as long as it is set.
const Relogio *definirRelogioAtividade(const Relogio *relogio) {
    return g_relogio.exchange(relogio);
}

namespace {
std::vector<QPointer<QObject>> &apagarNoFim() {
    // An object destroyed earlier leaves a null here, and deleting null does nothing.
    static std::vector<QPointer<QObject>> lista;
    return lista;
}
} // namespace

void apagarAntesDoFimDaApp(QObject *objeto) {
    auto &lista = apagarNoFim();
    // An empty list means no routine is pending, so only the first object registers one. The list
    // has no lock; `novoGestorDaThread` adds to it only from the application's thread.
    if (lista.empty()) {
        // Post routines run first thing in the application's destructor.
        qAddPostRoutine([] {
            auto objetos = std::exchange(apagarNoFim(), {});
            // Last registered, first deleted, so an object may rely on those registered before it.
            for (auto it = objetos.rbegin(); it != objetos.rend(); ++it) {
                delete it->data();
            }
        });
    }
    lista.emplace_back(objeto);
}

QNetworkAccessManager *novoGestorDaThread() {
    auto *novo = new QNetworkAccessManager();
    QThread *thread = QThread::currentThread();
    auto *app = QCoreApplication::instance();
    // On the application's thread the manager goes before the application's own teardown; on
    // another thread it is deleted when that thread finishes.
    if (app != nullptr && thread == app->thread()) {
        novo->setParent(app);
        apagarAntesDoFimDaApp(novo);
    } else {
        QObject::connect(thread, &QThread::finished, novo, &QObject::deleteLater);
    }
    return novo;
}

QNetworkAccessManager *gestorRedeDaThread() {
    // If the manager has been destroyed, the guarded pointer reads null and the next call makes a
    // new one.
    static thread_local QPointer<QNetworkAccessManager> gestor;
    if (gestor.isNull()) {
        gestor = novoGestorDaThread();
    }
    return gestor.data();
}

// The first header with the name wins, whatever its case. A missing header and an empty one both
// read as empty.
QByteArray RespostaHttp::cabecalho(const QByteArray &nome) const {
    for (const auto &[chave, valor] : cabecalhos) {
        if (chave.compare(nome, Qt::CaseInsensitive) == 0) {
            return valor;
        }
    }
    return {};
}

// The base class is initialised first, so it copies `texto` before the member takes it by move.
FalhaHttp::FalhaHttp(Tipo tipo, QString texto)
    : std::runtime_error(texto.toStdString()), tipo_(tipo), texto_(std::move(texto)) {
}

namespace {

// The most a declared Content-Length reserves ahead when the request sets no
// size cap: the header is the server's word, and memory is only taken for
// bytes that arrive.
constexpr qint64 reservaSemLimite = 64LL * 1024 * 1024;

// Room for the whole body as the server declares it, so the bytes are read
// straight into their final place instead of being copied again at each growth.
// Never beyond the request's cap, and never for a compressed body (whose
// declared length is not the length read).
void reservarCorpoDeclarado(QByteArray &corpo, const QNetworkReply &r, qint64 limite) {
    if (!corpo.isEmpty()) {
        return;
    }
    const QByteArray codificacao = r.rawHeader("Content-Encoding").trimmed().toLower();
    if (!codificacao.isEmpty() && codificacao != "identity") {
        return;
    }
    bool valido = false;
    const qint64 declarado = r.rawHeader("Content-Length").trimmed().toLongLong(&valido);
    if (!valido || declarado <= 0) {
        return;
    }
    // With a cap of 10,000 and 50,000 declared, 10,000 is reserved; with no cap and 200 MiB
    // declared, 64 MiB. A negative `limite` means no cap.
    const qint64 teto = limite >= 0 ? limite : reservaSemLimite;
    corpo.reserve(static_cast<qsizetype>(std::min(declarado, teto)));
}

// Reads what the reply holds straight onto the end of `corpo`. Returns the
// bytes read, or -1 (nothing read) when they would take the body past `limite`.
qint64 lerParaCorpo(QByteArray &corpo, QNetworkReply &r, qint64 limite) {
    const qint64 disponivel = r.bytesAvailable();
    if (disponivel <= 0) {
        return 0;
    }
    const qsizetype antes = corpo.size();
    // With 80 bytes held and a cap of 100, 20 more are taken, but 30 are refused and stay in the
    // reply.
    if (limite >= 0 && antes + disponivel > limite) {
        return -1;
    }
    if (corpo.capacity() < antes + disponivel) {
        // Doubling keeps a body of unknown length from being copied at every read.
        corpo.reserve(std::max<qsizetype>(antes + disponivel, corpo.capacity() * 2));
    }
    // Grown for the read, then cut back to what arrived; a failed read leaves the body as it was
    // and counts as 0 bytes.
    corpo.resize(antes + disponivel);
    const qint64 lidos = r.read(corpo.data() + antes, disponivel);
    corpo.resize(antes + std::max<qint64>(lidos, 0));
    return std::max<qint64>(lidos, 0);
}

} // namespace

// Shared by the client, its running requests and its open streams, so it outlives the client while
// one of them needs it.
struct ClienteHttpContador::Estado {
    bool fechado = false;
    QList<QPointer<QNetworkReply>> emCurso;
};

ClienteHttpContador::ClienteHttpContador(QNetworkAccessManager *interno, AgenteUtilizador agente)
    : interno_(interno), agente_(agente), estado_(std::make_shared<Estado>()) {
}

// A text of its own goes before `agente_`; when it is empty, the predefined agent applies.
ClienteHttpContador::ClienteHttpContador(QByteArray agente, QNetworkAccessManager *interno)
    : interno_(interno), agente_(AgenteUtilizador::predefinido), agenteProprio_(std::move(agente)),
      estado_(std::make_shared<Estado>()) {
}

ClienteHttpContador::~ClienteHttpContador() = default;

bool ClienteHttpContador::fechado() const {
    return estado_->fechado;
}

void ClienteHttpContador::fechar() {
    // Set before the aborts, so a request woken by one of them can tell that the client was
    // closed.
    estado_->fechado = true;
    // A copy, because a request that ends on abort removes itself from the original list.
    const auto emCurso = estado_->emCurso;
    for (const QPointer<QNetworkReply> &r : emCurso) {
        if (!r.isNull() && r->isRunning()) {
            r->abort();
        }
    }
}

namespace {

bool temCabecalho(const CabecalhosHttp &cabecalhos, const QByteArray &nome) {
    return std::any_of(cabecalhos.cbegin(), cabecalhos.cend(),
                       [&nome](const auto &c) { return c.first.compare(nome, Qt::CaseInsensitive) == 0; });
}

// Whether the reply's body is gzip (the only coding such a request takes).
bool corpoGzip(const QNetworkReply &r) {
    const QByteArray codificacao = r.rawHeader("Content-Encoding").trimmed().toLower();
    return codificacao == "gzip" || codificacao == "x-gzip";
}

// A body inflated as it arrives, under the request's cap on the inflated size.
struct InflacaoCorpo {
    // Null while the body is not gzip; `enviar` then reads it plain.
    std::unique_ptr<InflacaoGzip> inflacao;
    // The stream is damaged: the transfer failed.
    bool danificado = false;

    // What the reply holds, read and inflated onto `corpo`. Returns the raw
    // bytes read, or -1 when the inflated body passed the cap (or the stream
    // is damaged, then `danificado`).
    qint64 ler(QByteArray &corpo, QNetworkReply &r) {
        // The whole buffer is taken at once. The result is in raw bytes, for the activity count,
        // while the cap applies to the inflated size.
        const QByteArray bruto = r.readAll();
        try {
            inflacao->alimentar(bruto.constData(), bruto.size(), corpo);
        } catch (const ErroGzipLimite &) {
            // Leaves `danificado` false, which is how the caller tells an oversized body from a
            // broken one.
            return -1;
        } catch (const ErroGzip &) {
            danificado = true;
            return -1;
        }
        return bruto.size();
    }
};

} // namespace

// Shared start of `enviar` and `abrir`. The refusals come first, so a request that throws here has
// sent nothing and is in no list.
QNetworkReply *ClienteHttpContador::iniciar(const PedidoHttp &pedido) {
    const QString esquema = pedido.url.scheme().toLower();
    if (esquema != QLatin1String("http") && esquema != QLatin1String("https")) {
        throw FalhaHttp(FalhaHttp::Tipo::rede, QString::fromUtf8("endereço que não é http nem https"));
    }
    if (pedido.redirecoes == Redirecoes::qualquerHttp && !pedido.cabecalhos.isEmpty()) {
        // The stack would carry them to whichever server the redirects reach.
        throw FalhaHttp(FalhaHttp::Tipo::rede, QString::fromUtf8("cabeçalhos num pedido que segue qualquer servidor"));
    }
    if (pedidosDaThreadEncerrados()) {
        throw FalhaHttp(FalhaHttp::Tipo::rede, QString::fromUtf8(textoEncerrados));
    }
    // A null `interno_` falls back to the thread's own manager.
    QNetworkAccessManager *gestor = interno_.isNull() ? gestorRedeDaThread() : interno_.data();

    QNetworkRequest pedidoQt(pedido.url);
    for (const auto &[nome, valor] : pedido.cabecalhos) {
        pedidoQt.setRawHeader(nome, valor);
    }
    // An Accept-Encoding set by the caller is left as it is.
    if (pedido.inflarAqui && !temCabecalho(pedido.cabecalhos, "Accept-Encoding")) {
        // Named here, the network stack leaves the body as it comes.
        pedidoQt.setRawHeader("Accept-Encoding", "gzip");
    }
    if (!agenteProprio_.isEmpty()) {
        pedidoQt.setRawHeader("User-Agent", agenteProprio_);
    } else if (agente_ == AgenteUtilizador::nenhum) {
        // The stack fills in its own agent when the header is empty; a lone
        // space reaches the server as an empty field value.
        pedidoQt.setRawHeader("User-Agent", " ");
    }
    // `NoLessSafe` follows to other servers but not from https to http. `UserVerified` holds each
    // redirect until `redirectAllowed` is emitted, which the handler below does.
    switch (pedido.redirecoes) {
    case Redirecoes::mesmaOrigem:
        pedidoQt.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        break;
    case Redirecoes::qualquerServidor:
        pedidoQt.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        break;
    case Redirecoes::qualquerHttp:
        pedidoQt.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        break;
    }

    // A GET goes out without `pedido.corpo`.
    QNetworkReply *nova = pedido.metodo == "GET"
                              ? gestor->get(pedidoQt)
                              : gestor->sendCustomRequest(pedidoQt, pedido.metodo, pedido.corpo);
    if (pedido.redirecoes == Redirecoes::qualquerHttp) {
        // Each hop is checked: http and https go on, another scheme aborts the reply.
        QObject::connect(nova, &QNetworkReply::redirected, nova, [nova](const QUrl &destino) {
            const QString esquema = destino.scheme().toLower();
            if (esquema == QLatin1String("http") || esquema == QLatin1String("https")) {
                Q_EMIT nova->redirectAllowed();
            } else {
                nova->abort();
            }
        });
    }
    // The stack holds at most this much unread, so a slow reader slows the transfer instead of
    // filling memory.
    nova->setReadBufferSize(pedido.bufferLeitura > 0 ? pedido.bufferLeitura : tamanhoBufferLeitura);
    acompanharResposta(nova);
    return nova;
}

namespace {

// The opening, reply and body deadlines of one exchange, each armed when the
// stretch before it ends. `aoEsgotar` gets the deadline that passed.
class PrazosFases {
public:
    PrazosFases(QNetworkReply *r, const PedidoHttp &pedido, QObject *contexto,
                std::function<void(std::chrono::milliseconds)> aoEsgotar)
        : abrir_(pedido.prazoAbrir), resposta_(pedido.prazoResposta), corpo_(pedido.prazoCorpo) {
        // The handlers below capture `this`, so the object must stay where it was built while
        // `contexto` and the reply can still signal.
        for (QTimer *t : {&tAbrir_, &tResposta_, &tCorpo_}) {
            t->setSingleShot(true);
        }
        QObject::connect(&tAbrir_, &QTimer::timeout, contexto, [aoEsgotar, this] { aoEsgotar(abrir_); });
        QObject::connect(&tResposta_, &QTimer::timeout, contexto,
                         [aoEsgotar, this] { aoEsgotar(resposta_); });
        QObject::connect(&tCorpo_, &QTimer::timeout, contexto, [aoEsgotar, this] { aoEsgotar(corpo_); });
        QObject::connect(r, &QNetworkReply::requestSent, contexto, [this] {
            // Phase 0 is opening, 1 waiting for the reply, 2 the body. A repeated signal, as after
            // a redirect, finds the phase moved on and does not rearm the timer.
            if (fase_ == 0) {
                fase_ = 1;
                tAbrir_.stop();
                armar(tResposta_, resposta_);
            }
        });
        QObject::connect(r, &QNetworkReply::metaDataChanged, contexto, [this] {
            // Also accepts phase 0, for headers that come without `requestSent` having been seen.
            if (fase_ < 2) {
                fase_ = 2;
                tAbrir_.stop();
                tResposta_.stop();
                armar(tCorpo_, corpo_);
            }
        });
        armar(tAbrir_, abrir_);
    }
    void parar() {
        tAbrir_.stop();
        tResposta_.stop();
        tCorpo_.stop();
    }

private:
    static void armar(QTimer &t, std::chrono::milliseconds prazo) {
        // Zero or less means no deadline for that stretch.
        if (prazo.count() > 0) {
            t.start(prazo);
        }
    }
    std::chrono::milliseconds abrir_, resposta_, corpo_;
    QTimer tAbrir_, tResposta_, tCorpo_;
    int fase_ = 0;
};

QString textoEsgotado(std::chrono::milliseconds prazo) {
    return QString::fromUtf8("sem resposta em %1 ms").arg(prazo.count());
}

// The request's secrets, plus a user name and password from its address, go to `limparCredenciais`
// with Qt's error text. Empty ones are not added to the list.
FalhaHttp falhaTransporte(QNetworkReply &r, const PedidoHttp &pedido) {
    QStringList segredos = pedido.segredos;
    if (!pedido.url.userName().isEmpty()) {
        segredos << pedido.url.userName();
    }
    if (!pedido.url.password().isEmpty()) {
        segredos << pedido.url.password();
    }
    return FalhaHttp(FalhaHttp::Tipo::rede, limparCredenciais(r.errorString(), segredos));
}

} // namespace

// Handlers on the reply's signals fill local variables while the coroutine waits for the end; then
// the outcome is decided in a fixed order: own aborts first, then transport errors, then the
// completeness of the body. The request is taken by value because handlers use it until the end.
QCoro::Task<RespostaHttp> ClienteHttpContador::enviar(PedidoHttp pedido) {
    const ContagemPedido contagem;
    // Held locally because the client may be destroyed during the wait: after it, `estado` is used
    // and not `estado_`.
    const std::shared_ptr<Estado> estado = estado_;
    if (estado->fechado) {
        throw FalhaHttp(FalhaHttp::Tipo::rede, QString::fromUtf8("cliente HTTP fechado"));
    }
    RespostaRede resposta = possuirResposta(iniciar(pedido));
    const bool contar = pedido.contarAtividade;
    estado->emCurso.append(QPointer<QNetworkReply>(resposta.get()));

    QByteArray corpo;
    // Body bytes received so far, also those already handed to a tomada.
    qint64 recebidos = 0;
    bool tomado = false;
    bool esgotado = false;
    bool excessivo = false;
    InflacaoCorpo inflacao;
    // Receiver of the connections below. Declared after the reply, it is destroyed before it, so a
    // signal sent while the reply is torn down reaches no handler.
    QObject contexto;
    QNetworkReply *r = resposta.get();
    const qint64 limite = pedido.limiteCorpo;
    const TomadaCorpo &tomada = pedido.tomada;
    QObject::connect(
        r, &QNetworkReply::metaDataChanged, &contexto,
        [&corpo, &inflacao, &recebidos, &tomado, &tomada, r, contar, limite, aqui = pedido.inflarAqui] {
            // The arrival of headers counts as activity, with no bytes.
            if (contar) {
                registarAtividade(0);
            }
            // Once body bytes have come, the decoding and the taker are settled; later headers
            // change neither.
            if (recebidos > 0 || !corpo.isEmpty()) {
                return;
            }
            // The headers of the reply whose body comes (after any redirect) say how it is coded.
            if (aqui) {
                inflacao.inflacao = corpoGzip(*r)
                                        ? std::make_unique<InflacaoGzip>(
                                              limite >= 0 ? limite : std::numeric_limits<qint64>::max())
                                        : nullptr;
            }
            // Asked again at each arrival of headers before the body, so the last answer stands.
            // It is not asked without an HTTP status.
            if (tomada.tomar) {
                const QVariant estadoHttp = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                CabecalhosHttp cabecalhos;
                for (const auto &par : r->rawHeaderPairs()) {
                    cabecalhos.append(par);
                }
                tomado = estadoHttp.isValid() && tomada.tomar(estadoHttp.toInt(), cabecalhos);
            }
            // A body handed on in pieces needs no room for its full length.
            if (!tomado) {
                reservarCorpoDeclarado(corpo, *r, limite);
            }
        });
    // The body's bytes onto `corpo`, inflated when they are gzip, and on to the
    // tomada when it takes them; -1: past the cap.
    auto ler = [&corpo, &inflacao, &recebidos, &tomado, &tomada, r, limite]() -> qint64 {
        qint64 lidos = 0;
        if (inflacao.inflacao) {
            lidos = inflacao.ler(corpo, *r);
        } else {
            // Bytes already handed over count against the cap as well.
            const qint64 jaTomados = recebidos - corpo.size();
            lidos = lerParaCorpo(corpo, *r, limite >= 0 ? limite - jaTomados : limite);
        }
        if (lidos < 0) {
            return lidos;
        }
        if (tomado) {
            recebidos += corpo.size();
            if (!corpo.isEmpty()) {
                // The view is valid only during the call, as the buffer is emptied right after it.
                tomada.pedaco(QByteArrayView(corpo));
            }
            // Emptied, not freed: the next piece reuses the room.
            corpo.resize(0);
        } else {
            recebidos = corpo.size();
        }
        return lidos;
    };
    QObject::connect(r, &QIODevice::readyRead, &contexto, [&excessivo, &inflacao, &ler, r, contar] {
        // The abort below may bring further signals; after a verdict nothing more is read.
        if (excessivo || inflacao.danificado) {
            return;
        }
        // Taken before the read, so bytes that lead to a refusal are counted as activity too.
        const qint64 disponiveis = r->bytesAvailable();
        const qint64 lidos = ler();
        if (contar && lidos != 0) {
            registarAtividade(lidos < 0 ? disponiveis : lidos);
        }
        if (lidos < 0) {
            // Damage also returns -1 but has its own error, so the two verdicts exclude each
            // other.
            excessivo = !inflacao.danificado;
            r->abort();
        }
    });
    QTimer prazo;
    // This deadline runs over the whole exchange, beside those of each phase; zero or less turns
    // it off.
    if (pedido.prazo.count() > 0) {
        prazo.setSingleShot(true);
        QObject::connect(&prazo, &QTimer::timeout, &contexto, [&esgotado, r] {
            esgotado = true;
            r->abort();
        });
        prazo.start(pedido.prazo);
    }
    // Starts as the overall deadline, so only the phase timers need to write it; the error text
    // then names the one that passed.
    std::chrono::milliseconds prazoEsgotado = pedido.prazo;
    PrazosFases fases(r, pedido, &contexto, [&esgotado, &prazoEsgotado, r](std::chrono::milliseconds p) {
        esgotado = true;
        prazoEsgotado = p;
        r->abort();
    });

    // A reply that has already ended is not waited for.
    if (r->isRunning()) {
        co_await qCoro(r).waitForFinished();
    }
    // From here on a late timer must not turn a finished reply into a timeout.
    prazo.stop();
    fases.parar();
    estado->emCurso.removeIf([r](const QPointer<QNetworkReply> &p) { return p.isNull() || p.data() == r; });
    // Bytes still buffered at the end are read here; without them the length check below would
    // take a whole body for a cut one.
    if (!excessivo && !inflacao.danificado && !esgotado && r->bytesAvailable() > 0) {
        const qint64 resto = r->bytesAvailable();
        const qint64 lidos = ler();
        if (contar) {
            registarAtividade(lidos < 0 ? resto : lidos);
        }
        excessivo = lidos < 0 && !inflacao.danificado;
    }

    // These three come before Qt's error is looked at: each was followed by an abort or a failed
    // read, and a cancelled reply would otherwise be reported as a plain network failure.
    if (esgotado) {
        throw FalhaHttp(FalhaHttp::Tipo::tempoEsgotado, textoEsgotado(prazoEsgotado));
    }
    if (inflacao.danificado) {
        throw FalhaHttp(FalhaHttp::Tipo::rede, QString::fromUtf8("corpo gzip danificado"));
    }
    if (excessivo) {
        throw FalhaHttp(FalhaHttp::Tipo::corpoExcessivo,
                        QString::fromUtf8("resposta maior que %1 bytes").arg(pedido.limiteCorpo));
    }
    const QVariant estadoHttp = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError erro = r->error();
    // The cancel error is required as well, so a reply that completed before the client closed is
    // still returned.
    if (estado->fechado && erro == QNetworkReply::OperationCanceledError) {
        throw FalhaHttp(FalhaHttp::Tipo::rede, QString::fromUtf8("cliente HTTP fechado"));
    }
    if (pedidosDaThreadEncerrados() && erro == QNetworkReply::OperationCanceledError) {
        throw FalhaHttp(FalhaHttp::Tipo::rede, QString::fromUtf8(textoEncerrados));
    }
    // A 404 passes: it has a status and its error is not one of transport, so the caller gets it
    // as a normal reply.
    if (!estadoHttp.isValid() || erroDeTransporte(erro) || erro == QNetworkReply::OperationCanceledError) {
        throw falhaTransporte(*r, pedido);
    }

    // A gzip stream that stops inside a member was cut short in transfer.
    if (inflacao.inflacao) {
        try {
            inflacao.inflacao->concluir();
        } catch (const ErroGzip &) {
            throw FalhaHttp(FalhaHttp::Tipo::rede, QString::fromUtf8("corpo gzip incompleto"));
        }
    }
    // A connection cut inside the body sometimes ends the reply without an
    // error: a body shorter than its declared length is a failed transfer, not
    // a reply. (Compressed bodies are declared at their compressed length.)
    const QByteArray declarado = r->rawHeader("Content-Length");
    const QByteArray codificacao = r->rawHeader("Content-Encoding").trimmed().toLower();
    bool tamanhoValido = false;
    const qint64 tamanho = declarado.trimmed().toLongLong(&tamanhoValido);
    // HEAD declares a length but brings no body. With 1000 declared and 600 received the text ends
    // in "(600 de 1000 bytes)"; more than declared is not refused.
    if (tamanhoValido && (codificacao.isEmpty() || codificacao == "identity") && pedido.metodo != "HEAD" &&
        recebidos < tamanho) {
        throw FalhaHttp(FalhaHttp::Tipo::rede,
                        QString::fromUtf8("ligação fechada a meio do corpo (%1 de %2 bytes)")
                            .arg(recebidos)
                            .arg(tamanho));
    }

    RespostaHttp saida;
    saida.estado = estadoHttp.toInt();
    saida.frase = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    saida.corpo = std::move(corpo);
    // The total received, after inflation; when the body was handed over in pieces, `corpo` is
    // empty and only this tells its size.
    saida.tamanhoCorpo = recebidos;
    saida.corpoTomado = tomado;
    for (const auto &par : r->rawHeaderPairs()) {
        saida.cabecalhos.append(par);
    }
    // The address that answered, after any redirects.
    saida.url = r->url();
    co_return saida;
}

// Waits only for the headers and leaves the body to the reader of the stream. The request's
// overall deadline, size cap and taker are not used here.
QCoro::Task<std::unique_ptr<FluxoHttp>> ClienteHttpContador::abrir(PedidoHttp pedido) {
    const ContagemPedido contagem;
    const std::shared_ptr<Estado> estado = estado_;
    if (estado->fechado) {
        throw FalhaHttp(FalhaHttp::Tipo::rede, QString::fromUtf8("cliente HTTP fechado"));
    }
    // The reader sets its own pace, so only the opening and reply deadlines remain.
    pedido.prazoCorpo = std::chrono::milliseconds(0);
    pedido.inflarAqui = false;
    RespostaRede resposta = possuirResposta(iniciar(pedido));
    QNetworkReply *r = resposta.get();
    estado->emCurso.append(QPointer<QNetworkReply>(r));

    bool esgotado = false;
    std::chrono::milliseconds prazoEsgotado{0};
    QObject contexto;
    PrazosFases fases(r, pedido, &contexto, [&esgotado, &prazoEsgotado, r](std::chrono::milliseconds p) {
        esgotado = true;
        prazoEsgotado = p;
        r->abort();
    });
    // Wakes the coroutine once the headers are in or the reply has ended
    // without them, on a later turn of the event loop.
    QTimer aviso;
    aviso.setSingleShot(true);
    aviso.setInterval(0);
    bool cabecalhos = false;
    QObject::connect(r, &QNetworkReply::metaDataChanged, &contexto, [&aviso, &cabecalhos, r] {
        const QVariant estadoHttp = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!estadoHttp.isValid()) {
            return;
        }
        // The headers of a redirect on its way are not the reply's: the stack
        // follows it (or refuses it, and the reply ends).
        const int e = estadoHttp.toInt();
        const bool redirecao =
            (e == 301 || e == 302 || e == 303 || e == 307 || e == 308) && r->hasRawHeader("Location");
        if (!redirecao) {
            cabecalhos = true;
            aviso.start();
        }
    });
    QObject::connect(r, &QNetworkReply::finished, &contexto, [&aviso] { aviso.start(); });
    // Skips the wait when the reply has already ended or its headers are in.
    if (r->isRunning() && !cabecalhos) {
        co_await qCoro(&aviso, &QTimer::timeout);
    }
    fases.parar();
    contexto.disconnect();
    // The reply lives on inside the stream, while the locals these handlers write end with this
    // coroutine, so the connections are cut here.
    QObject::disconnect(r, nullptr, &contexto, nullptr);

    // Used on the failure paths only. On success the reply stays listed, so `fechar` can abort the
    // open stream, until `FluxoHttp` is destroyed.
    auto remover = [&estado, r] {
        estado->emCurso.removeIf([r](const QPointer<QNetworkReply> &p) { return p.isNull() || p.data() == r; });
    };
    if (esgotado) {
        remover();
        throw FalhaHttp(FalhaHttp::Tipo::tempoEsgotado, textoEsgotado(prazoEsgotado));
    }
    const QVariant estadoHttp = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Unlike in `enviar`, being closed is enough: a closed client hands out no stream, even when
    // the headers arrived.
    if (estado->fechado) {
        remover();
        throw FalhaHttp(FalhaHttp::Tipo::rede, QString::fromUtf8("cliente HTTP fechado"));
    }
    // A reply that has already ended with a content error, such as a 404 with a short body, still
    // becomes a stream.
    if (!estadoHttp.isValid() || (!r->isRunning() && (erroDeTransporte(r->error()) ||
                                                      r->error() == QNetworkReply::OperationCanceledError))) {
        remover();
        throw falhaTransporte(*r, pedido);
    }
    co_return std::make_unique<FluxoHttp>(std::move(resposta), estado);
}

FluxoHttp::FluxoHttp(RespostaRede resposta, std::shared_ptr<ClienteHttpContador::Estado> estado)
    : resposta_(std::move(resposta)), estado_(std::move(estado)) {
}

// Runs before the members are destroyed, so the reply's pointer can still be compared with the
// list.
FluxoHttp::~FluxoHttp() {
    QNetworkReply *r = resposta_.get();
    estado_->emCurso.removeIf([r](const QPointer<QNetworkReply> &p) { return p.isNull() || p.data() == r; });
}

int FluxoHttp::estado() const {
    // 0 when the reply no longer exists.
    return resposta_ ? resposta_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

QByteArray FluxoHttp::cabecalho(const QByteArray &nome) const {
    return resposta_ ? resposta_->rawHeader(nome) : QByteArray();
}

// Nothing for a compressed body, whose declared length is not the number of bytes read from the
// stream.
std::optional<qint64> FluxoHttp::comprimento() const {
    const QByteArray codificacao = cabecalho("Content-Encoding").trimmed().toLower();
    if (!codificacao.isEmpty() && codificacao != "identity") {
        return std::nullopt;
    }
    bool valido = false;
    const qint64 n = cabecalho("Content-Length").trimmed().toLongLong(&valido);
    if (!valido) {
        return std::nullopt;
    }
    return n;
}

// Nothing also while the reply is still running, so an empty result does not mean that the body is
// complete. HTTP refusals such as a 404 are not failures here; `estado` tells them.
std::optional<FalhaHttp> FluxoHttp::falha() const {
    QNetworkReply *r = resposta_.get();
    if (r == nullptr) {
        return FalhaHttp(FalhaHttp::Tipo::rede, QString::fromUtf8("resposta perdida"));
    }
    const QNetworkReply::NetworkError erro = r->error();
    if (erro == QNetworkReply::NoError) {
        return std::nullopt;
    }
    if (estado_->fechado && erro == QNetworkReply::OperationCanceledError) {
        return FalhaHttp(FalhaHttp::Tipo::rede, QString::fromUtf8("cliente HTTP fechado"));
    }
    if (erroDeTransporte(erro) || erro == QNetworkReply::OperationCanceledError) {
        return FalhaHttp(FalhaHttp::Tipo::rede, limparCredenciais(r->errorString(), {}));
    }
    return std::nullopt;
}

} // namespace zuna

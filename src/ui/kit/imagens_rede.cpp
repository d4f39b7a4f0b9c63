/*
 * Downloads, checks, decodes and caches network pictures, and probes for the network's return. A
 * request enters through `obterImagemDeRede`, which tries the cache, then the table of downloads
 * under way, and only then starts `carregarImagemDeRede`, whose body is decoded on a worker. QML
 * pictures and pictures fetched ahead take that same path. The cache, the table and the counter
 * have no lock, so they must be used from the interface thread; the QML provider moves there
 * before it touches them. The monitor keeps its own state and drives its probes from a timer that
 * exists only while pictures wait.
 */
#include "ui/kit/imagens_rede.h"

#include "core/credenciais.h"
#include "core/desfecho.h"
#include "core/tarefas.h"
#include "platform/configuracao.h"
#include "net/cliente_http_contador.h"
#include "net/trabalhador.h"

#include <QBuffer>
#include <algorithm>
#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QHostInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

namespace zuna {

namespace {
// A picture body larger than this is refused before it is read whole.
constexpr qint64 maximoCorpoImagem = 24LL * 1024 * 1024;

// One download shared by equal requests. `imagem` is set before `fim` is concluded, and each
// waiter holds a shared pointer, so the entry outlives its removal from the table.
struct CargaEmCurso {
    std::shared_ptr<Desfecho> fim = std::make_shared<Desfecho>();
    QImage imagem;
};

// Keyed by address, width and attempt; the time limit is not part of the key, so a request that
// joins runs under the limit of the one that started the download.
QHash<ImagemDeRede, std::shared_ptr<CargaEmCurso>> &cargasEmCurso() {
    static QHash<ImagemDeRede, std::shared_ptr<CargaEmCurso>> cargas;
    return cargas;
}

int emCarga = 0;

// Counts one call of `obterImagemDeRede` for as long as it runs.
struct ContagemCarga {
    ContagemCarga() { ++emCarga; }
    ~ContagemCarga() { --emCarga; }
    // A copy would decrement the counter on destruction without ever having incremented it.
    ContagemCarga(const ContagemCarga &) = delete;
    ContagemCarga &operator=(const ContagemCarga &) = delete;
};

// Runs on a worker thread, so it touches only its arguments and locals. Every refusal is thrown,
// and a returned picture is never null.
QImage descodificar(const QByteArray &dados, std::optional<int> largura) {
    QBuffer buffer;
    buffer.setData(dados);
    buffer.open(QIODevice::ReadOnly);
    // The format is told by the content alone (never by the address or the
    // server's word), then only that format's reader may read it.
    const QByteArray formato = QImageReader::imageFormat(&buffer);
    if (!formatoImagemRedePermitido(formato)) {
        throw std::runtime_error("formato de imagem recusado: " +
                                 (formato.isEmpty() ? std::string("desconhecido") : formato.toStdString()));
    }
    QImageReader leitor(&buffer, formato);
    leitor.setAutoDetectImageFormat(false);
    // Applies the orientation stored in the picture's metadata when reading; the size checked
    // below is the stored one, before that turn.
    leitor.setAutoTransform(true);
    // The size the header claims decides before any pixel is decoded.
    const QSize natural = leitor.size();
    if (!natural.isValid()) {
        throw std::runtime_error("imagem ilegível: sem tamanho no cabeçalho");
    }
    if (!tamanhoImagemRedeAceite(natural)) {
        throw ImagemGrandeDemais(natural);
    }
    // Decoded at the width it will be shown at, never wider than it is.
    if (largura && *largura > 0 && natural.isValid() && natural.width() > *largura) {
        // 4000×3000 asked at 500 wide gives 3000 * 500 / 4000 = 375 high. The floor of 1 is for
        // very flat pictures: 5000×2 at 100 wide gives 0.04, which would round to 0.
        const int altura = std::max(1, qRound(double(natural.height()) * *largura / natural.width()));
        leitor.setScaledSize(QSize(*largura, altura));
    }
    QImage imagem = leitor.read();
    // A valid header does not promise valid pixels: a truncated or damaged body only shows up
    // here.
    if (imagem.isNull()) {
        throw std::runtime_error("imagem ilegível: " + leitor.errorString().toStdString());
    }
    return imagem;
}

// What a QML `Image` waits on: the picture, or why there is none. The engine
// keeps it until `finished` is sent, also after cancelling it.
class RespostaImagemRede : public QQuickImageResponse {
public:
    QQuickTextureFactory *textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(imagem_);
    }
    QString errorString() const override { return erro_; }

    // Both fields must be set before `finished`, because the engine reads them in answer to it and
    // may then dispose of the response; nothing may touch the object after the signal. An empty
    // `erro` means success.
    void concluir(QImage imagem, QString erro) {
        imagem_ = std::move(imagem);
        erro_ = std::move(erro);
        Q_EMIT finished();
    }

private:
    QImage imagem_;
    QString erro_;
};

// Catches every exception so that `concluir` is reached on each path; otherwise the engine would
// wait for `finished` without end.
QCoro::Task<> responderImagem(RespostaImagemRede *resposta, ImagemDeRede fonte) {
    QImage imagem;
    QString erro;
    try {
        auto carga = obterImagemDeRede(std::move(fonte));
        imagem = co_await carga;
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    } catch (...) {
        erro = QStringLiteral("imagem indisponível");
    }
    // The engine tells failure by the error text, so a null picture that came without an exception
    // needs a text too.
    if (imagem.isNull() && erro.isEmpty()) {
        erro = QStringLiteral("imagem indisponível");
    }
    resposta->concluir(std::move(imagem), std::move(erro));
}

class ProvedorImagensRede : public QQuickAsyncImageProvider {
public:
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &tamanhoPedido) override {
        auto *resposta = new RespostaImagemRede;
        // Undoes the encoding made by `enderecoImagemRedeQml`; the two must use the same options.
        const QString url = QString::fromUtf8(QByteArray::fromBase64(
            id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        std::optional<int> largura;
        // Without a requested width the picture is decoded at full size. The requested height is
        // ignored, since the height follows in proportion.
        if (tamanhoPedido.width() > 0) {
            largura = tamanhoPedido.width();
        }
        // Downloads and the cache live on the interface thread; the engine asks
        // from its reader thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [resposta, fonte = ImagemDeRede{url, std::chrono::milliseconds(6000), largura, 0}] {
                iniciarTarefa(responderImagem(resposta, fonte));
            },
            Qt::QueuedConnection);
        return resposta;
    }
};

constexpr auto nomeProvedor = "rede";
} // namespace

// Both bounds are inclusive and both must hold: 8000×5000 is exactly 40,000,000 pixels and passes,
// while 16384×2442 keeps within the side limit but has 40,009,728 pixels and is refused.
bool tamanhoImagemRedeAceite(const QSize &tamanho) {
    return tamanho.width() > 0 && tamanho.height() > 0 && tamanho.width() <= maximoLadoImagemRede &&
           tamanho.height() <= maximoLadoImagemRede &&
           qint64(tamanho.width()) * tamanho.height() <= maximoPixeisImagemRede;
}

ImagemGrandeDemais::ImagemGrandeDemais(QSize tamanho)
    : std::runtime_error(QStringLiteral("imagem grande demais (%1×%2)")
                             .arg(tamanho.width())
                             .arg(tamanho.height())
                             .toStdString()),
      tamanho_(tamanho) {
}

// An empty name, which is what an unrecognised body yields, matches nothing and is refused.
bool formatoImagemRedePermitido(const QByteArray &formato) {
    const QByteArray f = formato.toLower();
    return f == "jpeg" || f == "jpg" || f == "png" || f == "webp";
}

QString enderecoImagemRedeQml(const QString &url) {
    if (url.isEmpty()) {
        return QString();
    }
    return QStringLiteral("image://%1/").arg(QLatin1String(nomeProvedor)) +
           QString::fromLatin1(
               url.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The engine takes ownership of the provider. The check makes a second call for the same engine
// harmless.
void registarImagensRede(QQmlEngine &motor) {
    if (!motor.imageProvider(QLatin1String(nomeProvedor))) {
        motor.addImageProvider(QLatin1String(nomeProvedor), new ProvedorImagensRede);
    }
}

QString ImagemDeRede::texto() const {
    return QStringLiteral("ImagemDeRede(\"%1\", larguraCache: %2, tentativa: %3)")
        .arg(url, larguraCache ? QString::number(*larguraCache) : QStringLiteral("null"))
        .arg(tentativa);
}

// Must use no field that `operator==` ignores: hashing the time limit would give equal keys
// different hashes, and cache hits and shared downloads would be missed.
size_t qHash(const ImagemDeRede &fonte, size_t semente) {
    return qHashMulti(semente, fonte.url, fonte.larguraCache.value_or(-1), fonte.tentativa);
}

// `utf8_` holds the bytes `what()` points to for the exception's whole life. It is built from
// `mensagem_`, so it must stay declared after it.
ImagemIndisponivel::ImagemIndisponivel(int estado, const QString &url)
    : mensagem_(QStringLiteral("Imagem indisponível (%1): %2").arg(estado).arg(limparCredenciais(url))),
      utf8_(mensagem_.toUtf8()) {
}

// --- cache ------------------------------------------------------------------------------

CacheImagens &CacheImagens::processo() {
    static CacheImagens cache;
    return cache;
}

// Lowering a limit evicts at once, without waiting for the next insertion.
void CacheImagens::definirLimites(qint64 maximoBytes, int maximoImagens) {
    maximoBytes_ = maximoBytes;
    maximoImagens_ = maximoImagens;
    aparar();
}

std::optional<QImage> CacheImagens::obter(const ImagemDeRede &fonte) {
    auto it = entradas_.find(fonte);
    if (it == entradas_.end()) {
        return std::nullopt;
    }
    // Moves the list node to the back without copying it, so the iterator kept in the entry stays
    // valid.
    ordem_.splice(ordem_.end(), ordem_, it->posicao);
    return it->imagem;
}

void CacheImagens::guardar(const ImagemDeRede &fonte, const QImage &imagem) {
    // Takes out the old entry first so its bytes are not counted twice. This also happens when the
    // new picture is then refused, leaving nothing under that key.
    remover(fonte);
    if (imagem.isNull() || imagem.sizeInBytes() > maximoBytes_ || maximoImagens_ <= 0) {
        return;
    }
    ordem_.push_back(fonte);
    entradas_.insert(fonte, Entrada{imagem, std::prev(ordem_.end())});
    bytes_ += imagem.sizeInBytes();
    aparar();
}

void CacheImagens::remover(const ImagemDeRede &fonte) {
    auto it = entradas_.find(fonte);
    if (it == entradas_.end()) {
        return;
    }
    // `bytes_`, `ordem_` and `entradas_` must change together; the size and the list position are
    // read before the entry that holds them is erased.
    bytes_ -= it->imagem.sizeInBytes();
    ordem_.erase(it->posicao);
    entradas_.erase(it);
}

void CacheImagens::limpar() {
    entradas_.clear();
    ordem_.clear();
    bytes_ = 0;
}

// Evicts from the front until both limits hold. With a 32 MiB limit and three 12 MiB pictures, 36
// is over, so the oldest goes and 24 remain.
void CacheImagens::aparar() {
    while (!ordem_.empty() && (bytes_ > maximoBytes_ || contagem() > maximoImagens_)) {
        // A copy, so the key handed to `remover` does not lie in the list node it erases.
        const ImagemDeRede maisAntiga = ordem_.front();
        remover(maisAntiga);
    }
}

// --- download -----------------------------------------------------------------------------

QNetworkAccessManager &clienteHttpImagens() {
    static QNetworkAccessManager *gestor = [] {
        auto *g = new QNetworkAccessManager(QCoreApplication::instance());
        apagarAntesDoFimDaApp(g);
        // Follows redirects, except from https down to http.
        g->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        return g;
    }();
    return *gestor;
}

QCoro::Task<QImage> carregarImagemDeRede(ImagemDeRede fonte) {
    QNetworkRequest pedido{QUrl(fonte.url)};
    // The reply is released with `deleteLater` because this coroutine may resume and end while one
    // of the reply's own signals is still being delivered.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> resposta(
        clienteHttpImagens().get(pedido), [](QNetworkReply *r) { r->deleteLater(); });
    QNetworkReply *r = resposta.get();
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [r](qint64 recebidos, qint64 total) {
        // `total` is -1 when the server gives no length, so the bytes received are checked as
        // well.
        if (recebidos > maximoCorpoImagem || total > maximoCorpoImagem) {
            r->abort();
        }
    });
    // Two limits from the start of the request, whatever trickles in meanwhile:
    // the connection's, and the whole download's.
    auto esgotado = std::make_shared<std::optional<std::chrono::milliseconds>>();
    // The timer is a child of the reply and goes with it. `esgotado` is set before `abort`,
    // because aborting finishes the reply and the code after the wait reads it to tell a time-out
    // from other failures.
    const auto limitar = [r, esgotado](std::chrono::milliseconds limite) {
        auto *temporizador = new QTimer(r);
        temporizador->setSingleShot(true);
        QObject::connect(temporizador, &QTimer::timeout, r, [r, esgotado, limite] {
            if (!r->isFinished()) {
                *esgotado = limite;
                r->abort();
            }
        });
        temporizador->start(limite);
        return temporizador;
    };
    limitar(fonte.tempoLimite);
    // With the default 6000 ms the connection gets 5000 ms; with a total of 3000 ms it gets 3000
    // ms too.
    QTimer *ligacao = limitar(std::min(limiteLigacaoImagem, fonte.tempoLimite));
    // Once the request is out, the connection is made.
    QObject::connect(r, &QNetworkReply::requestSent, ligacao, &QTimer::stop);
    QObject::connect(r, &QNetworkReply::metaDataChanged, ligacao, &QTimer::stop);
    co_await qCoro(r).waitForFinished();
    // Checked before the status, since a download that timed out midway may already carry a 200.
    if (*esgotado) {
        throw TempoEsgotado(QStringLiteral("a imagem passou do limite de tempo"), **esgotado);
    }
    const QVariant estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    QByteArray corpo;
    if (r->error() == QNetworkReply::NoError || estado.isValid()) {
        corpo = r->readAll();
    }
    // The error check matters even with a 200: a body cut short by an abort or a lost connection
    // must not be decoded.
    if (estado.isValid() && estado.toInt() == 200 && !corpo.isEmpty() &&
        r->error() == QNetworkReply::NoError) {
        auto trabalho = [dados = std::move(corpo), largura = fonte.larguraCache] {
            return descodificar(dados, largura);
        };
        auto descodificacao = emTrabalhador(std::move(trabalho));
        QImage imagem;
        try {
            imagem = co_await descodificacao;
        } catch (...) {
            // The lambda copies `fonte` because this coroutine's frame may be gone when it runs.
            QTimer::singleShot(0, [fonte] { CacheImagens::processo().remover(fonte); });
            throw;
        }
        co_return std::as_const(imagem);
    }
    if (estado.isValid()) {
        // Whatever was kept for this source goes, once the failing request is over.
        QTimer::singleShot(0, [fonte] { CacheImagens::processo().remover(fonte); });
        throw ImagemIndisponivel(estado.toInt(), fonte.url);
    }
    // Reached when no HTTP status ever arrived, for instance when the host was not found.
    throw std::runtime_error(limparCredenciais(r->errorString()).toStdString());
}

int imagensEmCarga() {
    return emCarga;
}

// Nothing is awaited between the cache lookup and the insertion into the table, so two equal
// requests on the interface thread cannot both start a download.
QCoro::Task<QImage> obterImagemDeRede(ImagemDeRede fonte) {
    const ContagemCarga contagem;
    if (std::optional<QImage> guardada = CacheImagens::processo().obter(fonte)) {
        co_return *guardada;
    }
    auto &cargas = cargasEmCurso();
    if (std::shared_ptr<CargaEmCurso> partilhada = cargas.value(fonte)) {
        co_await Desfecho::aguardar(partilhada->fim);
        // A copy: every waiter of the shared download gets the picture.
        co_return QImage(partilhada->imagem);
    }
    auto carga = std::make_shared<CargaEmCurso>();
    cargas.insert(fonte, carga);
    // The failure is kept rather than rethrown at once, so the table is cleaned and the waiters
    // are woken on both paths.
    std::exception_ptr falha;
    try {
        auto tarefa = carregarImagemDeRede(fonte);
        carga->imagem = co_await tarefa;
    } catch (...) {
        falha = std::current_exception();
    }
    // Order matters: the entry leaves the table and the picture enters the cache before the
    // waiters wake, so a request made by a woken waiter finds the cache or, after a failure,
    // starts afresh.
    cargasEmCurso().remove(fonte);
    if (!falha) {
        CacheImagens::processo().guardar(fonte, carga->imagem);
    }
    carga->fim->concluir(falha);
    if (falha) {
        std::rethrow_exception(falha);
    }
    co_return QImage(carga->imagem);
}

namespace {
QCoro::Task<> preCarregar(ImagemDeRede fonte) {
    try {
        auto tarefa = obterImagemDeRede(std::move(fonte));
        co_await tarefa;
    } catch (...) {
        // A picture fetched ahead of time fails silently; its showing tries again.
    }
}
} // namespace

// The width is part of the cache key: a picture fetched ahead at 300 is not found by a request for
// 450.
void preCarregarImagem(const QString &url, std::optional<int> larguraCache) {
    if (url.isEmpty()) {
        return;
    }
    iniciarTarefa(preCarregar(ImagemDeRede{url, std::chrono::milliseconds(6000), larguraCache, 0}));
}

// --- reachability ---------------------------------------------------------------------------

QCoro::Task<bool> verificarAlcanceServidor(std::optional<QString> host, std::chrono::milliseconds limite) {
    const QString nome = host ? *host : QUrl(valorConfiguracao(Configuracao::contaUrl).trimmed()).host();
    if (nome.isEmpty()) {
        co_return true;
    }
    auto pronto = std::make_shared<Desfecho>();
    auto alcancado = std::make_shared<bool>(false);
    // The callback holds `pronto` and `alcancado`, so both outlive this coroutine if it gives up
    // first.
    QHostInfo::lookupHost(nome, pronto.get(), [pronto, alcancado](const QHostInfo &info) {
        if (info.error() == QHostInfo::NoError) {
            for (const QHostAddress &a : info.addresses()) {
                *alcancado = *alcancado || !a.isNull();
            }
        }
        pronto->concluir();
    });
    auto limitado = comLimite(pronto, limite, QStringLiteral("a procura do servidor passou do limite"));
    try {
        co_await Desfecho::aguardar(limitado);
    } catch (const TempoEsgotado &) {
        // The lookup is left to end on its own: aborting it keeps its reply
        // object for good, and the callback only touches what it holds.
        co_return false;
    }
    co_return *alcancado;
}

bool emModoTeste() {
    // Only the variable's presence counts; setting it to 0 still gives true.
    return qEnvironmentVariableIsSet("ZUNA_TESTE_INTERFACE");
}

// --- monitor ----------------------------------------------------------------------------------

MonitorLigacaoImagens::MonitorLigacaoImagens() = default;

MonitorLigacaoImagens &MonitorLigacaoImagens::processo() {
    static MonitorLigacaoImagens *monitor = new MonitorLigacaoImagens;
    return *monitor;
}

void MonitorLigacaoImagens::repor() {
    // Emptied first, because `pararSeVazio` stops the timer only when nobody waits.
    aguardam_.clear();
    pararSeVazio();
    ultimoResultado_.reset();
    aVerificar_ = false;
    ultimaVerificacao_.reset();
    sonda_ = {};
    tempos_ = {};
    sondagens_ = 0;
}

bool MonitorLigacaoImagens::temporizadorAtivo() const {
    return temporizador_ && temporizador_->isActive();
}

// The pointer serves only as an identity and is not dereferenced; adding it twice counts once. The
// first one in starts the timer, so the first probe comes a full interval later, and a changed
// interval applies only to the next timer created.
void MonitorLigacaoImagens::aguardar(const QObject *imagem) {
    aguardam_.insert(imagem);
    if (!temporizador_) {
        temporizador_ = new QTimer(this);
        connect(temporizador_, &QTimer::timeout, this, [this] { iniciarTarefa(verificar()); });
        temporizador_->start(tempos_.intervalo);
    }
}

void MonitorLigacaoImagens::libertar(const QObject *imagem) {
    aguardam_.remove(imagem);
    pararSeVazio();
}

void MonitorLigacaoImagens::pararSeVazio() {
    if (aguardam_.isEmpty() && temporizador_) {
        temporizador_->stop();
        // Deleted later because this can run from within the timer's own timeout. The null pointer
        // lets the next `aguardar` create a new one.
        temporizador_->deleteLater();
        temporizador_ = nullptr;
    }
}

QCoro::Task<> MonitorLigacaoImagens::verificar() {
    if (aVerificar_) {
        co_return;
    }
    const auto agora = std::chrono::steady_clock::now();
    // Spacing is measured from start to start: with 2000 ms, a call 1500 ms after the last probe
    // began does nothing.
    if (ultimaVerificacao_ && agora - *ultimaVerificacao_ < tempos_.espacamentoMinimo) {
        co_return;
    }
    aVerificar_ = true;
    ultimaVerificacao_ = agora;
    const std::optional<bool> anterior = ultimoResultado_;
    ++sondagens_;
    bool ok = false;
    try {
        auto sonda = sonda_ ? sonda_() : verificarAlcanceServidor();
        ok = co_await sonda;
    } catch (...) {
        // Without this reset a probe that throws would block every later one. The last result is
        // left as it was.
        aVerificar_ = false;
        throw;
    }
    aVerificar_ = false;
    // The signal needs a false followed by a true: a first probe that succeeds sends nothing, and
    // neither does true after true.
    ultimoResultado_ = ok;
    // Only an outage that came and went counts: a missing picture stays waiting.
    if (anterior.has_value() && !*anterior && ok) {
        Q_EMIT redeVoltou();
    }
    // Comes after the signal, whose receivers may have released the last waiting picture.
    pararSeVazio();
}

} // namespace zuna

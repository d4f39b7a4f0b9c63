#include "sources/guide/descarga_guia.h"

#include "core/relogio.h"
#include "net/gzip_limitado.h"
#include "sources/guide/cache_guia.h"
#include "net/trabalhador.h"
#include "net/cliente_http_contador.h"
#include "net/conjunto_caracteres.h"
#include "platform/memoria_processo.h"

#include <QCoroFuture>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace zuna {

EpgException::EpgException(QString mensagem, MotivoFalha motivo, std::optional<int> estadoHttp,
                           std::optional<qint64> numero)
    // A guide failure's user message quotes the reply's status; a failure with
    // no reply (over the size cap, out of time) quotes its own figure instead.
    : FalhaServico("EpgException", std::move(mensagem),
                   {.motivo = motivo,
                    .origem = OrigemFalha::guia,
                    .contagem = estadoHttp ? std::optional<qint64>(*estadoHttp) : numero}),
      estadoHttp_(estadoHttp), numero_(numero) {
}

namespace {

struct PedidoGuia {
    QUrl endereco;
    int horas = 48;
    int limitePorCanal = 144;
    LimitesGuia limites;
    // Read on the worker thread: the start of the download, the deadline, and
    // "now" once the guide has arrived.
    const Relogio *relogio = nullptr;
    std::optional<QString> caminhoCache;
    bool comJanela = false;
};

struct SaidaGuia {
    qint64 obtidoEmMs = 0;
    MapaGuia guia;
    JanelaGuia janela;
};

using Promessa = QPromise<SaidaTrabalhador<SaidaGuia>>;

qint64 emMb(qint64 bytes) {
    return bytes / (1024 * 1024);
}

// How much of the text's start is looked at for a byte-order mark and the
// encoding of the XML declaration.
constexpr qsizetype inicioDeclaracao = 1024;
// Compressed bytes inflated at a time, so what one step inflates to stays small.
constexpr qsizetype passoInflacaoGuia = 4096;
// Characters handed to the reader at a time, with a look at the deadline
// before each; the reader looks at it within them as well.
constexpr qsizetype passoLeitura = 1 << 20;

// The text's encoding as XML defines it when the transport names none: a
// byte-order mark, else the XML declaration's `encoding`, else UTF-8. Known
// only once enough of the text's start is there.
struct EscolhaCodificacao {
    QStringDecoder::Encoding codificacao = QStringDecoder::Utf8;
    // Whether the body's bytes should decide (false: more bytes are needed).
    bool decidida = false;
    bool porBom = false;
};

EscolhaCodificacao codificacaoDoTexto(const QByteArray &inicio, bool fim) {
    EscolhaCodificacao e;
    e.decidida = true;
    if (inicio.startsWith("\xEF\xBB\xBF")) {
        e.porBom = true;
        return e;
    }
    if (inicio.startsWith("\xFF\xFE")) {
        e.codificacao = QStringDecoder::Utf16LE;
        e.porBom = true;
        return e;
    }
    if (inicio.startsWith("\xFE\xFF")) {
        e.codificacao = QStringDecoder::Utf16BE;
        e.porBom = true;
        return e;
    }
    static const QByteArray xml = "<?xml";
    const qsizetype comparar = std::min(inicio.size(), xml.size());
    if (inicio.left(comparar) != xml.left(comparar)) {
        return e; // no declaration: UTF-8
    }
    const qsizetype fimDeclaracao = inicio.indexOf("?>");
    if (fimDeclaracao < 0) {
        e.decidida = fim || inicio.size() >= inicioDeclaracao;
        return e;
    }
    thread_local const QRegularExpression encoding(QStringLiteral("\\sencoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const auto m = encoding.match(QString::fromLatin1(inicio.left(fimDeclaracao)));
    if (m.hasMatch()) {
        const auto conjunto = conjuntoPorNome(m.captured(1));
        // A single-byte charset outside the table (windows-1252, iso-8859-15)
        // is nearest to Latin-1.
        if (!conjunto || *conjunto != ConjuntoCaracteres::utf8) {
            e.codificacao = QStringDecoder::Latin1;
        }
    }
    return e;
}

// Lives on the worker thread: one GET, read as it arrives.
class TrabalhoGuia : public QObject {
public:
    TrabalhoGuia(PedidoGuia pedido, std::shared_ptr<Promessa> promessa)
        : pedido_(std::move(pedido)), promessa_(std::move(promessa)), inicioMs_(pedido_.relogio->agoraMs()),
          prazoMonotono_(pedido_.limites.prazoTotal),
          // "Now" is taken once the guide has arrived, at most the deadline later.
          leitor_(std::in_place, inicioMs_, pedido_.horas, pedido_.limitePorCanal,
                  pedido_.limites.prazoTotal.count()) {
        // Inside one long element too, not only between slices.
        leitor_->definirVerificacao([this] { verificarPrazo(); });
    }

    void iniciar() {
        gestor_ = new QNetworkAccessManager(this);
        QNetworkRequest pedido(pedido_.endereco);
        pedido.setRawHeader("User-Agent", agenteGuia);
        // Named here, the transport leaves a gzip body as it comes: its own
        // inflation would hold the whole inflated guide before a byte of it
        // reached the text cap. The body is inflated below as it arrives.
        pedido.setRawHeader("Accept-Encoding", "gzip");
        resposta_ = gestor_->get(pedido);
        resposta_->setReadBufferSize(tamanhoBufferLeitura);
        resposta_->setParent(this);
        connect(resposta_, &QIODevice::readyRead, this, [this] { lerDisponivel(); });
        connect(resposta_, &QNetworkReply::finished, this, [this] { terminar(); });
        prazo_ = new QTimer(this);
        prazo_->setSingleShot(true);
        connect(prazo_, &QTimer::timeout, this, [this] { falhar(std::make_exception_ptr(erroPrazo())); });
        prazo_->start(pedido_.limites.prazoTotal);
        // The owner may ask the thread to stop (shutting down).
        auto *vigia = new QTimer(this);
        connect(vigia, &QTimer::timeout, this, [this] {
            if (thread()->isInterruptionRequested()) {
                falhar(std::make_exception_ptr(
                    EpgException(QStringLiteral("descarga do guia interrompida"), MotivoFalha::outro)));
            }
        });
        vigia->start(100);
    }

private:
    EpgException erroPrazo() const {
        const qint64 segundos = pedido_.limites.prazoTotal.count() / 1000;
        return EpgException(QStringLiteral("o servidor do guia não respondeu em ") + QString::number(segundos) +
                                QStringLiteral("s"),
                            MotivoFalha::semResposta, std::nullopt, segundos);
    }

    // The timer cannot fire while this thread reads, so the reading itself
    // looks at the deadline, on the monotonic clock and on the program's.
    void verificarPrazo() const {
        if (prazoMonotono_.hasExpired() ||
            pedido_.relogio->agoraMs() - inicioMs_ > pedido_.limites.prazoTotal.count()) {
            throw erroPrazo();
        }
    }

    bool estadoAceite() const {
        const QVariant estado = resposta_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return !estado.isValid() || estado.toInt() == 200;
    }

    void lerDisponivel() {
        if (acabou_) {
            return;
        }
        if (!estadoAceite()) {
            // An error page is not read; the status decides at the end.
            resposta_->readAll();
            return;
        }
        try {
            const QByteArray pedaco = resposta_->readAll();
            transferidos_ += pedaco.size();
            if (transferidos_ > pedido_.limites.maximoTransferido) {
                throw EpgException(QStringLiteral("o guia é grande demais (mais de ") +
                                       QString::number(emMb(pedido_.limites.maximoTransferido)) + QStringLiteral(" MB)"),
                                   MotivoFalha::listaGrande, std::nullopt, emMb(pedido_.limites.maximoTransferido));
            }
            receber(pedaco);
        } catch (...) {
            falhar(std::current_exception());
        }
    }

    // The body's bytes as they came on the wire: a body the transport coded in
    // gzip is inflated here first, a step at a time, under the text cap.
    void receber(const QByteArray &pedaco) {
        if (!codificacaoVista_) {
            codificacaoVista_ = true;
            const QByteArray codificacao = resposta_->rawHeader("Content-Encoding").trimmed().toLower();
            if (codificacao == "gzip" || codificacao == "x-gzip") {
                transporte_ = std::make_unique<InflacaoGzip>(pedido_.limites.maximoTexto);
            }
        }
        if (!transporte_) {
            consumir(pedaco);
            return;
        }
        inflarEmPassos(*transporte_, pedaco, [this](const QByteArray &inflado) { consumir(inflado); });
    }

    // `bytes` inflated a few kilobytes at a time, each step's bytes handed to
    // `usar`; past the text cap the guide is too large.
    template <typename F> void inflarEmPassos(InflacaoGzip &inflacao, const QByteArray &bytes, F &&usar) {
        try {
            inflarAosPassos(inflacao, bytes, passoInflacaoGuia, [&usar](const QByteArray &inflado, qsizetype) { usar(inflado); });
        } catch (const ErroGzipLimite &) {
            throw erroTextoGrande();
        }
    }

    void consumir(const QByteArray &pedaco, bool fim = false) {
        if (!decidido_) {
            inicio_ += pedaco;
            if (inicio_.size() < 3 && !fim) {
                return;
            }
            decidido_ = true;
            if (pareceGzip(inicio_)) {
                inflacao_ = std::make_unique<InflacaoGzip>(pedido_.limites.maximoTexto);
            } else {
                // A charset the transport names holds, unless a byte-order mark says otherwise.
                charsetHttp_ = parametroCharset(resposta_->header(QNetworkRequest::ContentTypeHeader).toByteArray());
            }
            const QByteArray tudo = std::exchange(inicio_, QByteArray());
            texto(tudo, fim);
            return;
        }
        texto(pedaco, fim);
    }

    void texto(const QByteArray &bytes, bool fim) {
        if (inflacao_) {
            inflarEmPassos(*inflacao_, bytes, [this](const QByteArray &inflado) { textoDescomprimido(inflado, false); });
            if (fim) {
                textoDescomprimido(QByteArray(), true);
            }
        } else {
            textoLido_ += bytes.size();
            if (textoLido_ > pedido_.limites.maximoTexto) {
                throw erroTextoGrande();
            }
            textoDescomprimido(bytes, fim);
        }
    }

    EpgException erroTextoGrande() const {
        return EpgException(QStringLiteral("o guia é grande demais (mais de ") +
                                QString::number(emMb(pedido_.limites.maximoTexto)) + QStringLiteral(" MB)"),
                            MotivoFalha::listaGrande, std::nullopt, emMb(pedido_.limites.maximoTexto));
    }

    // The decoder is chosen from the text's first bytes: a byte-order mark,
    // the charset the transport names (not for a gzip file, whose header
    // speaks of the file), the XML declaration, UTF-8.
    void textoDescomprimido(const QByteArray &bytes, bool fim) {
        if (codificacaoEscolhida_) {
            ler(bytes);
            return;
        }
        cabeca_ += bytes;
        const EscolhaCodificacao escolha = codificacaoDoTexto(cabeca_, fim);
        if (!escolha.decidida && !fim) {
            return;
        }
        codificacaoEscolhida_ = true;
        QStringDecoder::Encoding codificacao = escolha.codificacao;
        if (!escolha.porBom && charsetHttp_) {
            const ConjuntoCaracteres conjunto = conjuntoPorNomeOuLatin1(charsetHttp_);
            estrito_ = conjunto == ConjuntoCaracteres::utf8;
            codificacao = estrito_ ? QStringDecoder::Utf8 : QStringDecoder::Latin1;
        }
        descodificador_ = QStringDecoder(codificacao);
        ler(std::exchange(cabeca_, QByteArray()));
    }

    void ler(const QByteArray &bytes) {
        const QString t = descodificador_.decode(bytes);
        if (estrito_ && descodificador_.hasError()) {
            throw ErroDescodificacao("o guia declara UTF-8 mas não é UTF-8 válido");
        }
        for (qsizetype de = 0; de < t.size(); de += passoLeitura) {
            verificarPrazo();
            leitor_->alimentar(QStringView(t).mid(de, passoLeitura));
        }
    }

    void terminar() {
        if (acabou_) {
            return;
        }
        try {
            const QVariant estado = resposta_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // A redirect to a server that cannot be reached leaves the redirect's
            // status on the reply: the failure is the network's, not a refusal.
            if (!estado.isValid() || erroDeTransporte(resposta_->error()) ||
                resposta_->error() == QNetworkReply::UnknownContentError) {
                throw EpgException(QStringLiteral("falha de rede: ") + limparCredenciais(resposta_->errorString()),
                                   MotivoFalha::semRede);
            }
            if (estado.toInt() != 200) {
                throw EpgException(QStringLiteral("o servidor do guia respondeu ") + QString::number(estado.toInt()),
                                   MotivoFalha::recusaHttp, estado.toInt());
            }
            lerDisponivel();
            if (acabou_) {
                return;
            }
            if (transporte_) {
                transporte_->concluir();
            }
            consumir(QByteArray(), true);
            if (inflacao_) {
                inflacao_->concluir();
            }
            if (!leitor_->temProgramas()) {
                throw EpgException(QStringLiteral("o painel não devolveu um XMLTV com programas"), MotivoFalha::guiaVazio);
            }
            verificarPrazo();
            SaidaGuia saida;
            // Now is when the guide has arrived: the window and the next refresh count from it.
            saida.obtidoEmMs = pedido_.relogio->agoraMs();
            saida.guia = leitor_->concluir(saida.obtidoEmMs);
            if (pedido_.caminhoCache) {
                escreverCacheGuia(*pedido_.caminhoCache, jsonCacheGuia(saida.guia, saida.obtidoEmMs));
            }
            if (pedido_.comJanela) {
                saida.janela = janelaGuia(saida.guia, saida.obtidoEmMs);
                saida.guia = MapaGuia();
            }
            concluir(SaidaTrabalhador<SaidaGuia>{std::move(saida), nullptr});
        } catch (...) {
            falhar(std::current_exception());
        }
    }

    void falhar(std::exception_ptr erro) {
        if (acabou_) {
            return;
        }
        concluir(SaidaTrabalhador<SaidaGuia>{std::nullopt, erro});
    }

    void concluir(SaidaTrabalhador<SaidaGuia> saida) {
        acabou_ = true;
        prazo_->stop();
        if (resposta_->isRunning()) {
            resposta_->abort();
        }
        // Nothing of the guide read stays behind, a failed one's part least of
        // all: the reader's many small blocks go, and their room goes back to
        // the system rather than staying with this thread's heap.
        leitor_.reset();
        inicio_.clear();
        cabeca_.clear();
        inflacao_.reset();
        transporte_.reset();
        devolverMemoriaLivre();
        promessa_->addResult(std::move(saida));
        promessa_->finish();
        thread()->quit();
    }

    PedidoGuia pedido_;
    std::shared_ptr<Promessa> promessa_;
    qint64 inicioMs_;
    QDeadlineTimer prazoMonotono_;
    std::optional<LeitorXmltv> leitor_;
    QNetworkAccessManager *gestor_ = nullptr;
    QNetworkReply *resposta_ = nullptr;
    QTimer *prazo_ = nullptr;
    bool acabou_ = false;
    bool decidido_ = false;
    bool estrito_ = false;
    bool codificacaoEscolhida_ = false;
    std::optional<QString> charsetHttp_;
    QByteArray cabeca_;
    QByteArray inicio_;
    std::unique_ptr<InflacaoGzip> inflacao_;
    // The transport's gzip, when the reply came coded so.
    std::unique_ptr<InflacaoGzip> transporte_;
    bool codificacaoVista_ = false;
    QStringDecoder descodificador_;
    qint64 transferidos_ = 0;
    qint64 textoLido_ = 0;
};

QCoro::Task<SaidaGuia> correrTrabalho(PedidoGuia pedido) {
    auto promessa = std::make_shared<Promessa>();
    QFuture<SaidaTrabalhador<SaidaGuia>> futuro = promessa->future();
    promessa->start();
    auto *thread = new QThread();
    auto *trabalho = new TrabalhoGuia(std::move(pedido), promessa);
    trabalho->moveToThread(thread);
    QObject::connect(thread, &QThread::started, trabalho, [trabalho] { trabalho->iniciar(); });
    QObject::connect(thread, &QThread::finished, trabalho, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // A download still running when the application ends is stopped and waited for.
    QPointer<QThread> vigiado(thread);
    if (QCoreApplication::instance()) {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, thread, [vigiado] {
            if (vigiado) {
                vigiado->requestInterruption();
                vigiado->wait(2000);
            }
        });
    }
    thread->start();
    auto recebida = resultadoMovido(std::move(futuro));
    SaidaTrabalhador<SaidaGuia> saida = co_await recebida;
    if (saida.erro) {
        std::rethrow_exception(saida.erro);
    }
    co_return std::move(*saida.valor);
}

int limiteProgramas(int horas) {
    return std::max(3 * horas, 60);
}

} // namespace

QCoro::Task<GuiaDescarregada> descarregarGuia(QUrl endereco, int horas, int limitePorCanal, LimitesGuia limites,
                                              const Relogio *relogio) {
    PedidoGuia pedido;
    pedido.endereco = std::move(endereco);
    pedido.horas = horas;
    pedido.limitePorCanal = limitePorCanal;
    pedido.limites = limites;
    pedido.relogio = relogio ? relogio : &Relogio::sistema();
    auto trabalho = correrTrabalho(std::move(pedido));
    SaidaGuia saida = co_await std::move(trabalho);
    co_return GuiaDescarregada{saida.obtidoEmMs, std::move(saida.guia)};
}

QCoro::Task<ResultadoTarefaGuia> tarefaGuia(std::optional<QString> caminho, int horas, QUrl endereco,
                                            LimitesGuia limites, const Relogio *relogio) {
    PedidoGuia pedido;
    pedido.endereco = std::move(endereco);
    pedido.horas = horas;
    pedido.limitePorCanal = limiteProgramas(horas);
    pedido.limites = limites;
    pedido.relogio = relogio ? relogio : &Relogio::sistema();
    pedido.caminhoCache = std::move(caminho);
    pedido.comJanela = true;
    auto trabalho = correrTrabalho(std::move(pedido));
    SaidaGuia saida = co_await std::move(trabalho);
    co_return ResultadoTarefaGuia{saida.obtidoEmMs, std::move(saida.janela)};
}

} // namespace zuna

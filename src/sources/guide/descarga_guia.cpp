#include "sources/guide/descarga_guia.h"

#include "core/relogio.h"
#include "sources/gzip_limitado.h"
#include "sources/guide/cache_guia.h"
#include "sources/trabalhador.h"
#include "sources/xtream/cliente_http_contador.h"
#include "sources/xtream/conjunto_caracteres.h"

#include <QCoroFuture>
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
    : mensagem_(std::move(mensagem)), motivo_(motivo), estadoHttp_(estadoHttp), numero_(numero),
      utf8_(texto().toUtf8()) {}

QString EpgException::texto() const {
    return QStringLiteral("EpgException: ") + mensagem_;
}

namespace {

struct PedidoGuia {
    QUrl endereco;
    int horas = 48;
    int limitePorCanal = 144;
    LimitesGuia limites;
    qint64 agoraMs = 0;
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

// Lives on the worker thread: one GET, read as it arrives.
class TrabalhoGuia : public QObject {
public:
    TrabalhoGuia(PedidoGuia pedido, std::shared_ptr<Promessa> promessa)
        : pedido_(std::move(pedido)), promessa_(std::move(promessa)),
          leitor_(pedido_.agoraMs, pedido_.horas, pedido_.limitePorCanal) {}

    void iniciar() {
        gestor_ = new QNetworkAccessManager(this);
        QNetworkRequest pedido(pedido_.endereco);
        pedido.setRawHeader("User-Agent", agenteGuia);
        // Inflation by the transport is bounded below, by the text cap.
        pedido.setDecompressedSafetyCheckThreshold(-1);
        resposta_ = gestor_->get(pedido);
        resposta_->setParent(this);
        connect(resposta_, &QIODevice::readyRead, this, [this] { lerDisponivel(); });
        connect(resposta_, &QNetworkReply::finished, this, [this] { terminar(); });
        prazo_ = new QTimer(this);
        prazo_->setSingleShot(true);
        connect(prazo_, &QTimer::timeout, this, [this] {
            falhar(std::make_exception_ptr(EpgException(
                QStringLiteral("o servidor do guia não respondeu em ") +
                    QString::number(pedido_.limites.prazoTotal.count() / 1000) + QStringLiteral("s"),
                MotivoFalha::semResposta, std::nullopt, pedido_.limites.prazoTotal.count() / 1000)));
        });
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
            consumir(pedaco);
        } catch (...) {
            falhar(std::current_exception());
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
                descodificador_ = QStringDecoder(QStringDecoder::Utf8);
                estrito_ = false;
            } else {
                const auto conjunto = conjuntoPorNomeOuLatin1(
                    parametroCharset(resposta_->header(QNetworkRequest::ContentTypeHeader).toByteArray()));
                estrito_ = conjunto == ConjuntoCaracteres::utf8;
                descodificador_ = QStringDecoder(conjunto == ConjuntoCaracteres::utf8 ? QStringDecoder::Utf8
                                                                                       : QStringDecoder::Latin1);
            }
            const QByteArray tudo = std::exchange(inicio_, QByteArray());
            texto(tudo);
            return;
        }
        texto(pedaco);
    }

    void texto(const QByteArray &bytes) {
        if (inflacao_) {
            QByteArray inflado;
            try {
                inflacao_->alimentar(bytes.constData(), bytes.size(), inflado);
            } catch (const ErroGzipLimite &) {
                throw erroTextoGrande();
            }
            ler(inflado);
        } else {
            textoLido_ += bytes.size();
            if (textoLido_ > pedido_.limites.maximoTexto) {
                throw erroTextoGrande();
            }
            ler(bytes);
        }
    }

    EpgException erroTextoGrande() const {
        return EpgException(QStringLiteral("o guia é grande demais (mais de ") +
                                QString::number(emMb(pedido_.limites.maximoTexto)) + QStringLiteral(" MB)"),
                            MotivoFalha::listaGrande, std::nullopt, emMb(pedido_.limites.maximoTexto));
    }

    void ler(const QByteArray &bytes) {
        const QString t = descodificador_.decode(bytes);
        if (estrito_ && descodificador_.hasError()) {
            throw ErroDescodificacao("o guia declara UTF-8 mas não é UTF-8 válido");
        }
        leitor_.alimentar(t);
    }

    void terminar() {
        if (acabou_) {
            return;
        }
        try {
            const QVariant estado = resposta_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!estado.isValid() || resposta_->error() == QNetworkReply::UnknownContentError ||
                resposta_->error() == QNetworkReply::RemoteHostClosedError ||
                resposta_->error() == QNetworkReply::ProtocolFailure) {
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
            if (!decidido_) {
                consumir(QByteArray(), true);
            }
            if (inflacao_) {
                inflacao_->concluir();
            }
            if (!leitor_.temProgramas()) {
                throw EpgException(QStringLiteral("o painel não devolveu um XMLTV com programas"), MotivoFalha::guiaVazio);
            }
            SaidaGuia saida;
            saida.obtidoEmMs = pedido_.agoraMs;
            saida.guia = leitor_.concluir();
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
        promessa_->addResult(std::move(saida));
        promessa_->finish();
        thread()->quit();
    }

    PedidoGuia pedido_;
    std::shared_ptr<Promessa> promessa_;
    LeitorXmltv leitor_;
    QNetworkAccessManager *gestor_ = nullptr;
    QNetworkReply *resposta_ = nullptr;
    QTimer *prazo_ = nullptr;
    bool acabou_ = false;
    bool decidido_ = false;
    bool estrito_ = false;
    QByteArray inicio_;
    std::unique_ptr<InflacaoGzip> inflacao_;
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
    SaidaTrabalhador<SaidaGuia> saida = co_await futuro;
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
    pedido.agoraMs = (relogio ? relogio : &Relogio::sistema())->agoraMs();
    SaidaGuia saida = co_await correrTrabalho(std::move(pedido));
    co_return GuiaDescarregada{saida.obtidoEmMs, std::move(saida.guia)};
}

QCoro::Task<ResultadoTarefaGuia> tarefaGuia(std::optional<QString> caminho, int horas, QUrl endereco,
                                            LimitesGuia limites, const Relogio *relogio) {
    PedidoGuia pedido;
    pedido.endereco = std::move(endereco);
    pedido.horas = horas;
    pedido.limitePorCanal = limiteProgramas(horas);
    pedido.limites = limites;
    pedido.agoraMs = (relogio ? relogio : &Relogio::sistema())->agoraMs();
    pedido.caminhoCache = std::move(caminho);
    pedido.comJanela = true;
    SaidaGuia saida = co_await correrTrabalho(std::move(pedido));
    co_return ResultadoTarefaGuia{saida.obtidoEmMs, std::move(saida.janela)};
}

} // namespace zuna

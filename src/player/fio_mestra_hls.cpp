#include "player/fio_mestra_hls.h"

#include "core/tarefas.h"
#include "net/resposta_rede.h"
#include "player/controlador_player.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <memory>

namespace zuna {

namespace {

// One request of the master playlist fetch, its redirects left to the caller.
struct RespostaMestra {
    int estado = 0; // 0 when the request failed or the body was too large
    QByteArray corpo;
    std::optional<QUrl> destino; // a redirect's target, as the server wrote it
};

// Headers that carry who the viewer is to the server they were written for.
bool cabecalhoDeIdentidade(const QString &nome) {
    return nome.compare(QStringLiteral("Cookie"), Qt::CaseInsensitive) == 0 ||
           nome.compare(QStringLiteral("Authorization"), Qt::CaseInsensitive) == 0 ||
           nome.compare(QStringLiteral("Proxy-Authorization"), Qt::CaseInsensitive) == 0;
}

QCoro::Task<RespostaMestra> pedirMestra(QNetworkAccessManager *rede, QUrl endereco,
                                        CabecalhosPedido cabecalhos) {
    QNetworkRequest pedido(endereco);
    pedido.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(agenteUtilizadorPlayer));
    // The list's headers of this load go with the fetch too (a panel that
    // checks them refuses the playlist otherwise); its User-Agent wins.
    for (const auto &[nome, valor] : std::as_const(cabecalhos)) {
        const QByteArray n = nome.compare(QStringLiteral("Referrer"), Qt::CaseInsensitive) == 0
                                 ? QByteArray("Referer")
                                 : nome.toLatin1();
        pedido.setRawHeader(n, valor.toUtf8());
    }
    pedido.setTransferTimeout(5000);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The reply goes away whatever happens, without waiting for the server.
    const RespostaRede fecho = possuirResposta(rede->get(pedido));
    QNetworkReply *resposta = fecho.get();
    // The body is taken as it arrives, and the reply never holds more than the
    // limit: an endless body stops at 2 MiB, not when memory runs out.
    resposta->setReadBufferSize(tamanhoMaximoMestra + 1);
    auto corpo = std::make_shared<QByteArray>();
    auto excedeu = std::make_shared<bool>(false);
    auto ler = [resposta, corpo, excedeu] {
        if (*excedeu) {
            return;
        }
        corpo->append(resposta->readAll());
        if (corpo->size() > tamanhoMaximoMestra) {
            *excedeu = true;
            corpo->clear();
            resposta->abort();
        }
    };
    QObject::connect(resposta, &QIODevice::readyRead, resposta, ler);
    co_await qCoro(resposta).waitForFinished();
    RespostaMestra r;
    if (*excedeu || resposta->error() != QNetworkReply::NoError) {
        co_return r;
    }
    ler();
    if (*excedeu) {
        co_return r;
    }
    r.estado = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant alvo = resposta->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (r.estado >= 300 && r.estado < 400 && alvo.isValid()) {
        r.destino = alvo.toUrl();
    } else {
        r.corpo = *corpo;
    }
    co_return r;
}

QCoro::Task<> lerNoFio(QNetworkAccessManager *rede, std::shared_ptr<QPromise<FioMestraHls::Leitura>> promessa,
                       QUrl endereco, CabecalhosPedido cabecalhos, FioMestraHls::AoLer aoLer) {
    FioMestraHls::Leitura leitura;
    try {
        auto pedido = lerMestraHlsRemota(QPointer<QNetworkAccessManager>(rede), endereco, cabecalhos);
        leitura.mestra = co_await std::move(pedido);
        leitura.carregado = aoLer && aoLer(leitura.mestra);
    } catch (const std::exception &) {
        // Nothing read: the caller opens the address as it is.
    }
    promessa->addResult(leitura);
    promessa->finish();
}

} // namespace

QCoro::Task<std::optional<ListaMestraHls>> lerMestraHlsRemota(QPointer<QNetworkAccessManager> rede,
                                                              QUrl endereco, CabecalhosPedido cabecalhos) {
    // Redirects are followed wherever they lead on the web, https to http
    // included (the engine would follow them too), up to the usual limit; the
    // base for relative addresses is the address each one leads to. Once a hop
    // leaves the list's own origin, the headers that prove who we are stay
    // behind: a panel's cookie or token is no business of another server.
    QUrl atual = endereco;
    RespostaMestra resposta;
    for (int saltos = 0;; ++saltos) {
        if (!rede) {
            co_return std::nullopt;
        }
        auto pedido = pedirMestra(rede, atual, cabecalhos);
        resposta = co_await pedido;
        if (!resposta.destino) {
            break;
        }
        const QUrl destino = atual.resolved(*resposta.destino);
        const QString esquema = destino.scheme().toLower();
        if (saltos >= limiteRedirecionamentosMestra || destino.host().isEmpty() ||
            (esquema != QStringLiteral("http") && esquema != QStringLiteral("https"))) {
            co_return std::nullopt;
        }
        if (destino.scheme().toLower() != atual.scheme().toLower() || destino.host() != atual.host() ||
            destino.port(-1) != atual.port(-1)) {
            cabecalhos.removeIf([](const auto &cabecalho) { return cabecalhoDeIdentidade(cabecalho.first); });
        }
        atual = destino;
    }
    if (resposta.estado != 200) {
        co_return std::nullopt;
    }
    auto mestra = lerListaMestraHls(QString::fromUtf8(resposta.corpo), atual);
    if (!mestra) {
        co_return std::nullopt;
    }
    auto proibido = [](const auto &item) { return !enderecoPermitido(item.endereco); };
    mestra->variantes.removeIf(proibido);
    mestra->audios.removeIf(proibido);
    mestra->legendas.removeIf(proibido);
    if (mestra->variantes.isEmpty()) {
        co_return std::nullopt;
    }
    co_return mestra;
}

FioMestraHls::FioMestraHls() {
    fio_.setObjectName(QStringLiteral("zuna-mestra-hls"));
    fio_.start();
    contexto_ = new QObject;
    contexto_->moveToThread(&fio_);
}

FioMestraHls::~FioMestraHls() {
    QMetaObject::invokeMethod(
        contexto_,
        [contexto = contexto_] {
            // An abort ends each read at once, and its waiter with it.
            for (QNetworkReply *resposta : contexto->findChildren<QNetworkReply *>()) {
                resposta->abort();
            }
            delete contexto;
        },
        Qt::BlockingQueuedConnection);
    fio_.quit();
    fio_.wait();
}

QFuture<FioMestraHls::Leitura> FioMestraHls::ler(QUrl endereco, CabecalhosPedido cabecalhos, AoLer aoLer) {
    auto promessa = std::make_shared<QPromise<Leitura>>();
    QFuture<Leitura> futuro = promessa->future();
    promessa->start();
    QMetaObject::invokeMethod(
        contexto_,
        [this, promessa, endereco, cabecalhos, aoLer = std::move(aoLer)] {
            if (!rede_) {
                rede_ = new QNetworkAccessManager(contexto_);
            }
            iniciarTarefa(lerNoFio(rede_, promessa, endereco, cabecalhos, aoLer));
        },
        Qt::QueuedConnection);
    return futuro;
}

} // namespace zuna

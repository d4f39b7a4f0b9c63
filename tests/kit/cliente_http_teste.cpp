/*
 * Sends one HTTP request and waits for it with the event loop running, so a server living on the
 * same thread can still answer. pedirHttp() copies the outcome into a plain value that outlives
 * the network reply, and the other functions either read that value or, like pedirJson(), prepare
 * a call to it.
 */
#include "cliente_http_teste.h"
#include "net/cliente_http_contador.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <memory>

namespace zuna::teste {

// The first match wins, and a missing header looks the same as an empty one.
QByteArray RespostaHttpTeste::cabecalho(const QByteArray &nome) const {
    for (const auto &[chave, valor] : cabecalhos) {
        if (chave.compare(nome, Qt::CaseInsensitive) == 0) {
            return valor;
        }
    }
    return {};
}

// Two Set-Cookie headers joined as "a=1\nb=2" come back as two items.
QList<QByteArray> RespostaHttpTeste::todosCabecalhos(const QByteArray &nome) const {
    QList<QByteArray> lista;
    for (const auto &[chave, valor] : cabecalhos) {
        if (chave.compare(nome, Qt::CaseInsensitive) == 0) {
            // Qt joins repeated headers with a line break.
            for (const QByteArray &parte : valor.split('\n')) {
                lista << parte;
            }
        }
    }
    return lista;
}

// With exceptions turned off, a body that is not JSON gives a discarded value, which codigoErro()
// then rejects through is_object().
nlohmann::ordered_json RespostaHttpTeste::json() const {
    return nlohmann::ordered_json::parse(corpo.constData(), corpo.constData() + corpo.size(), nullptr, false);
}

QString RespostaHttpTeste::codigoErro() const {
    const auto j = json();
    if (j.is_object() && j.contains("error") && j["error"].is_string()) {
        return QString::fromStdString(j["error"].get<std::string>());
    }
    return {};
}

RespostaHttpTeste pedirHttp(const QByteArray &metodo, const QUrl &url, const QByteArray &corpo,
                            const Cabecalhos &cabecalhos, int limiteMs) {
    // Its own manager (cookies stay apart from the program's), gone before the
    // application goes down like the program's own.
    static thread_local QPointer<QNetworkAccessManager> gestor;
    // The QPointer turns null when the manager is destroyed, and the next request then makes a new
    // one.
    if (gestor.isNull()) {
        gestor = novoGestorDaThread();
    }
    QNetworkRequest pedido(url);
    // A redirect comes back as it is, so a test can check its status and Location.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Each caller keeps its own cookies (two "browsers" of one test share nothing).
    pedido.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    pedido.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    for (const auto &[chave, valor] : cabecalhos) {
        pedido.setRawHeader(chave, valor);
    }
    std::unique_ptr<QNetworkReply> resposta(gestor->sendCustomRequest(pedido, metodo, corpo));
    // isFinished() below covers a reply that ended before the spy was listening; waiting alone
    // would then run to the limit.
    QSignalSpy fim(resposta.get(), &QNetworkReply::finished);
    RespostaHttpTeste r;
    if (!resposta->isFinished() && !fim.wait(limiteMs)) {
        resposta->abort();
        // After a timeout only the error is filled in; status, body and headers are not read.
        r.erro = QNetworkReply::TimeoutError;
        return r;
    }
    // Qt also reports statuses such as 404 as errors, so status and body are still read after one.
    r.erro = resposta->error();
    // Without an HTTP answer, as when the connection is refused, the attribute is empty and this
    // gives 0.
    r.estado = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.corpo = resposta->readAll();
    for (const auto &par : resposta->rawHeaderPairs()) {
        r.cabecalhos.append(par);
    }
    return r;
}

RespostaHttpTeste pedirJson(const QByteArray &metodo, const QUrl &url, const nlohmann::ordered_json &corpo) {
    return pedirHttp(metodo, url, QByteArray::fromStdString(corpo.dump()),
                     {{"Content-Type", "application/json"}});
}

} // namespace zuna::teste

/*
 * Downloads an M3U list over HTTP, has a worker convert it, and answers account, listing, detail
 * and stream address queries from the result. A call to `lista` joins the current load or starts
 * one; the load passes through retries, an alternative plain request and a single GET before
 * conversion stores the list in `Nucleo::atual`. Callers share a load through `CargaM3u`, whose
 * `feita` wakes them once a list or an error is in place. The stream address lookups are
 * synchronous and never download, so they throw until some load has filled `atual`.
 */
#include "sources/m3u/cliente_m3u.h"
#include "net/resposta_rede.h"

#include "core/tarefas.h"
#include "net/trabalhador.h"
#include "net/cliente_http_contador.h"
#include "net/gzip_limitado.h"
#include "sources/xtream/xtream_exception.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

#include <QCoroNetworkReply>
#include <nlohmann/json.hpp>

namespace zuna {

namespace {

using RelogioMonotono = std::chrono::steady_clock;

// A reply whose transfer ended normally, whatever its status; transport failures leave `pedir` as
// exceptions instead.
struct RespostaM3u {
    QByteArray corpo;
    int estado = 0;
    std::optional<QByteArray> etag;
    std::optional<QByteArray> ultimaModificacao;
};

// Failures of one request that an attempt may retry.
struct FalhaTempoM3u {};
// `texto` is only the tail of the message: `descarregarLista` puts "falha de rede: " before it if
// the attempts run out.
struct FalhaRedeM3u {
    QString texto;
};

XtreamException erroLista(const QString &mensagem, CamposXtreamException campos) {
    campos.origem = OrigemFalha::listaM3u;
    return XtreamException(mensagem, std::move(campos));
}

// Keeps a missing header apart from one sent empty, so that a validator is returned to the server
// only if the server gave one.
std::optional<QByteArray> cabecalhoOuNada(const QNetworkReply *r, const QByteArray &nome) {
    if (!r->hasRawHeader(nome)) {
        return std::nullopt;
    }
    return r->rawHeader(nome);
}

} // namespace

ErroEstadoListaM3u::ErroEstadoListaM3u(const QString &mensagem)
    : std::logic_error(mensagem.toStdString()), mensagem_(mensagem) {}

// One load, shared by those who wait for it. `correrCarga` fills either `lista` or `erro` and then
// concludes `feita`; neither field is to be read before that.
struct CargaM3u {
    std::shared_ptr<Conclusao> feita = std::make_shared<Conclusao>();
    std::optional<ListaM3u> lista;
    std::exception_ptr erro;
};

// The client and each running coroutine hold this through a shared pointer, so a load in progress
// can still finish after the client is destroyed.
struct ClienteM3u::Nucleo {
    QString endereco;
    OpcoesClienteM3u opcoes;
    // Turned on when the plain request brings a body where the normal one did not; from then on
    // the normal request is skipped for this client.
    bool usarSimples = false;
    std::optional<ListaM3u> atual;
    // The validators come from the latest 200 reply and are replaced together.
    std::optional<QByteArray> etag;
    std::optional<QByteArray> ultimaModificacao;
    // The latest load started through `novaCarga`. It stays here after success, so later calls to
    // `lista` get its result without a request; a failure empties it.
    std::shared_ptr<CargaM3u> carga;

    // The decoded, non-empty values of the credential parameters in the address, handed to
    // `limparCredenciais` together with network error text, which may quote the URL.
    QStringList segredos() const {
        QStringList s;
        const QUrlQuery q{QUrl(endereco)};
        for (const auto &[chave, valor] : q.queryItems(QUrl::FullyDecoded)) {
            if (!valor.isEmpty() && (chave == u"username" || chave == u"password" || chave == u"token")) {
                s << valor;
            }
        }
        return s;
    }
};

namespace {

using Nucleo = ClienteM3u::Nucleo;

// Performs one GET and collects the body under the size limit. A missed deadline throws
// FalhaTempoM3u and a network failure FalhaRedeM3u, both of which the caller may retry; an
// oversized list throws XtreamException, which passes through the retry loop and ends the
// download.
QCoro::Task<RespostaM3u> pedir(std::shared_ptr<Nucleo> n, QUrl url, bool simples, RelogioMonotono::time_point prazoFinal) {
    if (pedidosDaThreadEncerrados()) {
        throw FalhaRedeM3u{QStringLiteral("a aplicação está a fechar")};
    }
    QNetworkAccessManager *gestor = n->opcoes.gestor ? n->opcoes.gestor : gestorRedeDaThread();
    QNetworkRequest pedido(url);
    // The request is conditional only while a list is held: a 304 has no body, so without a list
    // there would be nothing to return.
    if (n->atual) {
        if (n->etag) {
            pedido.setRawHeader("If-None-Match", *n->etag);
        }
        if (n->ultimaModificacao) {
            pedido.setRawHeader("If-Modified-Since", *n->ultimaModificacao);
        }
    }
    if (simples) {
        // The network stack always sends an agent; a lone space reaches the
        // server as an empty one, the nearest to sending none.
        pedido.setRawHeader("User-Agent", " ");
    }
    // Redirects are followed, from http to https too, but not from https down to http.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Named here, the transport leaves a gzip body as it comes: its own
    // inflation would hold the whole inflated list before a byte reached the
    // size limit. The body is inflated below as it arrives, under that limit.
    pedido.setRawHeader("Accept-Encoding", "gzip");

    QNetworkReply *nova = gestor->get(pedido);
    // Bounds what the reply holds unread, so a fast server cannot pile up the body ahead of the
    // size check in `juntar`.
    nova->setReadBufferSize(tamanhoBufferLeitura);
    RespostaRede resposta = possuirResposta(nova);
    acompanharResposta(nova);
    QNetworkReply *r = resposta.get();
    // Becomes null if the reply is destroyed during the wait; `r` must not be touched after the
    // wait until this has been tested.
    const QPointer<QNetworkReply> viva(r);
    const qint64 limite = n->opcoes.limite;
    QByteArray corpo;
    bool esgotado = false;
    bool excedido = false;
    bool danificado = false;
    std::optional<qint64> anunciado;
    std::unique_ptr<InflacaoGzip> inflacao;
    // Declared after the flags, `corpo` and `inflacao`, which the slots capture by reference: it
    // is destroyed before them, cutting the connections while they still exist, also when an
    // exception leaves the function.
    QObject contexto;
    QObject::connect(r, &QNetworkReply::metaDataChanged, &contexto, [r, limite, &anunciado, &corpo, &inflacao] {
        registarAtividade(0);
        const QVariant tamanho = r->header(QNetworkRequest::ContentLengthHeader);
        const int estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An announced size over the limit ends the transfer before the body is read. Redirect
        // replies are exempt, since their length describes the redirect page and not the list.
        if (tamanho.isValid() && tamanho.toLongLong() > limite && estado != 301 && estado != 302 && estado != 303 &&
            estado != 307 && estado != 308) {
            anunciado = tamanho.toLongLong();
            r->abort();
        }
        // The headers of the reply whose body comes (after any redirect) say how it is coded.
        const QByteArray codificacao = r->rawHeader("Content-Encoding").trimmed().toLower();
        // Once bytes have reached `corpo` the inflater is kept: a new one would have lost its
        // place in the stream.
        if (corpo.isEmpty()) {
            inflacao = codificacao == "gzip" || codificacao == "x-gzip" ? std::make_unique<InflacaoGzip>(limite)
                                                                        : nullptr;
        }
    });
    // A piece of the body onto `corpo`, inflated when it is gzip; past the
    // limit (inflated, for a gzip body) the transfer ends there.
    auto juntar = [r, limite, &corpo, &excedido, &danificado, &inflacao](const QByteArray &pedaco) {
        if (inflacao) {
            try {
                inflacao->alimentar(pedaco.constData(), pedaco.size(), corpo);
                return;
            } catch (const ErroGzipLimite &) {
                excedido = true;
            } catch (const ErroGzip &) {
                danificado = true;
            }
        } else if (corpo.size() + pedaco.size() > limite) {
            // Tested before appending, so a plain body never grows past the limit. With a limit of
            // 100 and 60 bytes held, a piece of 40 is accepted and one of 41 ends the transfer.
            excedido = true;
        } else {
            corpo.append(pedaco);
            return;
        }
        // Reached only on failure, as both successful paths have returned. The flag is already set
        // when `abort` finishes the reply, so the code after the wait can tell why it ended.
        corpo.clear();
        r->abort();
    };
    QObject::connect(r, &QIODevice::readyRead, &contexto, [r, &juntar, &excedido, &danificado] {
        // After a failure `corpo` has been emptied; a late piece must not start filling it again.
        if (excedido || danificado) {
            return;
        }
        const QByteArray pedaco = r->readAll();
        registarAtividade(pedaco.size());
        juntar(pedaco);
    });
    QTimer prazo;
    prazo.setSingleShot(true);
    QObject::connect(&prazo, &QTimer::timeout, &contexto, [r, &esgotado] {
        esgotado = true;
        r->abort();
    });
    // The deadline is absolute, so a second request in the same attempt gets only what is left:
    // with 30 s allowed and 28 s used, it has 2 s. A deadline already past gives a negative rest,
    // raised to 0 so the timer fires at once.
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(prazoFinal - RelogioMonotono::now());
    prazo.start(std::max(resta, std::chrono::milliseconds(0)));

    if (r->isRunning()) {
        co_await qCoro(r).waitForFinished();
    }
    prazo.stop();
    if (!viva) {
        throw FalhaRedeM3u{QStringLiteral("pedido interrompido")};
    }
    // Bytes may remain unread when the reply finishes. They go through `juntar` as well, which can
    // still set `excedido` or `danificado`, so this has to precede the checks below.
    if (!excedido && !danificado && !esgotado && !anunciado && r->bytesAvailable() > 0) {
        const QByteArray resto = r->readAll();
        registarAtividade(resto.size());
        juntar(resto);
    }
    // The flags are examined before the reply's own error: `abort` shows up there as a cancelled
    // operation, and an oversized list would otherwise be taken for a network failure and retried.
    if (anunciado) {
        // Whole division rounds down: 350,000,000 bytes are reported as 333 MB.
        const qint64 mb = *anunciado / 1'048'576;
        throw erroLista(QStringLiteral("a lista M3U é grande demais (") + QString::number(mb) + QStringLiteral(" MB)"),
                        {.numero = mb, .motivo = MotivoFalha::listaGrande});
    }
    if (excedido) {
        // The full size is unknown here because the transfer was cut, so the message gives the
        // limit as "more than".
        const qint64 mb = limite / 1'048'576;
        throw erroLista(QStringLiteral("a lista M3U é grande demais (mais de ") + QString::number(mb) +
                            QStringLiteral(" MB)"),
                        {.numero = mb, .motivo = MotivoFalha::listaGrande});
    }
    if (esgotado) {
        throw FalhaTempoM3u{};
    }
    if (danificado) {
        throw FalhaRedeM3u{QStringLiteral("corpo gzip danificado")};
    }
    const QVariant estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto erro = r->error();
    if (pedidosDaThreadEncerrados() && erro == QNetworkReply::OperationCanceledError) {
        throw FalhaRedeM3u{QStringLiteral("a aplicação está a fechar")};
    }
    // A body broken in transfer (a damaged compressed body included), or a
    // redirect to a server that cannot be reached, is a network failure even
    // when a status arrived.
    const bool corpoPartido = erroDeTransporte(erro) || erro == QNetworkReply::UnknownContentError ||
                              erro == QNetworkReply::OperationCanceledError;
    // An HTTP refusal such as 403 also sets `erro`, but it has a status and is no transport
    // failure: it goes on as a normal reply, for the callers to judge by status.
    if (!estado.isValid() || corpoPartido) {
        throw FalhaRedeM3u{limparCredenciais(r->errorString(), n->segredos())};
    }
    // A gzip stream can stop short without any transport error; only closing the inflater reveals
    // it, and the attempt then counts as a network failure.
    if (inflacao) {
        try {
            inflacao->concluir();
        } catch (const ErroGzip &) {
            throw FalhaRedeM3u{QStringLiteral("corpo gzip incompleto")};
        }
    }
    RespostaM3u saida;
    saida.estado = estado.toInt();
    saida.corpo = std::move(corpo);
    saida.etag = cabecalhoOuNada(r, "etag");
    saida.ultimaModificacao = cabecalhoOuNada(r, "last-modified");
    co_return saida;
}

// Sends the normal request and, if the answer looks like a refusal of the client, repeats it with
// the blank agent. Both share `prazoFinal`, and only a network failure of the second is swallowed;
// its timeout or oversized list reaches the caller.
QCoro::Task<RespostaM3u> pedirComAlternativa(std::shared_ptr<Nucleo> n, QUrl url, RelogioMonotono::time_point prazoFinal) {
    if (n->usarSimples) {
        auto simples = pedir(n, url, true, prazoFinal);
        RespostaM3u resposta = co_await std::move(simples);
        co_return resposta;
    }
    auto principal = pedir(n, url, false, prazoFinal);
    RespostaM3u primeira = co_await std::move(principal);
    // A 200 without a body is treated like a 403. A 304 is also empty but does not match, so an
    // unchanged list causes no second request.
    if ((primeira.estado == 200 && primeira.corpo.isEmpty()) || primeira.estado == 403) {
        std::optional<RespostaM3u> segunda;
        try {
            auto reenvio = pedir(n, url, true, prazoFinal);
            segunda = co_await std::move(reenvio);
        } catch (const FalhaRedeM3u &) {
            // The plain client could not help: the first reply stands.
        }
        // The second reply counts only if it brings a body; after 403 and then 404, for instance,
        // the caller sees the 403.
        if (segunda && segunda->estado == 200 && !segunda->corpo.isEmpty()) {
            n->usarSimples = true;
            co_return std::move(*segunda);
        }
    }
    co_return primeira;
}

// Returns the body, or none when the server confirms the held list with a 304. Makes up to three
// attempts, each with a fresh deadline, pausing 400 ms and then 800 ms between them.
QCoro::Task<std::optional<QByteArray>> descarregarLista(std::shared_ptr<Nucleo> n) {
    const QUrl url(n->endereco, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    // Tested before any request or pause, so a bad link fails at once and is not retried.
    if (!url.isValid() || (esquema != u"http" && esquema != u"https") || url.host().isEmpty()) {
        throw erroLista(QStringLiteral("link M3U inválido"), {.motivo = MotivoFalha::linkInvalido});
    }
    const qint64 segundos = n->opcoes.prazo.count() / 1000;
    std::optional<XtreamException> ultimo;
    auto espera = std::chrono::milliseconds(400);
    for (int tentativa = 1; tentativa <= 3; ++tentativa) {
        if (tentativa > 1) {
            // The application is going down: no one is left for a retry.
            if (pedidosDaThreadEncerrados()) {
                break;
            }
            co_await n->opcoes.esperar(espera);
            espera *= 2;
        }
        std::optional<RespostaM3u> resposta;
        try {
            auto pedido = pedirComAlternativa(n, url, RelogioMonotono::now() + n->opcoes.prazo);
            resposta = co_await std::move(pedido);
        } catch (const FalhaTempoM3u &) {
            ultimo = erroLista(QStringLiteral("a lista M3U não respondeu em ") + QString::number(segundos) +
                                   QStringLiteral("s"),
                               {.numero = segundos, .motivo = MotivoFalha::semResposta});
            continue;
        } catch (const FalhaRedeM3u &f) {
            ultimo = erroLista(QStringLiteral("falha de rede: ") + f.texto, {.motivo = MotivoFalha::semRede});
            continue;
        }
        const int estado = resposta->estado;
        // Too many requests and server errors may pass, so they are retried; other refusals, such
        // as 404, throw below on the first attempt.
        if (estado == 429 || estado >= 500) {
            ultimo = erroLista(QStringLiteral("a lista M3U respondeu ") + QString::number(estado),
                               {.numero = estado, .motivo = MotivoFalha::recusaHttp});
            continue;
        }
        // A 304 with no list held has nothing to confirm and falls through to the refusal below.
        if (estado == 304 && n->atual) {
            co_return std::nullopt;
        }
        if (estado == 200) {
            // Replaced even when the reply has none, so validators of an earlier body are not sent
            // on behalf of this one.
            n->etag = resposta->etag;
            n->ultimaModificacao = resposta->ultimaModificacao;
            co_return std::move(resposta->corpo);
        }
        throw erroLista(QStringLiteral("a lista M3U respondeu ") + QString::number(estado),
                        {.estadoHttp = estado,
                         .corpoVazio = resposta->corpo.isEmpty(),
                         .numero = estado,
                         .motivo = MotivoFalha::recusaHttp});
    }
    // `ultimo` is set here: the loop reaches another attempt, its early break or its end only
    // through a branch that filled it.
    throw *ultimo;
}

QCoro::Task<ListaM3u> carregarLista(std::shared_ptr<Nucleo> n) {
    auto descarga = descarregarLista(n);
    std::optional<QByteArray> corpo = co_await std::move(descarga);
    if (!corpo && n->atual) {
        co_return ListaM3u(*n->atual);
    }
    // The closure owns its bytes and limit and does not touch `Nucleo`, which therefore stays out
    // of the worker's hands.
    auto conversao = [bytes = corpo.value_or(QByteArray()), limite = n->opcoes.limite] {
        return converterListaM3u(bytes, limite);
    };
    auto tarefa = emTrabalhador(std::move(conversao));
    ListaM3u lista = co_await std::move(tarefa);
    // Assigned only after the conversion succeeds; if it throws, the list already held remains in
    // use.
    n->atual = lista;
    co_return lista;
}

// Runs a load to its end without letting an exception out: nobody awaits this task directly, so
// the error is kept in `carga` for `aguardarCarga` to rethrow.
QCoro::Task<> correrCarga(std::shared_ptr<Nucleo> n, std::shared_ptr<CargaM3u> carga) {
    try {
        auto leitura = carregarLista(n);
        carga->lista = co_await std::move(leitura);
    } catch (...) {
        carga->erro = std::current_exception();
        // Dropped before anyone hears of the failure: the next caller starts afresh.
        if (n->carga == carga) {
            // `novaCarga` may have put a newer load in the slot meanwhile; the comparison keeps
            // this failure from removing it.
            n->carga.reset();
        }
    }
    // Comes last, because those woken by it read `lista` or `erro` immediately.
    carga->feita->concluir();
}

// Holds the load and not the client. Each waiter gets its own copy of the list, or the same stored
// exception.
QCoro::Task<ListaM3u> aguardarCarga(std::shared_ptr<CargaM3u> carga) {
    co_await Conclusao::aguardar(carga->feita);
    if (carga->erro) {
        std::rethrow_exception(carga->erro);
    }
    co_return ListaM3u(*carga->lista);
}

std::shared_ptr<CargaM3u> novaCarga(const std::shared_ptr<Nucleo> &n) {
    auto carga = std::make_shared<CargaM3u>();
    // Stored before the task starts: a bad link fails without ever suspending, and `correrCarga`
    // must find the load in the slot to remove it. Stored afterwards, the failed load would stay
    // and be given to later callers.
    n->carga = carga;
    iniciarTarefa(correrCarga(n, carga));
    return carga;
}

QString extensaoOuMp4(const QString &url) {
    return extensaoDoLink(url).value_or(QStringLiteral("mp4"));
}

} // namespace

ClienteM3u::ClienteM3u(const QString &endereco, OpcoesClienteM3u opcoes) : n_(std::make_shared<Nucleo>()) {
    n_->endereco = endereco.trimmed();
    n_->opcoes = std::move(opcoes);
}

ClienteM3u::~ClienteM3u() = default;

const QString &ClienteM3u::endereco() const {
    return n_->endereco;
}

bool ClienteM3u::usaClienteSimples() const {
    return n_->usarSimples;
}

std::optional<ListaM3u> ClienteM3u::listaAtual() const {
    return n_->atual;
}

// Simultaneous callers share one download, and a finished load answers without the network. This
// is no coroutine itself, so the load starts with the call and the returned task does not depend
// on the client.
QCoro::Task<ListaM3u> ClienteM3u::lista() {
    auto carga = n_->carga ? n_->carga : novaCarga(n_);
    return aguardarCarga(carga);
}

// Runs a load outside the shared slot: it refreshes `atual`, while `lista` goes on serving
// whatever load the slot holds.
QCoro::Task<ListaM3u> ClienteM3u::carregar() {
    return carregarLista(n_);
}

QCoro::Task<std::optional<QByteArray>> ClienteM3u::descarregar() {
    return descarregarLista(n_);
}

// Gives the host alone, leaving out the query, where the credentials are.
QString ClienteM3u::rotulo() const {
    const QUrl url(n_->endereco, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return QStringLiteral("Lista M3U");
    }
    return url.host();
}

std::optional<std::pair<QString, QString>> ClienteM3u::credenciaisDoLink() const {
    const QUrl url(n_->endereco, QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    const QUrlQuery q(url);
    // Both parameters must be present, but only the user name must have a value; an empty password
    // is returned as it is.
    if (!q.hasQueryItem(QStringLiteral("username")) || !q.hasQueryItem(QStringLiteral("password"))) {
        return std::nullopt;
    }
    const QString utilizador = q.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded);
    if (utilizador.isEmpty()) {
        return std::nullopt;
    }
    return std::make_pair(utilizador, q.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded));
}

// A list has no account data to consult, so reading it without error is what counts as an active
// account; a failed load throws from here. The new load takes the slot, so later calls to `lista`
// share it.
QCoro::Task<InfoContaPainel> ClienteM3u::obterConta() {
    // Every account check downloads again (conditionally once a list is held).
    auto carga = aguardarCarga(novaCarga(n_));
    co_await std::move(carga);
    InfoContaPainel info;
    info.autorizada = true;
    info.estado = QStringLiteral("Active");
    info.teste = false;
    co_return info;
}

// This listing and the five after it all go through `lista`: the first call pays for the download
// and the others reuse it.
QCoro::Task<QList<CanalListagem>> ClienteM3u::canais() {
    co_return (co_await lista()).canais;
}
QCoro::Task<QList<CategoriaListagem>> ClienteM3u::categoriasCanais() {
    co_return (co_await lista()).categoriasCanais;
}
QCoro::Task<QList<FilmeListagem>> ClienteM3u::filmes() {
    co_return (co_await lista()).filmes;
}
QCoro::Task<QList<CategoriaListagem>> ClienteM3u::categoriasFilmes() {
    co_return (co_await lista()).categoriasFilmes;
}
QCoro::Task<QList<SerieListagem>> ClienteM3u::series() {
    co_return (co_await lista()).series;
}
QCoro::Task<QList<CategoriaListagem>> ClienteM3u::categoriasSeries() {
    co_return (co_await lista()).categoriasSeries;
}

// Builds a film's details as JSON with "info" and "movie_data" objects from the little the list
// knows; "movie_image" is left out when there is no cover.
QCoro::Task<JsonPainel> ClienteM3u::fichaFilme(qint64 id) {
    const ListaM3u l = co_await lista();
    const FilmeM3u *it = l.entradasFilmes.procurar(id);
    // An id obtained from an earlier list may be gone after a reload, which is reported as its own
    // reason and not as a network failure.
    if (!it) {
        throw erroLista(QStringLiteral("o filme ") + QString::number(id) + QStringLiteral(" já não está na lista M3U"),
                        {.motivo = MotivoFalha::foraDaLista});
    }
    const std::string nome = it->nome.toStdString();
    JsonPainel info = JsonPainel::object();
    info["name"] = nome;
    if (it->capa) {
        info["movie_image"] = it->capa->toStdString();
    }
    JsonPainel ficha = JsonPainel::object();
    ficha["info"] = std::move(info);
    ficha["movie_data"] = JsonPainel{{"stream_id", id}, {"name", nome}};
    co_return ficha;
}

QCoro::Task<JsonPainel> ClienteM3u::fichaSerie(qint64 id) {
    const ListaM3u l = co_await lista();
    const SerieM3u *it = l.gruposSeries.procurar(id);
    if (!it) {
        throw erroLista(QStringLiteral("a série ") + QString::number(id) + QStringLiteral(" já não está na lista M3U"),
                        {.motivo = MotivoFalha::foraDaLista});
    }
    JsonPainel info = JsonPainel::object();
    info["name"] = it->nome.toStdString();
    if (it->capa) {
        info["cover"] = it->capa->toStdString();
    }
    JsonPainel episodios = JsonPainel::object();
    for (const EpisodioM3u &ep : it->episodios) {
        // Seasons are text keys, and an episode without one goes under "0". Episodes with seasons
        // 1, 1 and none give two entries under "1" and one under "0", each group in list order.
        const std::string temporada = std::to_string(ep.temporada.value_or(0));
        JsonPainel infoEp = JsonPainel::object();
        if (ep.capa) {
            infoEp["movie_image"] = ep.capa->toStdString();
        }
        JsonPainel e = JsonPainel::object();
        e["id"] = std::to_string(ep.id);
        e["episode_num"] = ep.episodio.value_or(0);
        e["title"] = ep.nome.toStdString();
        e["container_extension"] = extensaoOuMp4(ep.url).toStdString();
        e["info"] = std::move(infoEp);
        // The array is created on the first episode of a season, so a season without episodes
        // never appears.
        if (!episodios.contains(temporada)) {
            episodios[temporada] = JsonPainel::array();
        }
        episodios[temporada].push_back(std::move(e));
    }
    JsonPainel ficha = JsonPainel::object();
    ficha["info"] = std::move(info);
    ficha["episodes"] = std::move(episodios);
    co_return ficha;
}

namespace {
// Keeps two failures apart: a null table means no list has been read yet, while a missing id means
// the list does not hold that stream.
template <typename V> QString urlNoMapa(const TabelaIdsM3u<V> *mapa, qint64 id, const QString &rotulo) {
    if (!mapa) {
        throw ErroEstadoListaM3u(QStringLiteral("lista M3U ainda não lida (") + rotulo + u')');
    }
    const V *it = mapa->procurar(id);
    if (!it) {
        throw ErroEstadoListaM3u(QStringLiteral("stream ") + QString::number(id) + QStringLiteral(" não está na lista M3U"));
    }
    return enderecoDe(*it);
}

// The member pointer picks the table, so channels, films and episodes share one lookup; without a
// list it passes null, which `urlNoMapa` turns into the exception.
template <typename V>
QString urlDoMapa(const std::optional<ListaM3u> &lista, const TabelaIdsM3u<V> ListaM3u::*mapa, qint64 id,
                  const QString &rotulo) {
    return urlNoMapa(lista ? &((*lista).*mapa) : nullptr, id, rotulo);
}
} // namespace

QString ClienteM3u::urlCanal(qint64 id) const {
    return urlDoMapa(n_->atual, &ListaM3u::urlPorCanal, id, rotulo());
}

// The second argument is ignored, since the list entry already gives the address.
QString ClienteM3u::urlFilme(qint64 id, const QString &) const {
    return urlDoMapa(n_->atual, &ListaM3u::entradasFilmes, id, rotulo());
}

namespace {
// A copy of one table of the current list (shared, not duplicated): a newer
// list read on the interface thread replaces the client's own, never this one.
template <typename V>
EnderecoCanal resolvedorDoMapa(const std::optional<ListaM3u> &lista, const TabelaIdsM3u<V> ListaM3u::*mapa,
                               QString rotulo) {
    // Stays empty when no list is held. Such a resolver throws on every call, even after a list
    // arrives, so it has to be requested again after loading.
    std::optional<TabelaIdsM3u<V>> copia;
    if (lista) {
        copia = (*lista).*mapa;
    }
    return [copia = std::move(copia), rotulo = std::move(rotulo)](qint64 id) {
        return urlNoMapa(copia ? &*copia : nullptr, id, rotulo);
    };
}
} // namespace

EnderecoFilme ClienteM3u::enderecosFilmes() const {
    return [resolver = resolvedorDoMapa(n_->atual, &ListaM3u::entradasFilmes, rotulo())](
               qint64 id, const QString &) { return resolver(id); };
}

EnderecoCanal ClienteM3u::enderecosCanais() const {
    return resolvedorDoMapa(n_->atual, &ListaM3u::urlPorCanal, rotulo());
}

QString ClienteM3u::urlEpisodio(qint64 id, const QString &) const {
    return urlDoMapa(n_->atual, &ListaM3u::urlPorEpisodio, id, rotulo());
}

QCoro::Task<std::optional<QUrl>> ClienteM3u::urlGuia() {
    std::optional<QString> texto;
    // A held list answers directly, even one without a guide address; a load is awaited only when
    // there is none.
    if (n_->atual) {
        texto = n_->atual->urlGuia;
    } else {
        texto = (co_await lista()).urlGuia;
    }
    if (!texto || texto->isEmpty()) {
        co_return std::nullopt;
    }
    // The field may name several guides separated by commas; only the first is used, so "a, b"
    // gives "a".
    const QString primeiro = texto->section(u',', 0, 0).trimmed();
    const QUrl url(primeiro, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    // An unusable guide address counts as no guide and raises no error, since the list itself
    // still works.
    if (!url.isValid() || (esquema != u"http" && esquema != u"https")) {
        co_return std::nullopt;
    }
    co_return url;
}

// Built from the whole trimmed address: surrounding spaces make no difference, but two links that
// differ only in their query are distinct.
QString ClienteM3u::identidade() const {
    return QStringLiteral("m3u|") + n_->endereco;
}

} // namespace zuna

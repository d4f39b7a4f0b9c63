/*
 * Carries the app's calls to the account service and turns replies into typed values. The public
 * calls build a path or a JSON body and, but for the one that returns raw bytes, pass through
 * `pedir`, which adds the headers, sends the request and maps transport failures to
 * `AccountApiException`. `interpretar` then accepts only a JSON object and turns a status of 400
 * or more into a refusal with the service's code. Values that identify the device are collected
 * from each request so that they can be removed from failure texts. The base address is worked out
 * once, at construction, and an empty one makes calls fail before anything is sent.
 */
#include "account/cliente_conta.h"

#include "account/account_api_exception.h"
#include "core/credenciais.h"
#include "net/json_externo.h"
#include "platform/configuracao.h"
#include "platform/endereco_servico.h"
#include "net/cliente_http_contador.h"
#include "net/conjunto_caracteres.h"
#include "net/json_catalogo.h"
#include "platform/diagnostico.h"

#include <QUrl>
#include <QUrlQuery>

namespace zuna {

namespace {

using Json = nlohmann::ordered_json;

const QString sufixoFuncoes = QStringLiteral("/functions/v1");

// The functions' base address from a configured service address; empty when
// the value is empty or not an http(s) address with a host.
QString baseDeEndereco(QString endereco) {
    // An empty result is the mark for "no service configured" that `pedir` and
    // `obterSemCabecalhos` test. An address that already ends in the suffix is kept as it is, so
    // the suffix is never doubled.
    endereco = semBarrasFinais(endereco.trimmed());
    if (endereco.isEmpty() || !enderecoServicoValido(endereco)) {
        return {};
    }
    return endereco.endsWith(sufixoFuncoes) ? endereco : endereco + sufixoFuncoes;
}

// Values that name or prove this device: they travel in queries and bodies and
// must never reach a failure text.
bool chaveSecreta(const std::string &chave) {
    // The suffix rule covers names such as "device_key" and "owner_pair_key" without listing them.
    // The size test keeps the comparison inside the string and leaves out a bare "_key".
    return chave == "device_id" || chave == "correlation_hint" ||
           (chave.size() > 4 && chave.compare(chave.size() - 4, 4, "_key") == 0);
}

// Each query value counts as secret whatever its name, while a body gives only its top-level texts
// whose key passes `chaveSecreta`. A new secret field needs a name that the test recognises to be
// covered here.
QStringList segredosDoPedido(const QString &caminho, const std::optional<Json> &corpo) {
    QStringList segredos;
    const qsizetype interrogacao = caminho.indexOf(QLatin1Char('?'));
    if (interrogacao >= 0) {
        const QUrlQuery consulta(caminho.mid(interrogacao + 1));
        for (const auto &[chave, valor] : consulta.queryItems(QUrl::FullyDecoded)) {
            Q_UNUSED(chave);
            segredos << valor;
        }
    }
    if (corpo && corpo->is_object()) {
        for (auto it = corpo->begin(); it != corpo->end(); ++it) {
            if (chaveSecreta(it.key()) && it.value().is_string()) {
                segredos << QString::fromStdString(it.value().get<std::string>());
            }
        }
    }
    // An empty text matches at every position, so it must not be among the texts to be removed.
    segredos.removeAll(QString());
    return segredos;
}

// The text carries only the status, never a piece of the reply, and no reply object is attached
// because that belongs to refusals.
AccountApiException respostaInvalida(int estado) {
    return AccountApiException(QStringLiteral("resposta inválida do servidor (%1)").arg(estado),
                               MotivoFalha::respostaInvalida, std::nullopt, estado);
}

// The body is checked before the status. A gateway's HTML page with status 502 is therefore an
// invalid reply, not a refusal by the service, since it holds no code to act on.
Json interpretar(const RespostaHttp &resposta, const QStringList &segredos) {
    Json valor;
    try {
        const std::string texto =
            paraUtf8Estrito(resposta.corpo, conjuntoDoTipoConteudo(resposta.tipoConteudo()));
        valor = lerJsonExterno(texto);
    } catch (const ErroDescodificacao &) {
        throw respostaInvalida(resposta.estado);
    } catch (const ErroJsonExterno &) {
        throw respostaInvalida(resposta.estado);
    }
    if (!valor.is_object()) {
        throw respostaInvalida(resposta.estado);
    }
    // Redirects and every success status with an object pass here; callers that accept only 200
    // are served by the earlier test in `pedir`.
    if (resposta.estado < 400) {
        return valor;
    }
    // A 404 with {"error": "sem_provider"} gives the code "sem_provider", which `eCodigo` can
    // compare; a 503 whose object has no text under "error" gives "erro 503". `codigo` is a copy
    // of its own, so `valor` can be moved into the exception below.
    const auto erro = valor.find("error");
    const QString codigo = erro != valor.end() && erro->is_string()
                               ? QString::fromStdString(erro->get<std::string>())
                               : QStringLiteral("erro %1").arg(resposta.estado);
    // The code is shown inside the "couldn't do this" message: held to what a
    // screen can show, once the secrets are out of it.
    throw AccountApiException(json::cortarParaEcra(limparCredenciais(codigo, segredos), json::maximoTextoCurto),
                              MotivoFalha::servidor, std::move(valor), resposta.estado);
}

// Treats an empty text like a missing one, so that the caller leaves the key out of the body.
std::optional<QString> semVazio(const std::optional<QString> &texto) {
    if (texto && !texto->isEmpty()) {
        return texto;
    }
    return std::nullopt;
}

} // namespace

// Members are initialised in the order the class declares them. `base_` and `chavePublica_` read
// `opcoes` and must come before `opcoes_`, which moves it away; `http_` reads `opcoes_` and must
// come after it. A configured value is used only when the option is absent: an option holding an
// empty text still wins.
ClienteConta::ClienteConta(OpcoesClienteConta opcoes)
    : base_(baseDeEndereco(opcoes.endereco.value_or(valorConfiguracao(Configuracao::contaUrl)))),
      chavePublica_(opcoes.chavePublica.value_or(valorConfiguracao(Configuracao::contaChave)).trimmed()),
      opcoes_(std::move(opcoes)), http_(std::make_unique<ClienteHttpContador>(opcoes_.gestor)) {
}

// Defaulted here because destroying `http_` needs the complete type of the HTTP client, which this
// source includes.
ClienteConta::~ClienteConta() = default;

// Names and values are encoded, so a value cannot start another parameter: `device_id` with "a
// b&c" gives "?device_id=a%20b%26c". Without pairs the function's name comes back alone.
QString ClienteConta::caminhoComConsulta(const QString &funcao, const QList<QPair<QString, QString>> &pares) {
    QString caminho = funcao;
    QChar separador = QLatin1Char('?');
    for (const auto &[chave, valor] : pares) {
        caminho += separador + QString::fromLatin1(QUrl::toPercentEncoding(chave)) + QLatin1Char('=') +
                   QString::fromLatin1(QUrl::toPercentEncoding(valor));
        separador = QLatin1Char('&');
    }
    return caminho;
}

// Takes its arguments by value because they must outlive the wait for the reply; the client itself
// must also live until the task ends. `caminho` arrives already encoded, with its query. Failures
// reach the caller when it awaits the task, also those thrown before any request is sent.
QCoro::Task<Json> ClienteConta::pedir(QByteArray metodo, QString caminho, std::optional<Json> corpo,
                                      std::chrono::milliseconds prazo, bool so200ou204) {
    if (base_.isEmpty()) {
        throw AccountApiException::naoConfigurado();
    }
    PedidoHttp pedido;
    pedido.url = QUrl(base_ + QLatin1Char('/') + caminho);
    pedido.metodo = metodo;
    pedido.prazo = prazo;
    pedido.limiteCorpo = opcoes_.limiteCorpo;
    pedido.bufferLeitura = 64 * 1024;
    // Account calls are not source downloads: the load watchdog must not see them.
    pedido.contarAtividade = false;
    pedido.cabecalhos.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    if (corpo) {
        pedido.cabecalhos.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        // Compact JSON on one line. The `replace` handler puts a replacement character where a
        // text is not valid UTF-8; the default handler would throw and lose the whole call.
        const std::string texto = corpo->dump(-1, ' ', false, Json::error_handler_t::replace);
        pedido.corpo = QByteArray(texto.data(), static_cast<qsizetype>(texto.size()));
    }
    if (!chavePublica_.isEmpty()) {
        pedido.cabecalhos.append(qMakePair(QByteArray("apikey"), chavePublica_.toUtf8()));
    }
    // Kept in a local copy as well as in the request: `pedido` is moved into the send, and the
    // failure texts after it still need the list.
    QStringList segredos = segredosDoPedido(caminho, corpo);
    // The key travels in a header, where `segredosDoPedido` does not look, so it is added by hand.
    if (!chavePublica_.isEmpty()) {
        segredos << chavePublica_;
    }
    pedido.segredos = segredos;

    RespostaHttp resposta;
    try {
        auto envio = http_->enviar(std::move(pedido));
        resposta = co_await envio;
    } catch (const FalhaHttp &f) {
        switch (f.tipo()) {
        case FalhaHttp::Tipo::tempoEsgotado:
            throw AccountApiException(QStringLiteral("o servidor não respondeu a tempo"),
                                      MotivoFalha::semResposta);
        case FalhaHttp::Tipo::corpoExcessivo:
            throw AccountApiException(
                QStringLiteral("resposta do servidor grande demais (%1)").arg(f.texto()),
                MotivoFalha::respostaInvalida);
        // Leaves the switch for the throw below it, which handles network failures.
        case FalhaHttp::Tipo::rede: break;
        }
        throw AccountApiException(QStringLiteral("falha de rede: ") + limparCredenciais(f.texto(), segredos),
                                  MotivoFalha::semRede);
    }
    // A 204 has no body and would fail the object check in `interpretar`, so it returns a null
    // value first. Other statuses below 400, such as 201 or 302, are refused; from 400 on the
    // reply goes to `interpretar`, which keeps the service's code.
    if (so200ou204) {
        if (resposta.estado == 204) {
            co_return Json();
        }
        if (resposta.estado != 200 && resposta.estado < 400) {
            throw respostaInvalida(resposta.estado);
        }
    }
    co_return interpretar(resposta, segredos);
}

QCoro::Task<Json> ClienteConta::obter(QString caminho, std::optional<std::chrono::milliseconds> prazo,
                                      bool so200ou204) {
    // A caller can shorten the client's time limit but not extend it: with a limit of 15 seconds,
    // 8 stays 8 and 20 becomes 15.
    return pedir("GET", std::move(caminho), std::nullopt, prazo ? std::min(*prazo, opcoes_.prazo) : opcoes_.prazo,
                 so200ou204);
}

// Adds no headers of its own, the public key included, and returns the status with the raw bytes.
// A 404 or 500 is therefore a normal result here, and the caller has to look at the status itself.
QCoro::Task<std::pair<int, QByteArray>> ClienteConta::obterSemCabecalhos(QString caminho,
                                                                        std::chrono::milliseconds prazo) {
    if (base_.isEmpty()) {
        throw AccountApiException::naoConfigurado();
    }
    PedidoHttp pedido;
    pedido.url = QUrl(base_ + QLatin1Char('/') + caminho);
    pedido.metodo = "GET";
    pedido.prazo = std::min(prazo, opcoes_.prazo);
    pedido.limiteCorpo = opcoes_.limiteCorpo;
    pedido.contarAtividade = false;
    pedido.segredos = segredosDoPedido(caminho, std::nullopt);
    RespostaHttp resposta;
    try {
        auto envio = http_->enviar(std::move(pedido));
        resposta = co_await envio;
    } catch (const FalhaHttp &f) {
        // Only fixed texts are used, so nothing from the transport's message is passed on.
        // Whatever is not a time-out, an oversized body included, is reported as a network
        // failure.
        throw AccountApiException(f.tipo() == FalhaHttp::Tipo::tempoEsgotado
                                      ? QStringLiteral("o servidor não respondeu a tempo")
                                      : QStringLiteral("falha de rede"),
                                  f.tipo() == FalhaHttp::Tipo::tempoEsgotado ? MotivoFalha::semResposta
                                                                              : MotivoFalha::semRede);
    }
    co_return std::make_pair(resposta.estado, resposta.corpo);
}

QCoro::Task<Json> ClienteConta::publicar(QString funcao, Json corpo) {
    return pedir("POST", std::move(funcao), std::move(corpo), opcoes_.prazo);
}

QCoro::Task<Json> ClienteConta::alterarListas(Json corpo) {
    return pedir("PATCH", QStringLiteral("account-lists"), std::move(corpo), opcoes_.prazo);
}

QCoro::Task<> ClienteConta::ligarFonte(QString idAparelho, QString idFonte, bool ligar) {
    Json corpo = Json::object();
    corpo["device_id"] = idAparelho.toStdString();
    corpo["id"] = idFonte.toStdString();
    corpo["ligar"] = ligar;
    // The reply's content is not used: the change counts as accepted when no exception comes out
    // of the wait.
    auto envio = alterarListas(std::move(corpo));
    co_await envio;
}

QCoro::Task<QString> ClienteConta::reclamarChaveAparelho(QString classe, QString idAparelho,
                                                         std::optional<QString> correlacao,
                                                         std::optional<QString> modelo, QString plataforma) {
    Json corpo = Json::object();
    corpo["device_id"] = idAparelho.toStdString();
    corpo["platform"] = plataforma.toStdString();
    corpo["classe"] = classe.toStdString();
    if (const auto m = semVazio(modelo)) {
        corpo["modelo"] = m->toStdString();
    }
    if (const auto c = semVazio(correlacao)) {
        corpo["correlation_hint"] = c->toStdString();
    }
    auto envio = publicar(QStringLiteral("device-claim-key"), std::move(corpo));
    const Json resposta = co_await envio;
    const QString chave = json::lerTexto(resposta, "device_key");
    // An empty key is a format error, so a caller never receives one as if the claim had worked.
    if (chave.isEmpty()) {
        throw ErroFormatoCatalogo(QStringLiteral("device_key: chave vazia"));
    }
    co_return chave;
}

QCoro::Task<ChaveEmparelhamento> ClienteConta::pedirChaveEmparelhamento(QString idAparelho, bool telaEntrada,
                                                                        std::optional<int> validadeSegundos) {
    Json corpo = Json::object();
    corpo["device_id"] = idAparelho.toStdString();
    if (validadeSegundos) {
        corpo["validade_segundos"] = *validadeSegundos;
    }
    // Sent only when true; otherwise the key is absent rather than false, as `validade_segundos`
    // is absent rather than null.
    if (telaEntrada) {
        corpo["tela_entrada"] = true;
    }
    auto envio = publicar(QStringLiteral("device-pair-key"), std::move(corpo));
    const Json resposta = co_await envio;
    co_return ChaveEmparelhamento::deJson(resposta);
}

QCoro::Task<std::optional<DispositivosConta>> ClienteConta::dispositivos(QString idAparelho) {
    Json resposta;
    try {
        auto envio = obter(caminhoComConsulta(QStringLiteral("account-devices"),
                                              {{QStringLiteral("device_id"), idAparelho}}));
        resposta = co_await envio;
    } catch (const AccountApiException &e) {
        // No account for this device is an expected state and becomes an empty optional, which a
        // caller can tell from an account with an empty device list. Other failures go on to the
        // caller.
        if (e.eCodigo("account_not_found")) {
            co_return std::nullopt;
        }
        throw;
    }
    co_return DispositivosConta::deJson(resposta);
}

namespace {
// Shared by both steps of linking, so preview and confirmation send the same fields and differ
// only in `fase`. The three key fields end in "_key", which is what puts their values among the
// secrets removed from failure texts.
Json corpoLigacao(const char *fase, const QString &chaveDono, const QString &chaveEmparelhamentoDono,
                  const QString &codigoNovo) {
    Json corpo = Json::object();
    corpo["fase"] = fase;
    corpo["owner_device_key"] = chaveDono.toStdString();
    corpo["owner_pair_key"] = chaveEmparelhamentoDono.toStdString();
    corpo["new_pair_key"] = codigoNovo.toStdString();
    return corpo;
}
} // namespace

QCoro::Task<PreVisualizacaoLigacao> ClienteConta::previsualizarLigacao(QString chaveDono,
                                                                      QString chaveEmparelhamentoDono,
                                                                      QString codigoNovo) {
    auto envio = publicar(QStringLiteral("account-devices-link"),
                          corpoLigacao("previsualizar", chaveDono, chaveEmparelhamentoDono, codigoNovo));
    const Json resposta = co_await envio;
    co_return PreVisualizacaoLigacao::deJson(resposta);
}

// Takes the same three values as `previsualizarLigacao` and sends them again: this client keeps
// nothing from the preview.
QCoro::Task<ResultadoLigacao> ClienteConta::confirmarLigacao(QString chaveDono, QString chaveEmparelhamentoDono,
                                                             QString codigoNovo) {
    auto envio = publicar(QStringLiteral("account-devices-link"),
                          corpoLigacao("confirmar", chaveDono, chaveEmparelhamentoDono, codigoNovo));
    const Json resposta = co_await envio;
    co_return ResultadoLigacao::deJson(resposta);
}

QCoro::Task<QList<Dispositivo>> ClienteConta::removerDispositivo(QString chaveDono, QString chaveEmparelhamentoDono,
                                                                 QString chaveAparelho) {
    Json corpo = Json::object();
    corpo["owner_device_key"] = chaveDono.toStdString();
    corpo["owner_pair_key"] = chaveEmparelhamentoDono.toStdString();
    corpo["device_key"] = chaveAparelho.toStdString();
    auto envio = publicar(QStringLiteral("account-devices-remove"), std::move(corpo));
    const Json resposta = co_await envio;
    // The result is the device list read from this same reply, so no second request is needed
    // after a removal.
    co_return lerDispositivosRestantes(resposta);
}

QCoro::Task<QList<FonteDaConta>> ClienteConta::fontesDaConta(QString idAparelho,
                                                             std::optional<std::chrono::milliseconds> prazo) {
    const QString caminho = caminhoComConsulta(QStringLiteral("account-xtream-credentials"),
                                               {{QStringLiteral("device_id"), idAparelho}});
    auto envio = pedir("GET", caminho, std::nullopt, prazo ? std::min(*prazo, opcoes_.prazo) : opcoes_.prazo);
    const Json resposta = co_await envio;
    // A reference into `resposta`, which must stay alive while the list is read.
    const Json &listas = json::obrigatorio(resposta, "listas");
    if (!listas.is_array()) {
        throw ErroFormatoCatalogo(QStringLiteral("listas: esperava-se uma lista"));
    }
    QList<FonteDaConta> fontes;
    for (const Json &item : listas) {
        // A source refused for its id is left out; the reply's other sources stand.
        if (item.is_object()) {
            const auto id = item.find("id");
            // Only an id that is present and a text is judged here. An item that is not an object,
            // or whose id is missing or of another type, goes on to `deJson`. With three sources
            // and the second refused, the other two come back in their order.
            if (id != item.end() && id->is_string() && !idFonteValido(json::paraQString(*id))) {
                qCInfo(zunaDiagnostico, "DiduZivo: fonte da conta ignorada: id recusado");
                continue;
            }
        }
        fontes.push_back(FonteDaConta::deJson(item));
    }
    co_return fontes;
}

// Returns true when the account left its provider and false when it had none. `aoSair` runs in
// both cases, before the awaiting caller gets the result, and does not run when another failure is
// thrown.
QCoro::Task<bool> ClienteConta::sairDoFornecedor(QString idAparelho, std::function<void()> aoSair) {
    Json corpo = Json::object();
    corpo["device_id"] = idAparelho.toStdString();
    bool saiu = true;
    try {
        auto envio = publicar(QStringLiteral("account-provider-leave"), std::move(corpo));
        co_await envio;
    } catch (const AccountApiException &e) {
        if (!e.eCodigo("sem_provider")) {
            throw;
        }
        saiu = false;
    }
    if (aoSair) {
        aoSair();
    }
    co_return saiu;
}

QCoro::Task<> ClienteConta::reportarValidadeLista(QString idAparelho, QString idLista,
                                                  std::optional<QDateTime> expiraEm, QString estado) {
    Json corpo = Json::object();
    corpo["device_id"] = idAparelho.toStdString();
    corpo["lista_id"] = idLista.toStdString();
    if (expiraEm && expiraEm->isValid()) {
        // Whole seconds, rounded down also before the epoch.
        const qint64 ms = expiraEm->toMSecsSinceEpoch();
        // Integer division rounds towards zero, which is wrong below zero, hence the second form:
        // 1999 ms gives 1, while -1500 ms gives -((1500 + 999) / 1000) = -2.
        corpo["exp_date"] = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    } else {
        // A missing or invalid date is sent as an explicit null, so the key is in every body.
        corpo["exp_date"] = nullptr;
    }
    corpo["status"] = estado.toStdString();
    auto envio = publicar(QStringLiteral("account-xtream-expiry"), std::move(corpo));
    co_await envio;
}

namespace {
// Unlike `semVazio`, an absent profile is sent as null instead of being left out, and an empty
// text stays a text.
Json perfilOuNulo(const std::optional<QString> &perfil) {
    return perfil ? Json(perfil->toStdString()) : Json(nullptr);
}
} // namespace

QCoro::Task<RespostaSincronizacao> ClienteConta::sincronizar(QString idAparelho, QList<ItemSincronizacao> itens,
                                                             std::optional<QString> perfilEmUso) {
    Json corpo = Json::object();
    corpo["device_id"] = idAparelho.toStdString();
    // Starts as an array because a default value would be written as null when there are no items.
    Json lista = Json::array();
    for (const ItemSincronizacao &item : std::as_const(itens)) {
        lista.push_back(item.paraJson());
    }
    corpo["itens"] = std::move(lista);
    corpo["perfil_em_uso"] = perfilOuNulo(perfilEmUso);
    auto envio = publicar(QStringLiteral("cloud-sync"), std::move(corpo));
    const Json resposta = co_await envio;
    co_return RespostaSincronizacao::deJson(resposta);
}

// Calls the same service function as `sincronizar`, but with `so_presenca` set and no items, and
// reads only the profiles in use from the reply.
QCoro::Task<QList<PerfilEmUso>> ClienteConta::enviarPresenca(QString idAparelho,
                                                            std::optional<QString> perfilEmUso) {
    Json corpo = Json::object();
    corpo["device_id"] = idAparelho.toStdString();
    corpo["so_presenca"] = true;
    corpo["perfil_em_uso"] = perfilOuNulo(perfilEmUso);
    auto envio = publicar(QStringLiteral("cloud-sync"), std::move(corpo));
    const Json resposta = co_await envio;
    co_return lerPerfisEmUso(resposta);
}

// An empty optional means that the read failed, an empty list that the account has no usable
// source. The wait is at most 8 seconds, or the client's own limit if that is shorter.
QCoro::Task<std::optional<QList<FonteDaConta>>> obterFontesDaConta(ClienteConta &cliente,
                                                                   QString idAparelho) {
    std::optional<QList<FonteDaConta>> fontes;
    try {
        auto leitura = cliente.fontesDaConta(std::move(idAparelho), std::chrono::seconds(8));
        fontes = co_await leitura;
    } catch (...) {
        // The catalogue goes on with what it has.
    }
    co_return std::as_const(fontes);
}

} // namespace zuna

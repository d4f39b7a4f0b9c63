/*
 * Searches OpenSubtitles for subtitles and downloads the chosen one. A search asks for one
 * language at a time, keeps each parsed reply in a cache under its URL, drops repeated ids and
 * ranks what is left. A download first asks the API for a link, with the user's token when there
 * is one, and then fetches the file from that link without credentials. Both go through one
 * request routine that turns transport failures into LegendasException and retries once after a
 * 429. Statuses are judged by its callers.
 */
#include "player/cliente_open_subtitles.h"

#include "core/numero_externo.h"
#include "net/cliente_http_contador.h"
#include "net/json_externo.h"
#include "player/documento_legendas.h"

#include <QCoroTimer>
#include <QHostAddress>
#include <QUrl>
#include <QUrlQuery>
#include <QSet>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace zuna {

namespace {

using Json = nlohmann::ordered_json;

const QString fonteOpenSubtitles = QStringLiteral("opensubtitles");

// The paths appended to these bases begin with a slash, so any number of trailing ones is removed
// to avoid doubling it.
QString semBarraFinal(QString url) {
    url = url.trimmed();
    while (url.endsWith(QLatin1Char('/'))) {
        url.chop(1);
    }
    return url;
}

// A reply's object, read through the depth-capped reader; none when it is not
// JSON, nests too deeply or is not an object.
std::optional<Json> objetoJson(const QByteArray &corpo) {
    try {
        // The trip through QString replaces invalid UTF-8 bytes, so the parser is given
        // well-formed text.
        Json j = lerJsonExterno(QString::fromUtf8(corpo).toStdString());
        if (j.is_object()) {
            return j;
        }
    } catch (const ErroJsonExterno &) {
        // Not JSON, or nested past the cap: read as no object.
    }
    return std::nullopt;
}

// The strict form, for searches, where a reply without an object is a failure. The download uses
// objetoJson directly, because there the status alone can still tell what happened.
Json lerJson(const QByteArray &corpo) {
    auto j = objetoJson(corpo);
    if (!j) {
        throw LegendasException(QStringLiteral("resposta do OpenSubtitles não é JSON"), MotivoFalha::respostaInvalida);
    }
    return std::move(*j);
}

// A 429 reaches this point only after pedir has already waited and tried again. The download
// handles 406 on its own before coming here.
void verificarEstado(int estado) {
    if (estado == 200) {
        return;
    }
    if (estado == 401) {
        throw LegendasException(QStringLiteral("chave do OpenSubtitles recusada"), MotivoFalha::chaveInvalida);
    }
    if (estado == 429) {
        throw LegendasException(QStringLiteral("limite de pedidos por segundo atingido"), MotivoFalha::limitePedidos);
    }
    throw LegendasException(QStringLiteral("OpenSubtitles respondeu %1").arg(estado), MotivoFalha::recusaHttp);
}

// Only a JSON true counts; a missing key, a null, a number or the text "true" all read as false.
bool verdadeiro(const Json &a, const char *chave) {
    const auto it = a.find(chave);
    return it != a.end() && it->is_boolean() && it->get<bool>();
}

QString texto(const Json &a, const char *chave) {
    const auto it = a.find(chave);
    if (it == a.end() || it->is_null()) {
        return {};
    }
    if (it->is_string()) {
        return QString::fromStdString(it->get<std::string>());
    }
    // Other kinds give their JSON text, so a number 5 reads as "5".
    return QString::fromStdString(it->dump());
}

// A number as a whole value, a fraction cut toward zero; none for anything
// else or for a number no 64-bit integer holds.
std::optional<qint64> inteiro(const Json &a, const char *chave) {
    const auto it = a.find(chave);
    if (it == a.end()) {
        return std::nullopt;
    }
    return inteiroJsonQueCabe<qint64>(*it);
}

// Tries the form with milliseconds first, then the plain one. Empty or unreadable text gives none,
// and a result is always in UTC.
std::optional<QDateTime> dataHora(const QString &t) {
    if (t.isEmpty()) {
        return std::nullopt;
    }
    QDateTime d = QDateTime::fromString(t.trimmed(), Qt::ISODateWithMs);
    if (!d.isValid()) {
        d = QDateTime::fromString(t.trimmed(), Qt::ISODate);
    }
    if (!d.isValid()) {
        return std::nullopt;
    }
    return d.toUTC();
}

// Turns one entry of the reply into a result, or none when it cannot be offered: no attributes
// object, foreign parts only, no usable file id, or a number of files other than one. The download
// asks for a single file id, so a subtitle split over two files could not be fetched whole.
std::optional<ResultadoLegenda> lerResultadoLegenda(const Json &elemento, const QString &lingua) {
    const auto it = elemento.find("attributes");
    if (it == elemento.end() || !it->is_object()) {
        return std::nullopt;
    }
    const Json &a = *it;
    if (verdadeiro(a, "foreign_parts_only")) {
        return std::nullopt;
    }
    const auto ficheiros = a.find("files");
    if (ficheiros == a.end() || !ficheiros->is_array() || ficheiros->size() != 1 || !(*ficheiros)[0].is_object()) {
        return std::nullopt;
    }
    const Json &ficheiro = (*ficheiros)[0];
    const auto idFicheiro = ficheiro.find("file_id");
    if (idFicheiro == ficheiro.end() || !idFicheiro->is_number()) {
        return std::nullopt;
    }
    const auto id = inteiro(ficheiro, "file_id");
    if (!id) {
        return std::nullopt;
    }
    ResultadoLegenda r;
    r.fonte = fonteOpenSubtitles;
    r.id = QString::number(*id);
    r.release = texto(a, "release").trimmed();
    if (r.release.isEmpty()) {
        r.release = texto(ficheiro, "file_name");
    }
    // The search's own language stands in when the entry names none. Normalizing matters because
    // the ranking compares this text exactly with the request's languages.
    r.lingua = normalizarLinguaLegenda(a.contains("language") ? texto(a, "language") : lingua);
    r.deficienciaAuditiva = verdadeiro(a, "hearing_impaired");
    r.traducaoAutomatica = verdadeiro(a, "machine_translated") || verdadeiro(a, "ai_translated");
    r.confiavel = verdadeiro(a, "from_trusted");
    r.descargas = inteiro(a, "download_count").value_or(0);
    return r;
}

QCoro::Task<> dormirTemporizador(std::chrono::milliseconds ms) {
    co_await QCoro::sleepFor(ms);
}

} // namespace

QString textoTipoConteudoLegenda(TipoConteudoLegenda tipo) {
    return tipo == TipoConteudoLegenda::filme ? QStringLiteral("TipoConteudoLegenda.filme")
                                              : QStringLiteral("TipoConteudoLegenda.episodio");
}

QString PedidoLegenda::textoDiagnostico() const {
    const QString lista = QLatin1Char('[') + linguas.join(QStringLiteral(", ")) + QLatin1Char(']');
    if (tipo == TipoConteudoLegenda::filme) {
        return QStringLiteral("filme %1 %2").arg(tmdbId).arg(lista);
    }
    // The list goes in last, so nothing inside it can be taken for a placeholder by a later arg
    // call. Series 10, season 1, episode 2 gives "série 10 T1E2 [pt-pt, en]".
    return QStringLiteral("série %1 T%2E%3 %4").arg(tmdbId).arg(temporada).arg(numeroEpisodio).arg(lista);
}

QString ResultadoLegenda::textoDiagnostico() const {
    // The four texts are put in by a single call, so a release name containing something like %1
    // is left as it is.
    return QStringLiteral("%1:%2 [%3] %4").arg(fonte, id, lingua, release);
}

QString chaveResultadoLegenda(const ResultadoLegenda &resultado) {
    return resultado.fonte + QLatin1Char(':') + resultado.id;
}

// The last three values describe a used-up daily quota. In this file only the end of descarregar
// sets them; the other failures leave them at their defaults.
LegendasException::LegendasException(QString mensagem, MotivoFalha motivo, bool limiteAtingido,
                                     std::optional<QDateTime> renovaEm, bool comToken)
    : FalhaServico("", std::move(mensagem), {.motivo = motivo, .origem = OrigemFalha::legendas}),
      limiteAtingido_(limiteAtingido), renovaEm_(std::move(renovaEm)), comToken_(comToken) {
}

// Maps the spellings in use to one code for each known language: "PT_BR" becomes "pt-br", as does
// "pob". Plain "pt" counts as European Portuguese. A language outside the lists comes back
// trimmed, in lower case and with hyphens.
QString normalizarLinguaLegenda(const QString &lingua) {
    QString l = lingua.trimmed().toLower();
    l.replace(QLatin1Char('_'), QLatin1Char('-'));
    static const QStringList europeu = {"pt", "pt-pt", "por", "portuguese"};
    static const QStringList brasileiro = {"pt-br", "br-pt", "pob", "brazilian", "brazilian-portuguese"};
    static const QStringList ingles = {"en", "eng", "english", "en-us", "en-gb"};
    if (europeu.contains(l)) {
        return QStringLiteral("pt-pt");
    }
    if (brasileiro.contains(l)) {
        return QStringLiteral("pt-br");
    }
    if (ingles.contains(l)) {
        return QStringLiteral("en");
    }
    return l;
}

QList<ResultadoLegenda> ordenarResultadosLegendas(QList<ResultadoLegenda> resultados, const PedidoLegenda &pedido) {
    // With pt-pt and en requested, pt-pt ranks 0, en ranks 1 and any other language 2, after all
    // those asked for.
    auto posto = [&](const ResultadoLegenda &r) {
        const auto i = pedido.linguas.indexOf(r.lingua);
        return i < 0 ? pedido.linguas.size() : i;
    };
    // A stable sort keeps the original order as the last key.
    std::stable_sort(resultados.begin(), resultados.end(), [&](const ResultadoLegenda &a, const ResultadoLegenda &b) {
        // The request's language order decides first, then human work before automatic
        // translation, then trusted uploaders, and last the higher download count.
        const auto pa = posto(a);
        const auto pb = posto(b);
        if (pa != pb) {
            return pa < pb;
        }
        if (a.traducaoAutomatica != b.traducaoAutomatica) {
            return !a.traducaoAutomatica;
        }
        if (a.confiavel != b.confiavel) {
            return a.confiavel;
        }
        return a.descargas > b.descargas;
    });
    return resultados;
}

// Accepts https to any host, and plain http only to this machine. No name is looked up: http
// passes for the name localhost or a literal loopback address, and another name fails even if it
// would resolve to one.
bool ligacaoLegendaPermitida(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString esquema = url.scheme().toLower();
    if (esquema == QLatin1String("https")) {
        return true;
    }
    if (esquema != QLatin1String("http")) {
        return false;
    }
    const QString anfitriao = url.host().toLower();
    if (anfitriao == QLatin1String("localhost")) {
        return true;
    }
    const QHostAddress endereco(anfitriao);
    return !endereco.isNull() && endereco.isLoopback();
}

// opcoes_ must be declared before http_ in the class, because the client is built from the agent
// text already moved into it.
ClienteOpenSubtitles::ClienteOpenSubtitles(OpcoesOpenSubtitles opcoes)
    : opcoes_(std::move(opcoes)), http_(std::make_unique<ClienteHttpContador>(opcoes_.agente.toUtf8())) {
    opcoes_.urlApi = semBarraFinal(opcoes_.urlApi);
    opcoes_.urlVip = semBarraFinal(opcoes_.urlVip);
    // The wait is replaceable through the options; the timer is used only when none was given.
    if (!opcoes_.dormir) {
        opcoes_.dormir = dormirTemporizador;
    }
}

ClienteOpenSubtitles::~ClienteOpenSubtitles() = default;

QList<QPair<QByteArray, QByteArray>> ClienteOpenSubtitles::cabecalhosApi() const {
    return {{"Accept", "application/json"},
            {"Api-Key", opcoes_.chave.toUtf8()},
            {"X-User-Agent", opcoes_.agente.toUtf8()}};
}

// Sends a request and returns status and body, whatever the status. The parameters are taken by
// value because the coroutine outlives the call that started it, and references could dangle
// across a suspension. The API key always joins the secrets handed to the HTTP client, and empty
// entries are dropped.
QCoro::Task<ClienteOpenSubtitles::Resposta> ClienteOpenSubtitles::pedir(QUrl url, QByteArray metodo, QByteArray corpo,
                                                                        QList<QPair<QByteArray, QByteArray>> cabecalhos,
                                                                        qint64 limite, QStringList segredos) {
    segredos.append(opcoes_.chave);
    segredos.removeAll(QString());
    for (int tentativa = 1;; ++tentativa) {
        // Built again on each try, since sending moves the request away.
        PedidoHttp pedido;
        pedido.url = url;
        pedido.metodo = metodo;
        pedido.corpo = corpo;
        pedido.cabecalhos = cabecalhos;
        pedido.prazo = opcoes_.prazo;
        pedido.limiteCorpo = limite;
        pedido.segredos = segredos;
        pedido.contarAtividade = false;
        // The API's requests carry the key and stay on their host; a file
        // link carries nothing and may go on to a mirror, never down to http.
        pedido.redirecoes = cabecalhos.isEmpty() ? Redirecoes::qualquerServidor : Redirecoes::mesmaOrigem;
        RespostaHttp resposta;
        try {
            auto envio = http_->enviar(std::move(pedido));
            resposta = co_await std::move(envio);
        } catch (const FalhaHttp &falha) {
            switch (falha.tipo()) {
            case FalhaHttp::Tipo::tempoEsgotado:
                throw LegendasException(QStringLiteral("o OpenSubtitles não respondeu em %1s")
                                            .arg(std::chrono::duration_cast<std::chrono::seconds>(opcoes_.prazo).count()),
                                        MotivoFalha::semResposta);
            case FalhaHttp::Tipo::corpoExcessivo:
                throw LegendasException(QStringLiteral("resposta do OpenSubtitles demasiado grande"),
                                        MotivoFalha::respostaInvalida);
            // A network failure leaves the switch and is thrown just below with the client's own
            // text.
            case FalhaHttp::Tipo::rede: break;
            }
            throw LegendasException(QStringLiteral("falha de rede: ") + falha.texto(), MotivoFalha::semRede);
        }
        // One retry at most: the second answer is returned even when it is again a 429.
        if (resposta.estado != 429 || tentativa >= 2) {
            co_return Resposta{resposta.estado, resposta.corpo};
        }
        bool ok = false;
        const qint64 segundos = QString::fromLatin1(resposta.cabecalho("ratelimit-reset")).trimmed().toLongLong(&ok);
        // Used when the header is missing, is not a number or is below one second. Otherwise a
        // header of 3 waits three seconds, or esperaMaxima if that is shorter.
        std::chrono::milliseconds espera(1100);
        if (ok && segundos >= 1) {
            // The count is capped before it is compared as milliseconds, because a huge header
            // value would overflow in the conversion.
            espera = std::min<std::chrono::milliseconds>(std::chrono::seconds(std::min<qint64>(segundos, 1'000'000)),
                                                         opcoes_.esperaMaxima);
        }
        auto sono = opcoes_.dormir(espera);
        co_await std::move(sono);
    }
}

QString ClienteOpenSubtitles::urlPesquisaLegendas(const PedidoLegenda &pedido, const QString &lingua) const {
    QList<QPair<QString, QString>> parametros;
    parametros.append({QStringLiteral("languages"), lingua.toLower()});
    if (pedido.tipo == TipoConteudoLegenda::filme) {
        parametros.append({QStringLiteral("tmdb_id"), QString::number(pedido.tmdbId)});
        parametros.append({QStringLiteral("type"), QStringLiteral("movie")});
    } else {
        parametros.append({QStringLiteral("parent_tmdb_id"), QString::number(pedido.tmdbId)});
        parametros.append({QStringLiteral("season_number"), QString::number(pedido.temporada)});
        parametros.append({QStringLiteral("episode_number"), QString::number(pedido.numeroEpisodio)});
        parametros.append({QStringLiteral("type"), QStringLiteral("episode")});
    }
    // Sorted by name, a film search reads languages, tmdb_id, type, and an episode search
    // episode_number, languages, parent_tmdb_id, season_number, type. The finished URL is also the
    // cache key, so whatever changes the results must be part of it.
    std::sort(parametros.begin(), parametros.end());
    QStringList partes;
    for (const auto &[nome, valor] : std::as_const(parametros)) {
        partes.append(nome + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(valor)));
    }
    return opcoes_.urlApi + QStringLiteral("/api/v1/subtitles?") + partes.join(QLatin1Char('&'));
}

// The token's base only chooses between the two configured addresses and is never used as an
// address itself. It matches the VIP one by host, with port if any, or by the full URL; anything
// else goes to the normal API.
QString ClienteOpenSubtitles::anfitriaoDescarga(const TokenLegendas &token) const {
    const QString base = token.baseUrl.trimmed().toLower();
    if (!base.isEmpty() && !opcoes_.urlVip.isEmpty()) {
        const QUrl vip(opcoes_.urlVip);
        if (base == vip.authority().toLower() || base == opcoes_.urlVip.toLower()) {
            return opcoes_.urlVip;
        }
    }
    return opcoes_.urlApi;
}

QCoro::Task<QList<ResultadoLegenda>> ClienteOpenSubtitles::procurarLingua(PedidoLegenda pedido, QString lingua) {
    const QString url = urlPesquisaLegendas(pedido, lingua);
    if (const auto it = cachePesquisas_.constFind(url); it != cachePesquisas_.cend()) {
        co_return *it;
    }
    auto envio = pedir(QUrl(url), "GET", {}, cabecalhosApi(), opcoes_.limiteResposta, {});
    const Resposta resposta = co_await std::move(envio);
    verificarEstado(resposta.estado);
    const Json j = lerJson(resposta.corpo);
    QList<ResultadoLegenda> resultados;
    // A reply without a data array counts as no results rather than as a failure.
    if (const auto dados = j.find("data"); dados != j.end() && dados->is_array()) {
        for (const auto &elemento : *dados) {
            if (!elemento.is_object()) {
                continue;
            }
            if (auto r = lerResultadoLegenda(elemento, lingua)) {
                resultados.append(std::move(*r));
            }
        }
    }
    // Reached only after a good reply, so a failed search is tried again next time, while an empty
    // list is remembered like any other.
    cachePesquisas_.insert(url, resultados);
    co_return resultados;
}

// Asks for the languages one after another, and a failure in any of them ends the whole search. An
// id found under two languages is kept from the first.
QCoro::Task<QList<ResultadoLegenda>> ClienteOpenSubtitles::procurar(PedidoLegenda pedido) {
    QList<ResultadoLegenda> todos;
    QSet<QString> vistos;
    for (const auto &lingua : std::as_const(pedido.linguas)) {
        auto pesquisa = procurarLingua(pedido, lingua);
        const auto resultados = co_await std::move(pesquisa);
        for (const auto &r : resultados) {
            if (!vistos.contains(r.id)) {
                vistos.insert(r.id);
                todos.append(r);
            }
        }
    }
    co_return ordenarResultadosLegendas(std::move(todos), pedido);
}

QCoro::Task<DescargaLegenda> ClienteOpenSubtitles::descarregar(ResultadoLegenda resultado) {
    bool idOk = false;
    const qint64 idFicheiro = resultado.id.toLongLong(&idOk);
    // A result from another source or with a non-numeric id is a caller's mistake, hence
    // invalid_argument and not a LegendasException.
    if (resultado.fonte != fonteOpenSubtitles || !idOk) {
        throw std::invalid_argument(
            (QStringLiteral("não é uma legenda do OpenSubtitles: ") + resultado.textoDiagnostico()).toStdString());
    }
    std::optional<TokenLegendas> token;
    if (opcoes_.obterToken) {
        try {
            auto pedido = opcoes_.obterToken();
            token = co_await std::move(pedido);
        } catch (...) {
            token.reset();
        }
    }
    if (token && token->token.isEmpty()) {
        token.reset();
    }
    const QByteArray corpo = QByteArray::fromStdString(Json{{"file_id", idFicheiro}}.dump());
    Resposta resposta;
    // Runs twice at most. A refused token is reported through invalidarToken and dropped, and the
    // second pass, having no token, always leaves the loop.
    for (;;) {
        auto cabecalhos = cabecalhosApi();
        cabecalhos.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        QStringList segredos;
        QString url = opcoes_.urlApi + QStringLiteral("/api/v1/download");
        if (token) {
            cabecalhos.append(qMakePair(QByteArray("Authorization"), "Bearer " + token->token.toUtf8()));
            segredos.append(token->token);
            url = anfitriaoDescarga(*token) + QStringLiteral("/api/v1/download");
        }
        auto envio = pedir(QUrl(url), "POST", corpo, cabecalhos, opcoes_.limiteResposta, segredos);
        resposta = co_await std::move(envio);
        const bool tokenRecusado =
            resposta.estado == 401 || resposta.estado == 403 ||
            (resposta.estado == 500 && resposta.corpo.toLower().contains("invalid"));
        if (token && tokenRecusado) {
            if (opcoes_.invalidarToken) {
                opcoes_.invalidarToken();
            }
            token.reset();
            continue;
        }
        break;
    }
    const bool comToken = token.has_value();
    // Stays an empty object for other statuses or an unreadable body, so the lookups below simply
    // find nothing.
    Json j = Json::object();
    if (resposta.estado == 200 || resposta.estado == 406) {
        if (auto lido = objetoJson(resposta.corpo)) {
            j = std::move(*lido);
        }
    }
    const std::optional<QDateTime> renovaEm = dataHora(texto(j, "reset_time_utc"));
    const std::optional<qint64> restantes = inteiro(j, "remaining");
    const bool temLigacao = j.contains("link");
    // Decides between going on and a used-up quota. A 406 is always the quota; otherwise it takes
    // both a missing link and a remaining count of zero or less. A link with 0 remaining is the
    // last download of the day and is fetched. An error status leaves the count unknown, so it
    // enters here and verificarEstado throws for it.
    if (resposta.estado != 406 && (temLigacao || !restantes || *restantes > 0)) {
        verificarEstado(resposta.estado);
        const auto ligacao = j.find("link");
        if (ligacao == j.end() || !ligacao->is_string() || ligacao->get<std::string>().empty()) {
            throw LegendasException(QStringLiteral("o /download não trouxe link"), MotivoFalha::respostaInvalida);
        }
        const QUrl url(QString::fromStdString(ligacao->get<std::string>()));
        if (!ligacaoLegendaPermitida(url)) {
            throw LegendasException(QStringLiteral("o /download trouxe um link que não é https"),
                                    MotivoFalha::respostaInvalida);
        }
        Resposta ficheiro;
        try {
            auto envio = pedir(url, "GET", {}, {}, opcoes_.limiteFicheiro, {});
            ficheiro = co_await std::move(envio);
        } catch (const LegendasException &e) {
            // Recognizes the size failure by the exact text thrown in pedir, so the two strings
            // must change together. The new message says that it was the file, not the API's
            // reply, that was too large.
            if (e.mensagem() == QLatin1String("resposta do OpenSubtitles demasiado grande")) {
                throw LegendasException(QStringLiteral("ficheiro da legenda demasiado grande"),
                                        MotivoFalha::respostaInvalida);
            }
            throw;
        }
        if (ficheiro.estado != 200) {
            throw LegendasException(QStringLiteral("o ficheiro da legenda respondeu %1").arg(ficheiro.estado),
                                    MotivoFalha::recusaHttp);
        }
        const QString textoFicheiro = descodificarLegendaUtf8(ficheiro.corpo);
        // A file of nothing but white space is refused too, so a returned download always has some
        // text.
        if (textoFicheiro.trimmed().isEmpty()) {
            throw LegendasException(QStringLiteral("ficheiro da legenda vazio"), MotivoFalha::respostaInvalida);
        }
        co_return DescargaLegenda{textoFicheiro, restantes, renovaEm};
    }
    QString mensagem = texto(j, "message");
    if (mensagem.isEmpty()) {
        // Without a message from the service, the status number is shown in its place, such as
        // 406.
        mensagem = QString::number(resposta.estado);
    }
    // Carries the renewal time, if the reply gave one, and whether the quota was the token's or
    // that of the key alone.
    throw LegendasException(QStringLiteral("limite de downloads de hoje atingido (%1)").arg(mensagem),
                            MotivoFalha::limitePedidos, true, renovaEm, comToken);
}

} // namespace zuna

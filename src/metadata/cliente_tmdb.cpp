/*
 * Sends GET requests to the TMDB API and reads search-like replies into typed lists. The request
 * methods of the client forward to free coroutines that hold a shared pointer to its state, and
 * these go through pedirCom, which builds the address, looks in the cache, sends and decodes. The
 * details path then tries other languages when the overview is blank. The configuration is judged
 * once, at construction, and a problem found there stops each later request before it is sent.
 * Language copies share the HTTP client but not the cache.
 */
#include "metadata/cliente_tmdb.h"
#include "metadata/ficha_tmdb.h"
#include "metadata/leitura_tmdb.h"

#include "net/json_externo.h"
#include "platform/configuracao.h"
#include "platform/endereco_servico.h"
#include "net/cliente_http_contador.h"
#include "net/conjunto_caracteres.h"

#include <QHash>
#include <QUrl>

namespace zuna {

using namespace tmdb;

namespace {

// Far above any real reply (a details reply with every appended part is a few
// hundred kilobytes); a body beyond it is cut, never read.
constexpr qint64 kLimiteCorpo = 16 * 1024 * 1024;

bool enderecoLocal(const QUrl &url) {
    const QString host = url.host();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
           host == QLatin1String("::1");
}

// Encodes reserved characters too, so a search text cannot break up the query: "a&b" becomes
// "a%26b". The result is plain ASCII, which makes the Latin-1 conversion exact.
QString codificar(const QString &texto) {
    return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

// Rounds up, so a deadline below one second is not shown as zero: 500 ms gives 1, 12000 gives 12
// and 12001 gives 13.
int segundosDoPrazo(std::chrono::milliseconds prazo) {
    return static_cast<int>((prazo.count() + 999) / 1000);
}

} // namespace

QString linguaBaseTmdb(const QString &idioma) {
    const qsizetype traco = idioma.indexOf(QLatin1Char('-'));
    return traco < 0 ? idioma : idioma.left(traco);
}

QString nomeTmdbKind(TmdbKind tipo) {
    return tipo == TmdbKind::movie ? QStringLiteral("movie") : QStringLiteral("tv");
}

QString textoTmdbKind(TmdbKind tipo) {
    return QStringLiteral("TmdbKind.") + nomeTmdbKind(tipo);
}

// The inverse of nomeTmdbKind. The comparison is case-sensitive, so "Movie" gives none.
std::optional<TmdbKind> tmdbKindDeNome(const QString &nome) {
    if (nome == QLatin1String("movie")) {
        return TmdbKind::movie;
    }
    if (nome == QLatin1String("tv")) {
        return TmdbKind::tv;
    }
    return std::nullopt;
}

ConfiguracaoTmdb ConfiguracaoTmdb::daConfiguracao() {
    // The key is trimmed so that one made only of blanks counts as missing in problema.
    return {valorConfiguracao(Configuracao::tmdbChave).trimmed(),
            enderecoConfigurado(Configuracao::tmdbUrl)};
}

// Stops at the first fault, the key before the address, so fixing one setting may bring up a
// message about the other.
QString ConfiguracaoTmdb::problema() const {
    if (chave.isEmpty()) {
        return QStringLiteral("falta a chave (%1)")
            .arg(QLatin1String(nomeConfiguracao(Configuracao::tmdbChave)));
    }
    const QString nomeUrl = QLatin1String(nomeConfiguracao(Configuracao::tmdbUrl));
    if (base.isEmpty()) {
        return QStringLiteral("falta o endereço (%1)").arg(nomeUrl);
    }
    // Strict parsing keeps QUrl from repairing a mistyped address. The host test catches text that
    // parses but names no server, such as "/3".
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return QStringLiteral("o endereço (%1) não é válido").arg(nomeUrl);
    }
    const QString esquema = url.scheme().toLower();
    if (esquema != QLatin1String("https") && !(esquema == QLatin1String("http") && enderecoLocal(url))) {
        return QStringLiteral("o endereço (%1) tem de usar https").arg(nomeUrl);
    }
    return {};
}

// Held by the client and by each of its running requests. After construction only the cache
// changes; it has no lock, so the requests of one client must not run on several threads at once.
struct EstadoClienteTmdb {
    QString idioma;
    ConfiguracaoTmdb configuracao;
    QString problema;
    std::shared_ptr<ClienteHttpContador> http;
    std::chrono::milliseconds prazo;
    // Keyed by the full encoded address, language included. Entries are not removed while the
    // state lives.
    QHash<QString, JsonTmdb> cache;
};

namespace {

using EstadoPtr = std::shared_ptr<EstadoClienteTmdb>;

// With base "pt" and original language "ja" the result is "en-US", "ja". With base "en" and an
// English original it is empty, and completarSinopseCom then sends nothing.
QStringList linguasAlternativasDe(const QString &base, const JsonTmdb &resposta) {
    QStringList linguas;
    if (base != QLatin1String("en")) {
        linguas.push_back(QStringLiteral("en-US"));
    }
    const QString original = textoOuVazio(campo(resposta, "original_language"));
    if (!original.isEmpty() && original != QLatin1String("en") && original != base) {
        linguas.push_back(original);
    }
    return linguas;
}

// Failures of the character set, of the JSON syntax and of the top-level type all leave as
// ErroRespostaTmdb, so callers need not know which step rejected the body.
JsonTmdb descodificar(const RespostaHttp &resposta) {
    std::string texto;
    try {
        texto = paraUtf8Estrito(resposta.corpo, conjuntoDoTipoConteudo(resposta.tipoConteudo()));
    } catch (const ErroDescodificacao &e) {
        throw ErroRespostaTmdb(std::string("resposta do TMDB ilegível: ") + e.what());
    }
    JsonTmdb json;
    try {
        json = lerJsonExterno(texto);
    } catch (const ErroJsonExterno &e) {
        throw ErroRespostaTmdb(std::string("resposta do TMDB não é JSON: ") + e.what());
    }
    if (!json.is_object()) {
        throw ErroRespostaTmdb("a resposta do TMDB não é um objeto JSON");
    }
    return json;
}

// The parameters are taken by value so that they live in the coroutine frame across the wait;
// references could dangle once the caller has its task.
QCoro::Task<JsonTmdb> pedirCom(EstadoPtr estado, QString caminho, ConsultaTmdb extra, bool usarCache) {
    // Being thrown inside the coroutine, this reaches the caller when the task is awaited, like
    // the network errors.
    if (!estado->problema.isEmpty()) {
        throw TmdbException::porConfigurar(estado->problema);
    }
    ConsultaTmdb consulta{{QStringLiteral("api_key"), estado->configuracao.chave},
                          {QStringLiteral("language"), estado->idioma}};
    for (const auto &par : std::as_const(extra)) {
        // Only the two default pairs can be replaced; a name repeated among the extras is sent
        // twice. An extra "language" of "en-US" overwrites the second value and keeps its
        // position. The iterators are taken anew on each turn because push_back may move the
        // list's storage.
        auto it = std::find_if(consulta.begin(), consulta.begin() + 2,
                               [&par](const auto &p) { return p.first == par.first; });
        if (it != consulta.begin() + 2) {
            it->second = par.second;
        } else {
            consulta.push_back(par);
        }
    }
    // The finished text is also the cache key, so the same pairs in another order make a different
    // entry.
    QString endereco = estado->configuracao.base + caminho;
    for (qsizetype i = 0; i < consulta.size(); ++i) {
        endereco += (i == 0 ? QLatin1Char('?') : QLatin1Char('&')) + codificar(consulta[i].first) +
                    QLatin1Char('=') + codificar(consulta[i].second);
    }
    // Only finished replies are found here: two equal requests under way together are both sent,
    // and the later reply replaces the earlier one.
    if (usarCache) {
        const auto it = estado->cache.constFind(endereco);
        if (it != estado->cache.constEnd()) {
            co_return *it;
        }
    }

    PedidoHttp pedido;
    pedido.url = QUrl(endereco, QUrl::StrictMode);
    pedido.cabecalhos = {{"Accept", "application/json"}};
    pedido.prazo = estado->prazo;
    pedido.limiteCorpo = kLimiteCorpo;
    pedido.segredos = {estado->configuracao.chave};
    pedido.contarAtividade = false;
    RespostaHttp resposta;
    try {
        auto envio = estado->http->enviar(std::move(pedido));
        resposta = co_await envio;
    } catch (const FalhaHttp &falha) {
        // The network case leaves the switch for the throw below it, so no failure can go on to
        // the status test with an empty reply.
        switch (falha.tipo()) {
        case FalhaHttp::Tipo::tempoEsgotado: throw TmdbException::semResposta(segundosDoPrazo(estado->prazo));
        case FalhaHttp::Tipo::corpoExcessivo:
            throw ErroRespostaTmdb("resposta do TMDB demasiado grande: " + falha.texto().toStdString());
        case FalhaHttp::Tipo::rede: break;
        }
        throw TmdbException::semRede(falha.texto());
    }
    // Tested before decoding, so the body of an error reply is not parsed.
    if (resposta.estado != 200) {
        throw TmdbException::doEstado(resposta.estado);
    }
    JsonTmdb json = descodificar(resposta);
    // Reached only with status 200 and a JSON object, so a failure is not remembered and the next
    // call asks again.
    if (usarCache) {
        estado->cache.insert(endereco, json);
    }
    co_return json;
}

// Asks one language at a time and stops at the first overview found, so the second language costs
// a request only when the first came back blank.
QCoro::Task<JsonTmdb> completarSinopseCom(EstadoPtr estado, QStringList linguas, QString caminho,
                                          JsonTmdb resposta) {
    if (!textoOuVazio(campo(resposta, "overview")).trimmed().isEmpty()) {
        co_return std::as_const(resposta);
    }
    for (const QString &lingua : std::as_const(linguas)) {
        JsonTmdb outra;
        try {
            // Replaces the client's language and requests no appended parts, since only the
            // overview is taken from this reply.
            auto pedido = pedirCom(estado, caminho, {{QStringLiteral("language"), lingua}}, false);
            outra = co_await pedido;
        } catch (const TmdbException &) {
            // The remaining languages are dropped too: if the service has stopped answering, the
            // caller waits for one more deadline at most, not one per language.
            co_return std::as_const(resposta);
        }
        const QString sinopse = textoOuVazio(campo(outra, "overview")).trimmed();
        if (!sinopse.isEmpty()) {
            // Only the overview changes; titles, images and the rest stay as the first reply gave
            // them. The text stored is trimmed, while an overview present from the start is
            // returned untouched.
            JsonTmdb copia = resposta;
            copia["overview"] = sinopse.toStdString();
            co_return std::as_const(copia);
        }
    }
    co_return std::as_const(resposta);
}

QCoro::Task<JsonTmdb> detalhesCom(EstadoPtr estado, TmdbKind tipo, qint64 tmdbId, QString base,
                                  QString incluidas) {
    const QString caminho = ClienteTmdb::caminhoDetalhes(tipo, tmdbId);
    // The lists differ in one part: TMDB offers release_dates for films and content_ratings for
    // series.
    const QString anexos =
        tipo == TmdbKind::movie
            ? QStringLiteral("credits,watch/providers,release_dates,videos,recommendations,"
                             "similar,images")
            : QStringLiteral("credits,watch/providers,content_ratings,videos,recommendations,"
                             "similar,images");
    // Without the two include pairs, the request's language would also filter the appended videos
    // and images. "null" admits images that carry no language.
    const ConsultaTmdb extra{{QStringLiteral("append_to_response"), anexos},
                             {QStringLiteral("include_video_language"), incluidas},
                             {QStringLiteral("include_image_language"), incluidas}};
    auto pedido = pedirCom(estado, caminho, extra, false);
    JsonTmdb resposta = co_await pedido;
    // Must run before the next call, which moves the reply away, because it reads
    // original_language from it.
    const QStringList linguas = linguasAlternativasDe(base, resposta);
    auto completar = completarSinopseCom(estado, linguas, caminho, std::move(resposta));
    JsonTmdb completa = co_await completar;
    co_return std::as_const(completa);
}

QCoro::Task<QList<ResultadoPesquisaTmdb>> titulosCom(EstadoPtr estado, TmdbKind tipo, QString consulta,
                                                     std::optional<int> ano) {
    ConsultaTmdb extra{{QStringLiteral("query"), consulta},
                       {QStringLiteral("include_adult"), QStringLiteral("false")}};
    // Without a year the pair is left out altogether, so the search is not narrowed and has a
    // cache entry of its own.
    if (ano) {
        extra.push_back(
            {tipo == TmdbKind::movie ? QStringLiteral("year") : QStringLiteral("first_air_date_year"),
             QString::number(*ano)});
    }
    auto pedido = pedirCom(estado, QStringLiteral("/search/") + nomeTmdbKind(tipo), extra, true);
    const JsonTmdb resposta = co_await pedido;
    // The cache holds the JSON, not this list, so a repeated search is read again, and a reply the
    // reader rejects is rejected each time.
    co_return lerResultadosPesquisa(tipo, resposta);
}

QCoro::Task<QList<ResultadoPessoaTmdb>> pessoasCom(EstadoPtr estado, QString consulta) {
    const ConsultaTmdb extra{{QStringLiteral("query"), consulta},
                             {QStringLiteral("include_adult"), QStringLiteral("false")}};
    auto pedido = pedirCom(estado, QStringLiteral("/search/person"), extra, true);
    const JsonTmdb resposta = co_await pedido;
    co_return lerResultadosPessoas(resposta);
}

QCoro::Task<QList<EntradaFilmografia>> creditosCom(EstadoPtr estado, qint64 idPessoa) {
    auto pedido = pedirCom(estado, QStringLiteral("/person/%1/combined_credits").arg(idPessoa), {}, true);
    const JsonTmdb resposta = co_await pedido;
    co_return lerCreditosCombinados(resposta);
}

QCoro::Task<QSet<qint64>> tendenciasCom(EstadoPtr estado, TmdbKind tipo) {
    // The week is not part of the address, so a cached list stays the same for the life of this
    // client.
    auto pedido = pedirCom(estado, QStringLiteral("/trending/%1/week").arg(nomeTmdbKind(tipo)), {}, true);
    const JsonTmdb resposta = co_await pedido;
    co_return lerTendencias(resposta);
}

} // namespace

ClienteTmdb::ClienteTmdb(QString idioma, OpcoesClienteTmdb opcoes)
    : estado_(std::make_shared<EstadoClienteTmdb>()) {
    estado_->idioma = std::move(idioma);
    estado_->configuracao = opcoes.configuracao.value_or(ConfiguracaoTmdb::daConfiguracao());
    // Has to precede problema, so that an address of blanks is seen as empty. Request paths begin
    // with "/", so a slash left at the end of the base would be doubled.
    estado_->configuracao.base = semBarrasFinais(estado_->configuracao.base.trimmed());
    estado_->problema = estado_->configuracao.problema();
    // Without a client from the options a new one is made, which comIdioma then passes on to the
    // language copies.
    estado_->http = opcoes.http ? std::move(opcoes.http) : std::make_shared<ClienteHttpContador>();
    estado_->prazo = opcoes.prazo;
}

ClienteTmdb::ClienteTmdb(std::shared_ptr<EstadoClienteTmdb> estado) : estado_(std::move(estado)) {
}

ClienteTmdb::~ClienteTmdb() = default;

std::shared_ptr<ClienteTmdb> ClienteTmdb::comIdioma(const QString &idioma) const {
    auto estado = std::make_shared<EstadoClienteTmdb>();
    estado->idioma = idioma;
    estado->configuracao = estado_->configuracao;
    // Copied rather than worked out again, since it depends only on the configuration, which is
    // the same. The cache is left out and starts empty.
    estado->problema = estado_->problema;
    estado->http = estado_->http;
    estado->prazo = estado_->prazo;
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<ClienteTmdb>(new ClienteTmdb(std::move(estado)));
}

const QString &ClienteTmdb::idioma() const {
    return estado_->idioma;
}

QString ClienteTmdb::linguaBase() const {
    return linguaBaseTmdb(estado_->idioma);
}

// "pt-PT" gives "pt,en,null"; "en-US" gives "en,null", because its base language is already there.
QString ClienteTmdb::linguasIncluidas() const {
    QStringList linguas;
    for (const QString &l : {linguaBase(), QStringLiteral("en"), QStringLiteral("null")}) {
        if (!linguas.contains(l)) {
            linguas.push_back(l);
        }
    }
    return linguas.join(QLatin1Char(','));
}

QStringList ClienteTmdb::linguasAlternativas(const JsonTmdb &resposta) const {
    return linguasAlternativasDe(linguaBase(), resposta);
}

// Settled at construction, so a later change to the settings does not reach an existing client.
bool ClienteTmdb::configurado() const {
    return estado_->problema.isEmpty();
}

QString ClienteTmdb::problemaConfiguracao() const {
    return estado_->problema;
}

std::chrono::milliseconds ClienteTmdb::prazo() const {
    return estado_->prazo;
}

QString ClienteTmdb::caminhoDetalhes(TmdbKind tipo, qint64 tmdbId) {
    return QLatin1Char('/') + nomeTmdbKind(tipo) + QLatin1Char('/') + QString::number(tmdbId);
}

// Not a coroutine itself: it hands over a copy of the state pointer and returns the inner task,
// which therefore does not depend on this object staying alive.
QCoro::Task<JsonTmdb> ClienteTmdb::pedir(QString caminho, ConsultaTmdb extra, bool usarCache) const {
    return pedirCom(estado_, std::move(caminho), std::move(extra), usarCache);
}

QCoro::Task<JsonTmdb> ClienteTmdb::obterDetalhes(TmdbKind tipo, qint64 tmdbId) const {
    return detalhesCom(estado_, tipo, tmdbId, linguaBase(), linguasIncluidas());
}

QCoro::Task<JsonTmdb> ClienteTmdb::completarSinopse(QString caminho, JsonTmdb resposta) const {
    // Kept as a separate statement because the order in which arguments are evaluated is
    // unspecified, and the call below moves the reply.
    const QStringList linguas = linguasAlternativas(resposta);
    return completarSinopseCom(estado_, linguas, std::move(caminho), std::move(resposta));
}

QCoro::Task<QList<ResultadoPesquisaTmdb>> ClienteTmdb::pesquisarTitulos(TmdbKind tipo, QString consulta,
                                                                        std::optional<int> ano) const {
    return titulosCom(estado_, tipo, std::move(consulta), ano);
}

QCoro::Task<QList<ResultadoPessoaTmdb>> ClienteTmdb::pesquisarPessoas(QString consulta) const {
    return pessoasCom(estado_, std::move(consulta));
}

QCoro::Task<QList<EntradaFilmografia>> ClienteTmdb::creditosCombinados(qint64 idPessoa) const {
    return creditosCom(estado_, idPessoa);
}

QCoro::Task<QSet<qint64>> ClienteTmdb::tendencias(TmdbKind tipo) const {
    return tendenciasCom(estado_, tipo);
}

// --- readers -------------------------------------------------------------------------

QList<ResultadoPesquisaTmdb> lerResultadosPesquisa(TmdbKind tipo, const JsonTmdb &resposta) {
    const bool filme = tipo == TmdbKind::movie;
    QList<ResultadoPesquisaTmdb> resultados;
    for (const JsonTmdb &e : lista(campo(resposta, "results"))) {
        const std::optional<qint64> id = inteiro(campo(e, "id"));
        // One element without an id rejects the whole reply, where the other readers just skip it.
        if (!id) {
            throw ErroRespostaTmdb("resultado de pesquisa do TMDB sem id inteiro");
        }
        ResultadoPesquisaTmdb r;
        r.id = *id;
        r.titulo = textoOuVazio(campo(e, filme ? "title" : "name"));
        r.tituloOriginal = texto(campo(e, filme ? "original_title" : "original_name"));
        r.ano = anoDaData(texto(campo(e, filme ? "release_date" : "first_air_date")));
        r.poster = texto(campo(e, "poster_path"));
        resultados.push_back(std::move(r));
    }
    return resultados;
}

QList<ResultadoPessoaTmdb> lerResultadosPessoas(const JsonTmdb &resposta) {
    QList<ResultadoPessoaTmdb> pessoas;
    for (const JsonTmdb &e : lista(campo(resposta, "results"))) {
        const std::optional<qint64> id = inteiro(campo(e, "id"));
        if (!e.is_object() || !id) {
            continue;
        }
        pessoas.push_back({*id, textoOuVazio(campo(e, "name")),
                           enderecoImagemTmdb(texto(campo(e, "profile_path")), QStringLiteral("w185")),
                           textoOuVazio(campo(e, "known_for_department"))});
    }
    return pessoas;
}

// Someone who both acts in and directs a film gets it once, at its place in the cast. Entries
// whose media_type is neither "movie" nor "tv" are left out.
QList<EntradaFilmografia> lerCreditosCombinados(const JsonTmdb &resposta) {
    QList<EntradaFilmografia> entradas;
    QSet<QString> vistas;
    for (const char *parte : {"cast", "crew"}) {
        for (const JsonTmdb &e : lista(campo(resposta, parte))) {
            const std::optional<qint64> id = inteiro(campo(e, "id"));
            const QString tipoTexto = textoOuVazio(campo(e, "media_type"));
            const std::optional<TmdbKind> tipo = tmdbKindDeNome(tipoTexto);
            if (!e.is_object() || !id || !tipo) {
                continue;
            }
            // TMDB numbers films and series separately, so the kind is part of the key:
            // "movie#603" and "tv#603" are two works.
            const QString chave = tipoTexto + QLatin1Char('#') + QString::number(*id);
            if (vistas.contains(chave)) {
                continue;
            }
            vistas.insert(chave);
            entradas.push_back({*tipo, *id});
        }
    }
    return entradas;
}

// The set keeps membership only; the ranking of the list is lost. Elements without an integer id
// are skipped.
QSet<qint64> lerTendencias(const JsonTmdb &resposta) {
    QSet<qint64> ids;
    for (const JsonTmdb &e : lista(campo(resposta, "results"))) {
        if (const std::optional<qint64> id = inteiro(campo(e, "id"))) {
            ids.insert(*id);
        }
    }
    return ids;
}

} // namespace zuna

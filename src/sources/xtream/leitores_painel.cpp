#include "sources/xtream/leitores_painel.h"

#include "net/json_externo.h"
#include "core/partes_paralelas.h"
#include "platform/diagnostico.h"
#include "sources/xtream/cliente_fonte.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <span>
#include <unordered_map>
#include <simdjson.h>
#include <stdexcept>
#include <vector>

namespace zuna {

namespace {

const JsonPainel *valorDe(const JsonPainel &objeto, std::string_view chave) {
    if (!objeto.is_object()) {
        return nullptr;
    }
    const auto it = objeto.find(chave);
    if (it == objeto.end()) {
        return nullptr;
    }
    return &*it;
}

QString deUtf8(const std::string &s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool espaco(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view aparar(std::string_view s) {
    while (!s.empty() && espaco(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && espaco(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A decimal integer with an optional sign and nothing else.
std::optional<qint64> inteiroDeTexto(std::string_view s) {
    s = aparar(s);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
            return std::nullopt;
        }
    }
    if (s.empty()) {
        return std::nullopt;
    }
    qint64 valor = 0;
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), valor);
    if (erro != std::errc() || fim != s.data() + s.size()) {
        return std::nullopt;
    }
    return valor;
}

// The value read as text and then as a decimal integer, without building the text
// when the value is already a number.
std::optional<qint64> inteiroDeValor(const JsonPainel *v) {
    if (v == nullptr) {
        return std::nullopt;
    }
    switch (v->type()) {
    case JsonPainel::value_t::number_integer: return v->get<qint64>();
    case JsonPainel::value_t::number_unsigned: {
        const auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return static_cast<qint64>(u);
    }
    case JsonPainel::value_t::string: return inteiroDeTexto(v->get_ref<const std::string &>());
    default:
        // Floats always print with a point or an exponent, booleans and null as words.
        return std::nullopt;
    }
}

std::optional<double> decimalFinito(double valor) {
    if (!std::isfinite(valor)) {
        return std::nullopt;
    }
    return valor;
}

// A decimal number with an optional leading "+" (surrounding white space allowed).
std::optional<double> decimalDeTexto(std::string_view texto) {
    const std::string_view s = aparar(texto);
    if (s.empty()) {
        return std::nullopt;
    }
    const char *inicio = s.data();
    if (*inicio == '+') {
        ++inicio;
    }
    double valor = 0;
    const auto [fim, erro] = std::from_chars(inicio, s.data() + s.size(), valor);
    if (erro != std::errc() || fim != s.data() + s.size()) {
        return std::nullopt;
    }
    return decimalFinito(valor);
}

constexpr qint64 kLimiteSegundosData = 8'640'000'000'000;

QDateTime localDeSegundos(qint64 segundos) {
    return QDateTime::fromSecsSinceEpoch(segundos, Qt::LocalTime);
}

// Local time for the entries of large listings. Asking the system for the zone
// of every entry costs more than all the rest of the reading, so the offset is
// kept per quarter hour (every zone changes its offset on a quarter hour). The
// result shows the same local date and time and compares equal to the plain
// local conversion.
QDateTime localDeSegundosEmLote(qint64 segundos) {
    thread_local QHash<qint64, int> desvios;
    const qint64 quarto = segundos >= 0 ? segundos / 900 : (segundos - 899) / 900;
    auto it = desvios.constFind(quarto);
    if (it == desvios.constEnd()) {
        if (desvios.size() > 200'000) {
            desvios.clear();
        }
        it = desvios.insert(quarto,
                            QDateTime::fromSecsSinceEpoch(quarto * 900, Qt::LocalTime).offsetFromUtc());
    }
    return QDateTime::fromSecsSinceEpoch(segundos, Qt::OffsetFromUTC, it.value());
}

const QString &textoNull() {
    static const QString nulo = QStringLiteral("null");
    return nulo;
}

std::optional<QString> tituloAparado(const JsonPainel &objeto) {
    const JsonPainel *v = valorDe(objeto, "title");
    if (v == nullptr || !v->is_string()) {
        return std::nullopt;
    }
    QString t = deUtf8(v->get_ref<const std::string &>()).trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return t;
}

std::optional<qint64> tmdbDoPainel(const JsonPainel &objeto) {
    if (auto id = lerTmdbIdDeCampos(objeto)) {
        return id;
    }
    return lerTmdbIdDeUrl(objeto);
}

// PHP panels encode an empty map as `[]`: read it as the empty object it is.
bool objetoOuVazio(const JsonPainel &v) {
    return v.is_object() || (v.is_array() && v.empty());
}

// The compact JSON text of a value, as `dump` writes it, with an explicit stack
// instead of one level of recursion per level of nesting: a value built from
// outside input must never be able to exhaust the stack.
std::string textoJsonSemRecursao(const JsonPainel &raiz) {
    struct Nivel {
        const JsonPainel *valor;
        JsonPainel::const_iterator proximo;
        bool primeiro;
    };
    std::string saida;
    std::vector<Nivel> pilha;
    auto abrir = [&](const JsonPainel &v) {
        if ((!v.is_object() && !v.is_array()) || v.empty()) {
            saida += v.dump();
            return;
        }
        saida += v.is_object() ? '{' : '[';
        pilha.push_back(Nivel{&v, v.cbegin(), true});
    };
    abrir(raiz);
    while (!pilha.empty()) {
        Nivel &n = pilha.back();
        if (n.proximo == n.valor->cend()) {
            saida += n.valor->is_object() ? '}' : ']';
            pilha.pop_back();
            continue;
        }
        if (!n.primeiro) {
            saida += ',';
        }
        n.primeiro = false;
        if (n.valor->is_object()) {
            saida += JsonPainel(n.proximo.key()).dump();
            saida += ':';
        }
        const JsonPainel &filho = *n.proximo;
        ++n.proximo;
        abrir(filho); // may grow the stack: `n` is not used after this
    }
    return saida;
}

} // namespace

namespace painel {

QString comoTexto(const JsonPainel *v) {
    if (v == nullptr) {
        return textoNull();
    }
    switch (v->type()) {
    case JsonPainel::value_t::null: return textoNull();
    case JsonPainel::value_t::string: return deUtf8(v->get_ref<const std::string &>());
    case JsonPainel::value_t::number_integer: return QString::number(v->get<qint64>());
    case JsonPainel::value_t::number_unsigned: return QString::number(v->get<quint64>());
    case JsonPainel::value_t::boolean:
        return v->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    default: return deUtf8(textoJsonSemRecursao(*v));
    }
}

QString comoTexto(const JsonPainel &objeto, std::string_view chave) {
    return comoTexto(valorDe(objeto, chave));
}

std::optional<qint64> inteiroOpcional(const JsonPainel &objeto, std::string_view chave) {
    return inteiroDeValor(valorDe(objeto, chave));
}

qint64 inteiroObrigatorio(const JsonPainel &objeto, std::string_view chave) {
    if (auto v = inteiroDeValor(valorDe(objeto, chave))) {
        return *v;
    }
    throw ErroFormatoNumero(std::string(chave) + " não é um número inteiro");
}

std::optional<double> decimalOpcional(const JsonPainel &objeto, std::string_view chave) {
    const JsonPainel *v = valorDe(objeto, chave);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (v->is_number()) {
        return decimalFinito(v->get<double>());
    }
    if (v->is_string()) {
        return decimalDeTexto(v->get_ref<const std::string &>());
    }
    return std::nullopt;
}

std::optional<QString> textoOpcional(const JsonPainel &objeto, std::string_view chave) {
    const JsonPainel *v = valorDe(objeto, chave);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (v->is_string()) {
        return deUtf8(v->get_ref<const std::string &>());
    }
    // Panels send ids as numbers as often as as strings.
    if (v->is_number()) {
        return comoTexto(v);
    }
    return std::nullopt;
}

std::optional<QString> textoNaoVazio(const JsonPainel &objeto, std::string_view chave) {
    const JsonPainel *v = valorDe(objeto, chave);
    if (v == nullptr || !v->is_string() || v->get_ref<const std::string &>().empty()) {
        return std::nullopt;
    }
    return deUtf8(v->get_ref<const std::string &>());
}

std::optional<QDateTime> tempoEpoch(const JsonPainel &objeto, std::string_view chave) {
    const auto segundos = inteiroDeValor(valorDe(objeto, chave));
    if (!segundos || *segundos <= 0 || *segundos > kLimiteSegundosData) {
        return std::nullopt;
    }
    return localDeSegundosEmLote(*segundos);
}

} // namespace painel

using namespace painel;

CanalListagem lerCanalListagem(const JsonPainel &o) {
    CanalListagem c;
    c.streamId = inteiroObrigatorio(o, "stream_id");
    c.nome = comoTexto(o, "name");
    c.icone = textoNaoVazio(o, "stream_icon");
    c.idCategoria = comoTexto(o, "category_id");
    c.epgId = textoOpcional(o, "epg_channel_id");
    return c;
}

CategoriaListagem lerCategoriaListagem(const JsonPainel &o) {
    CategoriaListagem c;
    c.id = comoTexto(o, "category_id");
    const JsonPainel *nome = valorDe(o, "category_name");
    c.nome = (nome == nullptr || nome->is_null()) ? QStringLiteral("Sem categoria") : comoTexto(nome);
    return c;
}

FilmeListagem lerFilmeListagem(const JsonPainel &o) {
    FilmeListagem f;
    f.streamId = inteiroObrigatorio(o, "stream_id");
    f.nome = comoTexto(o, "name");
    f.icone = textoNaoVazio(o, "stream_icon");
    f.idCategoria = comoTexto(o, "category_id");
    const JsonPainel *ext = valorDe(o, "container_extension");
    f.extensao = (ext == nullptr || ext->is_null()) ? QStringLiteral("mp4") : comoTexto(ext);
    f.rating = decimalOpcional(o, "rating");
    f.tmdbId = tmdbDoPainel(o);
    f.titulo = tituloAparado(o);
    if (const auto ano = inteiroOpcional(o, "year")) {
        f.ano = static_cast<int>(*ano);
    }
    f.adicionado = tempoEpoch(o, "added");
    return f;
}

SerieListagem lerSerieListagem(const JsonPainel &o) {
    SerieListagem s;
    s.seriesId = inteiroObrigatorio(o, "series_id");
    s.nome = comoTexto(o, "name");
    s.capa = textoNaoVazio(o, "cover");
    s.sinopse = textoOpcional(o, "plot");
    s.idCategoria = comoTexto(o, "category_id");
    const JsonPainel *lancamento = valorDe(o, "releaseDate");
    const QString data = (lancamento == nullptr || lancamento->is_null()) ? QString() : comoTexto(lancamento);
    if (data.size() >= 4) {
        if (const auto ano = inteiroDeTexto(data.left(4).toStdString())) {
            s.ano = static_cast<int>(*ano);
        }
    }
    s.rating = decimalOpcional(o, "rating");
    s.tmdbId = tmdbDoPainel(o);
    s.titulo = tituloAparado(o);
    s.ultimaModificacao = tempoEpoch(o, "last_modified");
    s.generos = separarGeneros(valorDe(o, "genre"));
    const JsonPainel *fundo = valorDe(o, "backdrop_path");
    if (fundo != nullptr && fundo->is_array() && !fundo->empty()) {
        s.backdrop = comoTexto(&fundo->front());
    }
    return s;
}

Episodio lerEpisodioXtream(const JsonPainel &o, const ClienteFonte &cliente, const QString &idFonte,
                           int temporada) {
    Episodio e;
    const qint64 id = inteiroOpcional(o, "id").value_or(0);
    e.chave = comporChaveTitulo(QStringLiteral("xe"), idFonte, id);
    e.temporada = temporada;
    e.numero = static_cast<int>(inteiroOpcional(o, "episode_num").value_or(0));
    const JsonPainel *titulo = valorDe(o, "title");
    e.titulo = (titulo == nullptr || titulo->is_null()) ? QStringLiteral("Episódio") : comoTexto(titulo);
    const JsonPainel *ext = valorDe(o, "container_extension");
    const QString extensao = (ext == nullptr || ext->is_null()) ? QStringLiteral("mp4") : comoTexto(ext);
    e.url = cliente.urlEpisodio(id, extensao);
    const JsonPainel *info = valorDe(o, "info");
    if (info != nullptr && !info->is_null()) {
        if (!objetoOuVazio(*info)) {
            throw ErroTipoValor("info do episódio não é um objeto");
        }
        const JsonPainel *plot = valorDe(*info, "plot");
        e.sinopse = (plot == nullptr || plot->is_null()) ? QString() : comoTexto(plot);
        e.imagem = textoNaoVazio(*info, "movie_image");
    }
    e.adicionado = tempoEpoch(o, "added");
    return e;
}

bool InfoContaPainel::expirada() const {
    return estado.toLower() == QLatin1String("expired");
}

InfoContaPainel InfoContaPainel::deJson(const JsonPainel &resposta) {
    static const JsonPainel vazio = JsonPainel::object();
    const JsonPainel *u = valorDe(resposta, "user_info");
    if (u == nullptr || u->is_null()) {
        u = &vazio;
    } else if (!u->is_object()) {
        // An empty list too: read as an empty record it would refuse the
        // credentials, and the user would be asked for a password the panel
        // never refused.
        throw ErroTipoValor("user_info não é um objeto");
    }
    InfoContaPainel info;
    info.autorizada = comoTexto(*u, "auth") == QLatin1String("1");
    const JsonPainel *estado = valorDe(*u, "status");
    info.estado =
        (estado == nullptr || estado->is_null()) ? QStringLiteral("desconhecido") : comoTexto(estado);
    if (const auto exp = inteiroOpcional(*u, "exp_date")) {
        if (*exp > kLimiteSegundosData || *exp < -kLimiteSegundosData) {
            throw std::range_error("exp_date fora do intervalo de datas");
        }
        info.expiraEm = localDeSegundos(*exp);
    }
    info.maxLigacoes = inteiroOpcional(*u, "max_connections");
    info.ligacoesAtivas = inteiroOpcional(*u, "active_cons");
    info.teste = comoTexto(*u, "is_trial") == QLatin1String("1");
    return info;
}

bool fichaPainelAceite(const JsonPainel &resposta) {
    if (!resposta.is_object()) {
        return false;
    }
    const JsonPainel *u = valorDe(resposta, "user_info");
    if (u != nullptr && u->is_object() && comoTexto(*u, "auth") == QLatin1String("0")) {
        return false;
    }
    for (const char *chave : {"info", "movie_data", "episodes", "seasons"}) {
        const JsonPainel *v = valorDe(resposta, chave);
        if (v != nullptr && (v->is_object() || v->is_array()) && !v->empty()) {
            return true;
        }
    }
    return false;
}

std::optional<qint64> lerTmdbIdDeCampos(const JsonPainel &o) {
    for (const char *chave : {"tmdb_id", "tmdb", "tmdbid", "tmdbId", "tmdb_ID"}) {
        const JsonPainel *v = valorDe(o, chave);
        if (v == nullptr) {
            continue;
        }
        std::optional<qint64> id;
        if (v->is_string()) {
            id = inteiroDeTexto(v->get_ref<const std::string &>());
        } else {
            id = inteiroDeValor(v);
        }
        if (id && *id > 0) {
            return id;
        }
    }
    return std::nullopt;
}

namespace {

// The id in a TMDB page address ("https://www.themoviedb.org/movie/603-…"):
// the host must be TMDB's website, the path's first segment movie or tv.
std::optional<qint64> idDePaginaTmdb(const QString &texto) {
    const QString limpo = texto.trimmed();
    if (limpo.isEmpty()) {
        return std::nullopt;
    }
    const QUrl url = limpo.contains(QStringLiteral("://")) ? QUrl(limpo) : QUrl(QStringLiteral("https://") + limpo);
    const QString host = url.host().toLower();
    const QString dominio = QStringLiteral("themoviedb.org");
    if (!url.isValid() || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")) ||
        (host != dominio && !host.endsWith(u'.' + dominio))) {
        return std::nullopt;
    }
    // One per thread: the listings are read on several at once.
    thread_local const QRegularExpression padrao(QStringLiteral("^/(?:movie|tv)/(\\d+)"));
    const auto m = padrao.match(url.path());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 id = m.captured(1).toLongLong(&ok);
    if (!ok || id <= 0) {
        return std::nullopt;
    }
    return id;
}

} // namespace

std::optional<qint64> lerTmdbIdDeUrl(const JsonPainel &o) {
    // Each key in turn: an address that is not TMDB's own gives way to the next.
    for (const char *chave : {"tmdb_url", "tmdbUrl"}) {
        const JsonPainel *v = valorDe(o, chave);
        if (v == nullptr || !v->is_string()) {
            continue;
        }
        if (const auto id = idDePaginaTmdb(comoTexto(v))) {
            return id;
        }
    }
    return std::nullopt;
}

namespace {
QStringList separarGenerosDeTexto(const QString &bruto);
} // namespace

QStringList separarGeneros(const JsonPainel *valor) {
    if (valor == nullptr || !valor->is_string()) {
        return {};
    }
    return separarGenerosDeTexto(deUtf8(valor->get_ref<const std::string &>()));
}

namespace {
QStringList separarGenerosDeTexto(const QString &bruto) {
    const QString texto = bruto.trimmed();
    if (texto.isEmpty()) {
        return {};
    }
    QStringList generos;
    QSet<QString> vistos;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        if (i < texto.size()) {
            const QChar c = texto.at(i);
            if (c != u',' && c != u'/' && c != u'|' && c != u';') {
                continue;
            }
        }
        const QString peca = texto.mid(inicio, i - inicio).trimmed();
        inicio = i + 1;
        if (peca.isEmpty()) {
            continue;
        }
        const QString chave = peca.toLower();
        if (vistos.contains(chave)) {
            continue;
        }
        vistos.insert(chave);
        generos.append(peca);
    }
    return generos;
}
} // namespace

QString comporChaveTitulo(const QString &prefixo, const QString &idFonte, qint64 id) {
    // Made at its exact size: every title of a catalogue keeps its id.
    char digitos[24];
    const auto [fim, erro] = std::to_chars(std::begin(digitos), std::end(digitos), id);
    Q_UNUSED(erro);
    const QLatin1String numero(digitos, fim - digitos);
    QString chave;
    chave.reserve(prefixo.size() + (idFonte.isEmpty() ? 0 : idFonte.size() + 1) + numero.size());
    chave += prefixo;
    if (!idFonte.isEmpty()) {
        chave += idFonte;
        chave += u':';
    }
    chave += numero;
    return chave;
}

bool compararTemporadas(int temporadaA, int temporadaB) {
    return temporadaA < temporadaB;
}

bool compararEpisodios(const Episodio &a, const Episodio &b) {
    return a.numero < b.numero;
}

namespace {

using ChavesLidas = std::span<const std::string_view>;

JsonPainel paraJsonPainel(simdjson::dom::element e);

// A top-level element with only the keys its reader looks at.
JsonPainel paraJsonPainelFiltrado(simdjson::dom::object campos, const ChavesLidas &chaves) {
    JsonPainel objeto = JsonPainel::object();
    for (simdjson::dom::key_value_pair par : campos) {
        if (std::find(chaves.begin(), chaves.end(), par.key) != chaves.end()) {
            objeto[std::string(par.key)] = paraJsonPainel(par.value);
        }
    }
    return objeto;
}

JsonPainel paraJsonPainel(simdjson::dom::element e) {
    using Tipo = simdjson::dom::element_type;
    switch (e.type()) {
    case Tipo::ARRAY: {
        JsonPainel lista = JsonPainel::array();
        simdjson::dom::array elementos;
        if (e.get_array().get(elementos) != simdjson::SUCCESS) {
            return lista;
        }
        for (simdjson::dom::element x : elementos) {
            lista.push_back(paraJsonPainel(x));
        }
        return lista;
    }
    case Tipo::OBJECT: {
        JsonPainel objeto = JsonPainel::object();
        simdjson::dom::object campos;
        if (e.get_object().get(campos) != simdjson::SUCCESS) {
            return objeto;
        }
        for (simdjson::dom::key_value_pair par : campos) {
            // A repeated key keeps its first place and its last value, as the general parser does.
            objeto[std::string(par.key)] = paraJsonPainel(par.value);
        }
        return objeto;
    }
    case Tipo::INT64: return JsonPainel(e.get_int64().value_unsafe());
    case Tipo::UINT64: return JsonPainel(e.get_uint64().value_unsafe());
    case Tipo::DOUBLE: return JsonPainel(e.get_double().value_unsafe());
    case Tipo::STRING: return JsonPainel(std::string(e.get_string().value_unsafe()));
    case Tipo::BOOL: return JsonPainel(e.get_bool().value_unsafe());
    case Tipo::NULL_VALUE: break;
    }
    return JsonPainel(nullptr);
}

[[noreturn]] void recusarProfundidade() {
    throw ErroJsonExterno("JSON aninhado em demasia (mais de " + std::to_string(profundidadeMaximaJson) + " níveis)");
}

// The fast reading: the top-level array, if the text is one, handed to
// `lista` (with the share of the text read so far: all of it); false when simdjson refuses the text, which then goes through the
// general parser for the same result or the exact error. Nesting deeper than
// outside JSON may have is refused here as it is there.
bool percorrerRapido(const char *dados, std::size_t tamanho,
                     const std::function<void(simdjson::dom::array, double)> &lista) {
    simdjson::dom::parser leitor;
    if (leitor.allocate(std::max<std::size_t>(tamanho, 64), std::size_t(profundidadeMaximaJson)) !=
        simdjson::SUCCESS) {
        return false;
    }
    const simdjson::padded_string copia(dados, tamanho);
    simdjson::dom::element documento;
    const simdjson::error_code erro = leitor.parse(copia).get(documento);
    if (erro == simdjson::DEPTH_ERROR) {
        recusarProfundidade();
    }
    if (erro != simdjson::SUCCESS) {
        return false;
    }
    if (!documento.is_array()) {
        return true;
    }
    simdjson::dom::array elementos;
    if (documento.get_array().get(elementos) != simdjson::SUCCESS) {
        return false;
    }
    lista(elementos, 1.0);
    return true;
}

bool espacoJson(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool soEspacos(const char *de, const char *ate) {
    return std::all_of(de, ate, espacoJson);
}

// The closing quote of the JSON string whose opening quote is at `aspas`: the
// first one not preceded by an odd run of backslashes; null when the text ends first.
const char *fimDoTextoJson(const char *aspas, const char *fim) {
    const char *q = aspas + 1;
    while (true) {
        q = static_cast<const char *>(std::memchr(q, '"', std::size_t(fim - q)));
        if (q == nullptr) {
            return nullptr;
        }
        const char *b = q;
        while (b > aspas + 1 && b[-1] == '\\') {
            --b;
        }
        if ((q - b) % 2 == 0) {
            return q;
        }
        ++q;
    }
}

// A large top-level array cut into runs of whole elements of about `passo`
// bytes, without reading them yet. `completo` is false when the cutting stopped
// before the array's end (the text is not an array cut cleanly this way): the
// runs found up to there are kept, since the reading one after the other hands
// those over before it gives up.
struct CorridasJson {
    struct Corrida {
        const char *inicio;
        const char *fim;
        // Elements at most (object or not) in the run.
        std::size_t elementos;
    };
    std::vector<Corrida> corridas;
    bool completo = false;
};

CorridasJson cortarEmCorridas(const char *dados, std::size_t tamanho, std::size_t passo) {
    CorridasJson r;
    const char *p = dados;
    const char *const fim = dados + tamanho;
    while (p < fim && espacoJson(*p)) {
        ++p;
    }
    if (p == fim || *p != '[') {
        return r;
    }
    const char *inicioRun = ++p;
    std::size_t elementos = 1;
    // A run with no element is an empty array only when it is the whole of it.
    auto fechar = [&](const char *ate) {
        if (soEspacos(inicioRun, ate) && !(r.corridas.empty() && ate < fim && *ate == ']')) {
            return false;
        }
        r.corridas.push_back({inicioRun, ate, elementos});
        return true;
    };
    int profundidade = 1;
    while (p < fim) {
        const char c = *p;
        if (c == '"') {
            const char *q = fimDoTextoJson(p, fim);
            if (q == nullptr) {
                return r;
            }
            p = q + 1;
            continue;
        }
        if (c == '[' || c == '{') {
            ++profundidade;
        } else if (c == ']' || c == '}') {
            if (--profundidade == 0) {
                r.completo = soEspacos(p + 1, fim) && fechar(p);
                return r;
            }
        } else if (c == ',' && profundidade == 1) {
            if (std::size_t(p - inicioRun) >= passo) {
                if (!fechar(p)) {
                    return r;
                }
                inicioRun = p + 1;
                elementos = 0;
            }
            ++elementos;
        }
        ++p;
    }
    return r;
}

// Reads runs cut by `cortarEmCorridas`, each as an array of its own, with one
// parser and one buffer reused from run to run.
class LeitorCorridas {
public:
    // False when the parser cannot take runs of about `passo` bytes.
    bool preparar(std::size_t passo) {
        return leitor_.allocate(passo + 4096, std::size_t(profundidadeMaximaJson)) == simdjson::SUCCESS;
    }

    // The run's elements, valid until the next run is read; the error when
    // simdjson refuses the run.
    simdjson::error_code ler(const CorridasJson::Corrida &corrida, simdjson::dom::array &elementos) {
        const std::size_t n = std::size_t(corrida.fim - corrida.inicio) + 2;
        pedaco_.resize(n + simdjson::SIMDJSON_PADDING);
        pedaco_[0] = '[';
        std::memcpy(pedaco_.data() + 1, corrida.inicio, n - 2);
        pedaco_[n - 1] = ']';
        simdjson::dom::element documento;
        if (const simdjson::error_code erro = leitor_.parse(pedaco_.data(), n, true).get(documento)) {
            return erro;
        }
        return documento.get_array().get(elementos);
    }

private:
    simdjson::dom::parser leitor_{std::numeric_limits<std::uint32_t>::max()};
    std::vector<char> pedaco_;
};

// The fast reading of a large top-level array in runs of whole elements of
// about `passo` bytes (each handed to `lista` with the share of the text read
// up to its end), each read as an array of its own by one parser whose
// buffers are reused: a listing of tens of megabytes is never laid out as one
// document, which costs more in fresh memory than in parsing. False when the
// text is not an array cut cleanly this way or a run is refused (the caller
// then reads the whole text as before, for the same result or error).
bool percorrerEmPedacos(const char *dados, std::size_t tamanho, std::size_t passo,
                        const std::function<void(simdjson::dom::array, double)> &lista) {
    const CorridasJson cortadas = cortarEmCorridas(dados, tamanho, passo);
    if (cortadas.corridas.empty()) {
        return false;
    }
    LeitorCorridas leitor;
    if (!leitor.preparar(passo)) {
        return false;
    }
    for (const CorridasJson::Corrida &corrida : cortadas.corridas) {
        simdjson::dom::array elementos;
        if (leitor.ler(corrida, elementos) != simdjson::SUCCESS) {
            return false;
        }
        lista(elementos, double(corrida.fim - dados) / double(tamanho));
    }
    return cortadas.completo;
}

// The size of the runs a large listing is read in.
constexpr std::size_t kPassoCorridas = 256 * 1024;

// One entry handed to a reader: an entry whose required id does not read is
// left out and counted, and the rest of the listing stands.
template <typename F> void lerEntrada(qsizetype &ignoradas, F &&ler) {
    try {
        ler();
    } catch (const ErroFormatoNumero &) {
        ++ignoradas;
    }
}

// The reading that keeps what it can when simdjson refuses a text made of
// whole elements: the runs it reads go to `rapido`; a refused run is read
// element by element, and an element neither parser can take for a value it
// holds (a number beyond any range) is left out and counted. False, with
// nothing counted, when the text is not an array cut cleanly into elements or
// an element is broken JSON: the whole reading then tells the exact error.
bool percorrerPorEntradas(const char *dados, std::size_t tamanho,
                          const std::function<void(simdjson::dom::array, double)> &rapido,
                          const std::function<void(const JsonPainel &)> &geral, qsizetype &ignoradas) {
    const CorridasJson cortadas = cortarEmCorridas(dados, tamanho, kPassoCorridas);
    if (!cortadas.completo) {
        return false;
    }
    LeitorCorridas leitor;
    if (!leitor.preparar(kPassoCorridas)) {
        return false;
    }
    const qsizetype antes = ignoradas;
    for (const CorridasJson::Corrida &corrida : cortadas.corridas) {
        const double lido = double(corrida.fim - dados) / double(tamanho);
        simdjson::dom::array elementos;
        simdjson::error_code erro = leitor.ler(corrida, elementos);
        if (erro == simdjson::SUCCESS) {
            rapido(elementos, lido);
            continue;
        }
        if (erro == simdjson::DEPTH_ERROR) {
            recusarProfundidade();
        }
        std::string envolto;
        envolto.reserve(std::size_t(corrida.fim - corrida.inicio) + 2);
        envolto += '[';
        envolto.append(corrida.inicio, corrida.fim);
        envolto += ']';
        const CorridasJson sozinhos = cortarEmCorridas(envolto.data(), envolto.size(), 0);
        if (!sozinhos.completo) {
            ignoradas = antes;
            return false;
        }
        for (const CorridasJson::Corrida &elemento : sozinhos.corridas) {
            erro = leitor.ler(elemento, elementos);
            if (erro == simdjson::SUCCESS) {
                rapido(elementos, lido);
                continue;
            }
            if (erro == simdjson::DEPTH_ERROR) {
                recusarProfundidade();
            }
            const std::string_view texto(elemento.inicio, std::size_t(elemento.fim - elemento.inicio));
            if (!profundidadeJsonAceitavel(texto)) {
                recusarProfundidade();
            }
            try {
                const JsonPainel valor = JsonPainel::parse(texto);
                if (valor.is_object()) {
                    lerEntrada(ignoradas, [&] { geral(valor); });
                }
            } catch (const nlohmann::json::out_of_range &) {
                ++ignoradas;
            } catch (const nlohmann::json::parse_error &) {
                ignoradas = antes;
                return false;
            }
        }
    }
    return true;
}

// Every object element of a listing's top-level array: as simdjson's object to
// `rapido` when simdjson reads the text, else as a value of the general parser
// to `geral`.
//
// With `recomecar`, a large array is read in runs (`percorrerEmPedacos`), and
// `recomecar` drops what the runs handed over before the text is read whole.
// `recomecar` drops what was handed over before the text is read again (the
// runs, or the reading element by element, stopped part of the way); it is
// required.
//
// Every invalid UTF-8 sequence (every byte above 127 under ASCII) reads as
// U+FFFD. Entries left out are added to `ignoradas`.
void percorrerListaJsonDupla(const QByteArray &corpo, const std::optional<QString> &charset,
                             const std::function<void(simdjson::dom::array, double)> &rapido,
                             const std::function<void(const JsonPainel &)> &geral,
                             const std::function<void()> &recomecar, qsizetype &ignoradas) {
    constexpr std::size_t passo = kPassoCorridas;
    auto rapidoInteiro = [&](const char *dados, std::size_t tamanho) {
        if (tamanho > 2 * passo) {
            if (percorrerEmPedacos(dados, tamanho, passo, rapido)) {
                return true;
            }
            recomecar();
        }
        return percorrerRapido(dados, tamanho, rapido);
    };
    const ConjuntoCaracteres conjunto = conjuntoPorNomeOuLatin1(charset);
    // UTF-8 goes straight to simdjson, which checks it as strictly as we do.
    if (conjunto == ConjuntoCaracteres::utf8 &&
        rapidoInteiro(corpo.constData(), static_cast<std::size_t>(corpo.size()))) {
        return;
    }
    // What simdjson refused: the text again, only when repairing changed it.
    bool reparado = false;
    const std::string texto = paraUtf8Substituindo(corpo, conjunto, &reparado);
    if ((conjunto != ConjuntoCaracteres::utf8 || reparado) && rapidoInteiro(texto.data(), texto.size())) {
        return;
    }
    if (percorrerPorEntradas(texto.data(), texto.size(), rapido, geral, ignoradas)) {
        return;
    }
    recomecar();
    if (!profundidadeJsonAceitavel(texto)) {
        recusarProfundidade();
    }
    bool topoLista = false;
    bool inicio = true;
    // Each element of the top-level array is handed over as soon as it is
    // complete and then dropped, so a listing of tens of megabytes never exists
    // as one document.
    JsonPainel::parser_callback_t chamada = [&](int profundidade, JsonPainel::parse_event_t evento,
                                                JsonPainel &valor) -> bool {
        if (inicio) {
            inicio = false;
            topoLista = evento == JsonPainel::parse_event_t::array_start;
        }
        if (!topoLista || profundidade != 1) {
            return true;
        }
        switch (evento) {
        case JsonPainel::parse_event_t::object_end: lerEntrada(ignoradas, [&] { geral(valor); }); return false;
        case JsonPainel::parse_event_t::value:
        case JsonPainel::parse_event_t::array_end: return false;
        default: return true;
        }
    };
    const JsonPainel resto = JsonPainel::parse(texto, chamada, true, false);
    (void)resto;
}

// The object elements of an array, in order; the others are skipped.
template <typename F> void porObjeto(simdjson::dom::array elementos, F &&visitar) {
    for (simdjson::dom::element elemento : elementos) {
        simdjson::dom::object campos;
        if (elemento.get_object().get(campos) == simdjson::SUCCESS) {
            visitar(campos);
        }
    }
}

} // namespace

qsizetype percorrerListaJson(const QByteArray &corpo, const std::optional<QString> &charset,
                             const std::function<void(const JsonPainel &)> &visitar,
                             const std::function<void()> &recomecar) {
    qsizetype ignoradas = 0;
    percorrerListaJsonDupla(
        corpo, charset,
        [&](simdjson::dom::array elementos, double) {
            for (simdjson::dom::element elemento : elementos) {
                if (elemento.is_object()) {
                    lerEntrada(ignoradas, [&] { visitar(paraJsonPainel(elemento)); });
                }
            }
        },
        visitar,
        [&] {
            ignoradas = 0;
            recomecar();
        },
        ignoradas);
    return ignoradas;
}

namespace {
template <typename Registo> QList<Registo> etiquetar(QList<Registo> lista, const QString &idFonte) {
    for (Registo &r : lista) {
        r = r.comFonte(idFonte);
    }
    return lista;
}

// ---- Listing records read straight from simdjson's values ----
//
// The large listings skip the general JSON value: each record is read from
// simdjson's element with the same coercions as the readers above. A value
// whose reading only those readers know (a float where text is wanted, a wrong
// kind that makes an error, a TMDB address) sends the element through them,
// so every record and every error stays what it was.

struct LeituraGeral {};

using Elemento = simdjson::dom::element;
using TipoElemento = simdjson::dom::element_type;

// The values of the keys a reader looks at; a repeated key keeps its last value.
template <std::size_t N> class Campos {
public:
    Campos(simdjson::dom::object objeto, const std::array<std::string_view, N> &chaves) {
        for (simdjson::dom::key_value_pair par : objeto) {
            for (std::size_t i = 0; i < N; ++i) {
                if (par.key == chaves[i]) {
                    valores_[i] = par.value;
                    presente_[i] = true;
                    break;
                }
            }
        }
    }
    const Elemento *operator[](std::size_t i) const { return presente_[i] ? &valores_[i] : nullptr; }

private:
    std::array<Elemento, N> valores_{};
    std::array<bool, N> presente_{};
};

bool nuloOuAusente(const Elemento *e) {
    return e == nullptr || e->is_null();
}

std::string_view textoBruto(const Elemento &e) {
    return e.get_string().value_unsafe();
}

QString deUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// comoTexto
QString textoDe(const Elemento *e) {
    if (e == nullptr) {
        return textoNull();
    }
    switch (e->type()) {
    case TipoElemento::NULL_VALUE: return textoNull();
    case TipoElemento::STRING: return deUtf8(textoBruto(*e));
    case TipoElemento::INT64: return QString::number(e->get_int64().value_unsafe());
    case TipoElemento::UINT64: return QString::number(e->get_uint64().value_unsafe());
    case TipoElemento::BOOL: return e->get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    default: throw LeituraGeral{};
    }
}

// inteiroDeValor
std::optional<qint64> inteiroDe(const Elemento *e) {
    if (e == nullptr) {
        return std::nullopt;
    }
    switch (e->type()) {
    case TipoElemento::INT64: return e->get_int64().value_unsafe();
    case TipoElemento::UINT64: {
        const auto u = e->get_uint64().value_unsafe();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return static_cast<qint64>(u);
    }
    case TipoElemento::STRING: return inteiroDeTexto(textoBruto(*e));
    default: return std::nullopt;
    }
}

qint64 inteiroObrigatorioDe(const Elemento *e) {
    if (auto v = inteiroDe(e)) {
        return *v;
    }
    throw LeituraGeral{};
}

// decimalOpcional
std::optional<double> decimalDe(const Elemento *e) {
    if (e == nullptr) {
        return std::nullopt;
    }
    switch (e->type()) {
    case TipoElemento::INT64: return decimalFinito(static_cast<double>(e->get_int64().value_unsafe()));
    case TipoElemento::UINT64: return decimalFinito(static_cast<double>(e->get_uint64().value_unsafe()));
    case TipoElemento::DOUBLE: return decimalFinito(e->get_double().value_unsafe());
    case TipoElemento::STRING: return decimalDeTexto(textoBruto(*e));
    default: return std::nullopt;
    }
}

// textoOpcional
std::optional<QString> textoOpcionalDe(const Elemento *e) {
    if (e == nullptr) {
        return std::nullopt;
    }
    switch (e->type()) {
    case TipoElemento::STRING: return deUtf8(textoBruto(*e));
    case TipoElemento::INT64:
    case TipoElemento::UINT64: return textoDe(e);
    // A fraction prints as the general parser prints it.
    case TipoElemento::DOUBLE: throw LeituraGeral{};
    default: return std::nullopt;
    }
}

// textoNaoVazio
std::optional<QString> textoNaoVazioDe(const Elemento *e) {
    if (e == nullptr || !e->is_string() || textoBruto(*e).empty()) {
        return std::nullopt;
    }
    return deUtf8(textoBruto(*e));
}

// tempoEpoch
std::optional<QDateTime> tempoDe(const Elemento *e) {
    const auto segundos = inteiroDe(e);
    if (!segundos || *segundos <= 0 || *segundos > kLimiteSegundosData) {
        return std::nullopt;
    }
    return localDeSegundosEmLote(*segundos);
}

// tituloAparado
std::optional<QString> tituloDe(const Elemento *e) {
    if (e == nullptr || !e->is_string()) {
        return std::nullopt;
    }
    QString t = deUtf8(textoBruto(*e)).trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return t;
}

// tmdbDoPainel: the id fields in their order, then the address fields.
std::optional<qint64> tmdbDe(const std::array<const Elemento *, 5> &ids, const Elemento *url,
                             const Elemento *urlAlternativo) {
    for (const Elemento *v : ids) {
        if (v == nullptr) {
            continue;
        }
        const std::optional<qint64> id = inteiroDe(v);
        if (id && *id > 0) {
            return id;
        }
    }
    if (nuloOuAusente(url) && nuloOuAusente(urlAlternativo)) {
        return std::nullopt;
    }
    JsonPainel enderecos = JsonPainel::object();
    if (url != nullptr) {
        enderecos["tmdb_url"] = paraJsonPainel(*url);
    }
    if (urlAlternativo != nullptr) {
        enderecos["tmdbUrl"] = paraJsonPainel(*urlAlternativo);
    }
    return lerTmdbIdDeUrl(enderecos);
}

// Texts many records share (a category's tagged id, a file extension): one
// copy each, found by the value's bytes without building a text first.
class TextosPartilhados {
public:
    explicit TextosPartilhados(QString prefixo = QString()) : prefixo_(std::move(prefixo)) {}

    QString de(const Elemento *e) {
        char numero[24];
        std::string_view chave;
        if (e != nullptr && e->is_string()) {
            chave = textoBruto(*e);
        } else if (e != nullptr && e->type() == TipoElemento::INT64) {
            const auto [fim, erro] = std::to_chars(numero, numero + sizeof numero, e->get_int64().value_unsafe());
            (void)erro;
            chave = std::string_view(numero, std::size_t(fim - numero));
        } else {
            return prefixo_ + textoDe(e);
        }
        if (auto it = textos_.find(chave); it != textos_.end()) {
            return it->second;
        }
        return textos_.emplace(std::string(chave), prefixo_ + deUtf8(chave)).first->second;
    }

private:
    struct Dispersao {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    QString prefixo_;
    std::unordered_map<std::string, QString, Dispersao, std::equal_to<>> textos_;
};

struct ContextoLeitura {
    QString idFonte;
    TextosPartilhados categorias;
    TextosPartilhados extensoes;

    explicit ContextoLeitura(const QString &fonte) : idFonte(fonte), categorias(fonte + u':') {}
};

// Every key each reader looks at, in the general readers' order; the rest of a
// panel entry is never copied.
constexpr std::array<std::string_view, 5> kChavesCanal{"stream_id", "name", "stream_icon", "category_id",
                                                       "epg_channel_id"};
constexpr std::array<std::string_view, 2> kChavesCategoria{"category_id", "category_name"};
constexpr std::array<std::string_view, 16> kChavesFilme{
    "stream_id", "name",   "stream_icon", "category_id", "container_extension", "rating", "tmdb_id",  "tmdb",
    "tmdbid",    "tmdbId", "tmdb_ID",     "tmdb_url",    "tmdbUrl",             "title",  "year",     "added"};
constexpr std::array<std::string_view, 18> kChavesSerie{
    "series_id", "name",   "cover",   "plot",     "category_id", "releaseDate",   "rating", "tmdb_id",
    "tmdb",      "tmdbid", "tmdbId",  "tmdb_ID",  "tmdb_url",    "tmdbUrl",       "title",  "last_modified",
    "genre",     "backdrop_path"};

CanalListagem canalDireto(simdjson::dom::object objeto, ContextoLeitura &ctx) {
    const Campos<5> c(objeto, kChavesCanal);
    CanalListagem r;
    r.streamId = inteiroObrigatorioDe(c[0]);
    r.nome = textoDe(c[1]);
    r.icone = textoNaoVazioDe(c[2]);
    r.idCategoria = ctx.categorias.de(c[3]);
    r.epgId = textoOpcionalDe(c[4]);
    r.idFonte = ctx.idFonte;
    return r;
}

CategoriaListagem categoriaDireta(simdjson::dom::object objeto, ContextoLeitura &ctx) {
    const Campos<2> c(objeto, kChavesCategoria);
    CategoriaListagem r;
    r.id = ctx.categorias.de(c[0]);
    r.nome = nuloOuAusente(c[1]) ? QStringLiteral("Sem categoria") : textoDe(c[1]);
    return r;
}

FilmeListagem filmeDireto(simdjson::dom::object objeto, ContextoLeitura &ctx) {
    const Campos<16> c(objeto, kChavesFilme);
    FilmeListagem r;
    r.streamId = inteiroObrigatorioDe(c[0]);
    r.nome = textoDe(c[1]);
    r.icone = textoNaoVazioDe(c[2]);
    r.idCategoria = ctx.categorias.de(c[3]);
    r.extensao = nuloOuAusente(c[4]) ? QStringLiteral("mp4") : ctx.extensoes.de(c[4]);
    r.rating = decimalDe(c[5]);
    r.tmdbId = tmdbDe({c[6], c[7], c[8], c[9], c[10]}, c[11], c[12]);
    r.titulo = tituloDe(c[13]);
    if (const auto ano = inteiroDe(c[14])) {
        r.ano = static_cast<int>(*ano);
    }
    r.adicionado = tempoDe(c[15]);
    r.idFonte = ctx.idFonte;
    return r;
}

SerieListagem serieDireta(simdjson::dom::object objeto, ContextoLeitura &ctx) {
    const Campos<18> c(objeto, kChavesSerie);
    SerieListagem r;
    r.seriesId = inteiroObrigatorioDe(c[0]);
    r.nome = textoDe(c[1]);
    r.capa = textoNaoVazioDe(c[2]);
    r.sinopse = textoOpcionalDe(c[3]);
    r.idCategoria = ctx.categorias.de(c[4]);
    const QString data = nuloOuAusente(c[5]) ? QString() : textoDe(c[5]);
    if (data.size() >= 4) {
        if (const auto ano = inteiroDeTexto(data.left(4).toStdString())) {
            r.ano = static_cast<int>(*ano);
        }
    }
    r.rating = decimalDe(c[6]);
    r.tmdbId = tmdbDe({c[7], c[8], c[9], c[10], c[11]}, c[12], c[13]);
    r.titulo = tituloDe(c[14]);
    r.ultimaModificacao = tempoDe(c[15]);
    if (c[16] != nullptr && c[16]->is_string()) {
        r.generos = separarGenerosDeTexto(deUtf8(textoBruto(*c[16])));
    }
    if (const Elemento *fundo = c[17]; fundo != nullptr && fundo->is_array()) {
        simdjson::dom::array itens = fundo->get_array().value_unsafe();
        if (itens.begin() != itens.end()) {
            const Elemento primeiro = *itens.begin();
            r.backdrop = textoDe(&primeiro);
        }
    }
    r.idFonte = ctx.idFonte;
    return r;
}

// A listing of this size or more is read in parts on several threads.
constexpr std::size_t kTamanhoLeituraEmPartes = 4u << 20;
// Runs per part at least (a megabyte of text).
constexpr std::size_t kCorridasPorParte = 4;

// The records of a large UTF-8 listing, its runs read side by side on the
// worker pool, each part with its own parser and shared texts, then put
// together in order. It stands for the reading one run after the other: the
// earliest failure in the text decides, as there. None when that reading would
// give up on the runs and read the text whole (a run simdjson refuses, a text
// not cut cleanly): the caller then does exactly that, for the same result or
// error.
template <typename Registo, std::size_t N>
std::optional<QList<Registo>>
lerEmPartes(const char *dados, std::size_t tamanho, std::size_t passo, Registo (*leitor)(const JsonPainel &),
            Registo (*direto)(simdjson::dom::object, ContextoLeitura &),
            const std::array<std::string_view, N> &chaves, const QString &idFonte, qsizetype &ignoradas) {
    const CorridasJson cortadas = cortarEmCorridas(dados, tamanho, passo);
    if (!cortadas.completo) {
        return std::nullopt;
    }
    const std::vector<CorridasJson::Corrida> &corridas = cortadas.corridas;
    const std::size_t partes = partesPara(corridas.size(), kCorridasPorParte);
    struct Parte {
        QList<Registo> registos;
        qsizetype ignoradas = 0;
        // The part's first failure in text order: a run simdjson refuses, or a record's error.
        bool recusada = false;
        std::exception_ptr erro;
    };
    std::vector<Parte> lidas(partes);
    const ChavesLidas lista(chaves);
    emPartes(corridas.size(), partes, [&](std::size_t indice, std::size_t primeira, std::size_t ultima) {
        Parte &parte = lidas[indice];
        std::size_t previstos = 0;
        for (std::size_t k = primeira; k < ultima; ++k) {
            previstos += corridas[k].elementos;
        }
        try {
            parte.registos.reserve(qsizetype(previstos));
            ContextoLeitura ctx(idFonte);
            LeitorCorridas analisador;
            if (!analisador.preparar(passo)) {
                parte.recusada = true;
                return;
            }
            for (std::size_t k = primeira; k < ultima; ++k) {
                simdjson::dom::array elementos;
                if (analisador.ler(corridas[k], elementos) != simdjson::SUCCESS) {
                    parte.recusada = true;
                    return;
                }
                porObjeto(elementos, [&](simdjson::dom::object campos) {
                    try {
                        parte.registos.append(direto(campos, ctx));
                    } catch (const LeituraGeral &) {
                        lerEntrada(parte.ignoradas, [&] {
                            parte.registos.append(leitor(paraJsonPainelFiltrado(campos, lista)).comFonte(idFonte));
                        });
                    }
                });
            }
        } catch (...) {
            parte.erro = std::current_exception();
        }
    });
    // In text order, as the reading run by run meets them: a record's error is
    // raised, a refused run sends the text to the whole reading.
    qsizetype total = 0;
    for (const Parte &parte : lidas) {
        if (parte.erro) {
            std::rethrow_exception(parte.erro);
        }
        if (parte.recusada) {
            return std::nullopt;
        }
        total += parte.registos.size();
    }
    for (const Parte &parte : lidas) {
        ignoradas += parte.ignoradas;
    }
    QList<Registo> registos = std::move(lidas[0].registos);
    registos.reserve(total);
    for (std::size_t i = 1; i < partes; ++i) {
        std::move(lidas[i].registos.begin(), lidas[i].registos.end(), std::back_inserter(registos));
        lidas[i].registos = QList<Registo>();
    }
    return registos;
}

// One listing reply into tagged records: straight from simdjson where it reads
// the text, else through the general readers.
template <typename Registo, std::size_t N>
QList<Registo> lerEtiquetado(const RespostaBrutaPainel &resposta, Registo (*leitor)(const JsonPainel &),
                             Registo (*direto)(simdjson::dom::object, ContextoLeitura &),
                             const std::array<std::string_view, N> &chaves, const QString &idFonte,
                             qsizetype &ignoradasTotal) {
    const auto tamanho = static_cast<std::size_t>(resposta.corpo.size());
    if (tamanho >= kTamanhoLeituraEmPartes &&
        conjuntoPorNomeOuLatin1(resposta.charset) == ConjuntoCaracteres::utf8) {
        if (std::optional<QList<Registo>> lidos = lerEmPartes(resposta.corpo.constData(), tamanho, kPassoCorridas,
                                                              leitor, direto, chaves, idFonte, ignoradasTotal)) {
            return std::move(*lidos);
        }
    }
    QList<Registo> registos;
    qsizetype ignoradas = 0;
    ContextoLeitura ctx(idFonte);
    const ChavesLidas lista(chaves);
    percorrerListaJsonDupla(
        resposta.corpo, resposta.charset,
        [&](simdjson::dom::array elementos, double lido) {
            // Room for the whole listing from what the first run holds: the
            // list then never moves its records while it grows.
            if (registos.isEmpty() && lido > 0) {
                registos.reserve(qsizetype(double(elementos.size()) / lido * 1.05) + 16);
            }
            porObjeto(elementos, [&](simdjson::dom::object campos) {
                try {
                    registos.append(direto(campos, ctx));
                } catch (const LeituraGeral &) {
                    lerEntrada(ignoradas, [&] {
                        registos.append(leitor(paraJsonPainelFiltrado(campos, lista)).comFonte(idFonte));
                    });
                }
            });
        },
        [&](const JsonPainel &objeto) { registos.append(leitor(objeto).comFonte(idFonte)); },
        [&] {
            registos.clear();
            ignoradas = 0;
        },
        ignoradas);
    ignoradasTotal += ignoradas;
    return registos;
}

} // namespace

void converterRespostaListagem(qsizetype indice, const RespostaBrutaPainel &resposta, const QString &idFonte,
                               ListasFonte &listas) {
    qsizetype ignoradas = 0;
    switch (indice) {
    case 0:
        listas.canais = lerEtiquetado(resposta, lerCanalListagem, canalDireto, kChavesCanal, idFonte, ignoradas);
        break;
    case 1:
        listas.categoriasCanais =
            lerEtiquetado(resposta, lerCategoriaListagem, categoriaDireta, kChavesCategoria, idFonte, ignoradas);
        break;
    case 2:
        listas.filmes = lerEtiquetado(resposta, lerFilmeListagem, filmeDireto, kChavesFilme, idFonte, ignoradas);
        break;
    case 3:
        listas.categoriasFilmes =
            lerEtiquetado(resposta, lerCategoriaListagem, categoriaDireta, kChavesCategoria, idFonte, ignoradas);
        break;
    case 4:
        listas.series = lerEtiquetado(resposta, lerSerieListagem, serieDireta, kChavesSerie, idFonte, ignoradas);
        break;
    case 5:
        listas.categoriasSeries =
            lerEtiquetado(resposta, lerCategoriaListagem, categoriaDireta, kChavesCategoria, idFonte, ignoradas);
        break;
    default: throw std::invalid_argument("uma listagem tem seis respostas");
    }
    if (ignoradas > 0) {
        static constexpr std::array<const char *, 6> acoes{"get_live_streams", "get_live_categories",
                                                           "get_vod_streams",  "get_vod_categories",
                                                           "get_series",       "get_series_categories"};
        qCInfo(zunaDiagnostico, "DiduZivo: a fonte %s: %lld entradas ilegíveis de %s ignoradas, fica o resto.",
               qPrintable(idFonte), static_cast<long long>(ignoradas), acoes[std::size_t(indice)]);
    }
    listas.entradasIgnoradas += ignoradas;
}

void juntarParteListagem(qsizetype indice, ListasFonte &&parte, ListasFonte &listas) {
    listas.entradasIgnoradas += parte.entradasIgnoradas;
    switch (indice) {
    case 0: listas.canais = std::move(parte.canais); return;
    case 1: listas.categoriasCanais = std::move(parte.categoriasCanais); return;
    case 2: listas.filmes = std::move(parte.filmes); return;
    case 3: listas.categoriasFilmes = std::move(parte.categoriasFilmes); return;
    case 4: listas.series = std::move(parte.series); return;
    case 5: listas.categoriasSeries = std::move(parte.categoriasSeries); return;
    default: throw std::invalid_argument("uma listagem tem seis respostas");
    }
}

ListasFonte converterListasFonte(const RespostasListagem &respostas, const QString &idFonte) {
    if (respostas.size() != kRespostasListagem) {
        throw std::invalid_argument("uma listagem tem seis respostas");
    }
    ListasFonte listas;
    listas.idFonte = idFonte;
    for (qsizetype i = 0; i < kRespostasListagem; ++i) {
        converterRespostaListagem(i, respostas[i], idFonte, listas);
    }
    return listas;
}

ListasFonte etiquetarListasFonte(const QString &idFonte, const QList<CanalListagem> &canais,
                                 const QList<CategoriaListagem> &categoriasCanais,
                                 const QList<FilmeListagem> &filmes,
                                 const QList<CategoriaListagem> &categoriasFilmes,
                                 const QList<SerieListagem> &series,
                                 const QList<CategoriaListagem> &categoriasSeries) {
    ListasFonte listas;
    listas.idFonte = idFonte;
    listas.canais = etiquetar(canais, idFonte);
    listas.categoriasCanais = etiquetar(categoriasCanais, idFonte);
    listas.filmes = etiquetar(filmes, idFonte);
    listas.categoriasFilmes = etiquetar(categoriasFilmes, idFonte);
    listas.series = etiquetar(series, idFonte);
    listas.categoriasSeries = etiquetar(categoriasSeries, idFonte);
    return listas;
}

} // namespace zuna

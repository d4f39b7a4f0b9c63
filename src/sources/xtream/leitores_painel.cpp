#include "sources/xtream/leitores_painel.h"

#include "core/json_externo.h"
#include "sources/xtream/cliente_fonte.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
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
    double valor = 0;
    if (v->is_number()) {
        valor = v->get<double>();
    } else if (v->is_string()) {
        const std::string_view s = aparar(v->get_ref<const std::string &>());
        if (s.empty()) {
            return std::nullopt;
        }
        const char *inicio = s.data();
        if (*inicio == '+') {
            ++inicio;
        }
        const auto [fim, erro] = std::from_chars(inicio, s.data() + s.size(), valor);
        if (erro != std::errc() || fim != s.data() + s.size()) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(valor)) {
        return std::nullopt;
    }
    return valor;
}

std::optional<QString> textoOpcional(const JsonPainel &objeto, std::string_view chave) {
    const JsonPainel *v = valorDe(objeto, chave);
    if (v == nullptr || v->is_null()) {
        return std::nullopt;
    }
    if (!v->is_string()) {
        throw ErroTipoValor(std::string(chave) + " não é texto");
    }
    return deUtf8(v->get_ref<const std::string &>());
}

std::optional<QString> textoNaoVazio(const JsonPainel &objeto, std::string_view chave) {
    auto t = textoOpcional(objeto, chave);
    if (t && t->isEmpty()) {
        return std::nullopt;
    }
    return t;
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

std::optional<qint64> lerTmdbIdDeUrl(const JsonPainel &o) {
    const JsonPainel *v = valorDe(o, "tmdb_url");
    if (v == nullptr || v->is_null()) {
        v = valorDe(o, "tmdbUrl");
    }
    if (v == nullptr || v->is_null()) {
        return std::nullopt;
    }
    static const QRegularExpression padrao(QStringLiteral("/(?:movie|tv)/(\\d+)"));
    const auto m = padrao.match(comoTexto(v));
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

QStringList separarGeneros(const JsonPainel *valor) {
    if (valor == nullptr || !valor->is_string()) {
        return {};
    }
    const QString texto = deUtf8(valor->get_ref<const std::string &>()).trimmed();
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

QString comporChaveTitulo(const QString &prefixo, const QString &idFonte, qint64 id) {
    if (idFonte.isEmpty()) {
        return prefixo + QString::number(id);
    }
    return prefixo + idFonte + u':' + QString::number(id);
}

bool compararTemporadas(int temporadaA, int temporadaB) {
    return temporadaA < temporadaB;
}

bool compararEpisodios(const Episodio &a, const Episodio &b) {
    return a.numero < b.numero;
}

namespace {

using ChavesLidas = std::initializer_list<std::string_view>;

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

// The fast reading; false when simdjson refuses the text, which then goes
// through the general parser for the same result or the exact error. Nesting
// deeper than outside JSON may have is refused here as it is there.
bool percorrerRapido(const char *dados, std::size_t tamanho,
                     const std::function<void(const JsonPainel &)> &visitar, const ChavesLidas *chaves) {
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
    for (simdjson::dom::element elemento : elementos) {
        simdjson::dom::object campos;
        if (elemento.get_object().get(campos) != simdjson::SUCCESS) {
            continue;
        }
        visitar(chaves != nullptr ? paraJsonPainelFiltrado(campos, *chaves) : paraJsonPainel(elemento));
    }
    return true;
}

void percorrerListaJsonChaves(const QByteArray &corpo, const std::optional<QString> &charset,
                              const std::function<void(const JsonPainel &)> &visitar,
                              const ChavesLidas *chaves) {
    const ConjuntoCaracteres conjunto = conjuntoPorNomeOuLatin1(charset);
    // UTF-8 goes straight to simdjson, which checks it as strictly as we do.
    if (conjunto == ConjuntoCaracteres::utf8 &&
        percorrerRapido(corpo.constData(), static_cast<std::size_t>(corpo.size()), visitar, chaves)) {
        return;
    }
    const std::string texto = paraUtf8Estrito(corpo, conjunto);
    if (conjunto != ConjuntoCaracteres::utf8 &&
        percorrerRapido(texto.data(), texto.size(), visitar, chaves)) {
        return;
    }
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
        case JsonPainel::parse_event_t::object_end: visitar(valor); return false;
        case JsonPainel::parse_event_t::value:
        case JsonPainel::parse_event_t::array_end: return false;
        default: return true;
        }
    };
    const JsonPainel resto = JsonPainel::parse(texto, chamada, true, false);
    (void)resto;
}

} // namespace

void percorrerListaJson(const QByteArray &corpo, const std::optional<QString> &charset,
                        const std::function<void(const JsonPainel &)> &visitar) {
    percorrerListaJsonChaves(corpo, charset, visitar, nullptr);
}

namespace {
template <typename Registo> QList<Registo> etiquetar(QList<Registo> lista, const QString &idFonte) {
    for (Registo &r : lista) {
        r = r.comFonte(idFonte);
    }
    return lista;
}

template <typename Registo>
QList<Registo> lerEtiquetado(const RespostaBrutaPainel &resposta, Registo (*leitor)(const JsonPainel &),
                             const ChavesLidas &chaves, const QString &idFonte) {
    QList<Registo> registos;
    percorrerListaJsonChaves(
        resposta.corpo, resposta.charset,
        [&](const JsonPainel &objeto) { registos.append(leitor(objeto).comFonte(idFonte)); }, &chaves);
    return registos;
}

// Every key each reader looks at; the rest of a panel entry is never copied.
const ChavesLidas kChavesCanal{"stream_id", "name", "stream_icon", "category_id", "epg_channel_id"};
const ChavesLidas kChavesCategoria{"category_id", "category_name"};
const ChavesLidas kChavesFilme{"stream_id", "name",     "stream_icon", "category_id", "container_extension",
                               "rating",    "tmdb_id",  "tmdb",        "tmdbid",      "tmdbId",
                               "tmdb_ID",   "tmdb_url", "tmdbUrl",     "title",       "year",
                               "added"};
const ChavesLidas kChavesSerie{"series_id",     "name",    "cover",        "plot",    "category_id",
                               "releaseDate",   "rating",  "tmdb_id",      "tmdb",    "tmdbid",
                               "tmdbId",        "tmdb_ID", "tmdb_url",     "tmdbUrl", "title",
                               "last_modified", "genre",   "backdrop_path"};
} // namespace

ListasFonte converterListasFonte(const RespostasListagem &respostas, const QString &idFonte) {
    if (respostas.size() != 6) {
        throw std::invalid_argument("uma listagem tem seis respostas");
    }
    ListasFonte listas;
    listas.idFonte = idFonte;
    listas.canais = lerEtiquetado(respostas[0], lerCanalListagem, kChavesCanal, idFonte);
    listas.categoriasCanais = lerEtiquetado(respostas[1], lerCategoriaListagem, kChavesCategoria, idFonte);
    listas.filmes = lerEtiquetado(respostas[2], lerFilmeListagem, kChavesFilme, idFonte);
    listas.categoriasFilmes = lerEtiquetado(respostas[3], lerCategoriaListagem, kChavesCategoria, idFonte);
    listas.series = lerEtiquetado(respostas[4], lerSerieListagem, kChavesSerie, idFonte);
    listas.categoriasSeries = lerEtiquetado(respostas[5], lerCategoriaListagem, kChavesCategoria, idFonte);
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

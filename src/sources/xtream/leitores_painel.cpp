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
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <iterator>
#include <memory>
#include <new>
#include <unordered_map>
#include <simdjson.h>
#include <stdexcept>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// ---- One set of coercions and record readers over either parser's values ----
//
// The large listings are read straight from simdjson's values, without
// building the general JSON value; everything else (single replies, text
// simdjson refuses) goes through nlohmann. Both give their values the same
// face, so every coercion and every record reader below exists once and reads
// a record alike whichever parser found it.

JsonPainel paraJsonPainel(simdjson::dom::element e);
std::optional<qint64> idDePaginaTmdb(const QString &texto);
QStringList separarGenerosDeTexto(const QString &bruto);

QString deUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

enum class TipoValor { nulo, texto, inteiro, semSinal, decimal, booleano, lista, objeto, outro };

// A value of the general parser.
class ValorGeral {
public:
    ValorGeral() = default;
    explicit ValorGeral(const JsonPainel &v) : v_(&v) {}

    TipoValor tipo() const {
        switch (v_->type()) {
        case JsonPainel::value_t::null: return TipoValor::nulo;
        case JsonPainel::value_t::string: return TipoValor::texto;
        case JsonPainel::value_t::number_integer: return TipoValor::inteiro;
        case JsonPainel::value_t::number_unsigned: return TipoValor::semSinal;
        case JsonPainel::value_t::number_float: return TipoValor::decimal;
        case JsonPainel::value_t::boolean: return TipoValor::booleano;
        case JsonPainel::value_t::array: return TipoValor::lista;
        case JsonPainel::value_t::object: return TipoValor::objeto;
        default: return TipoValor::outro;
        }
    }
    std::string_view texto() const { return v_->get_ref<const std::string &>(); }
    qint64 inteiro() const { return v_->get<qint64>(); }
    std::uint64_t semSinal() const { return v_->get<std::uint64_t>(); }
    double decimal() const { return v_->get<double>(); }
    bool booleano() const { return v_->get<bool>(); }
    // Any other value as the general parser writes it.
    QString composto() const { return deUtf8(textoJsonSemRecursao(*v_)); }
    std::optional<ValorGeral> primeiro() const {
        if (!v_->is_array() || v_->empty()) {
            return std::nullopt;
        }
        return ValorGeral(v_->front());
    }

private:
    const JsonPainel *v_ = nullptr;
};

// A value simdjson found.
class ValorRapido {
public:
    ValorRapido() = default;
    explicit ValorRapido(simdjson::dom::element e) : e_(e) {}

    TipoValor tipo() const {
        using T = simdjson::dom::element_type;
        switch (e_.type()) {
        case T::NULL_VALUE: return TipoValor::nulo;
        case T::STRING: return TipoValor::texto;
        case T::INT64: return TipoValor::inteiro;
        case T::UINT64: return TipoValor::semSinal;
        case T::DOUBLE: return TipoValor::decimal;
        case T::BOOL: return TipoValor::booleano;
        case T::ARRAY: return TipoValor::lista;
        case T::OBJECT: return TipoValor::objeto;
        }
        return TipoValor::outro;
    }
    std::string_view texto() const { return e_.get_string().value_unsafe(); }
    qint64 inteiro() const { return e_.get_int64().value_unsafe(); }
    std::uint64_t semSinal() const { return e_.get_uint64().value_unsafe(); }
    double decimal() const { return e_.get_double().value_unsafe(); }
    bool booleano() const { return e_.get_bool().value_unsafe(); }
    // Written as the general parser writes it (a fraction prints its own way):
    // rare in listings, so the value is converted only here.
    QString composto() const { return deUtf8(textoJsonSemRecursao(paraJsonPainel(e_))); }
    std::optional<ValorRapido> primeiro() const {
        simdjson::dom::array itens;
        if (e_.get_array().get(itens) != simdjson::SUCCESS || itens.begin() == itens.end()) {
            return std::nullopt;
        }
        return ValorRapido(*itens.begin());
    }

private:
    simdjson::dom::element e_;
};

// Every coercion takes the value or null for a missing key.
template <typename V> bool nuloOuAusente(const V *v) {
    return v == nullptr || v->tipo() == TipoValor::nulo;
}

// The value's text form: strings as they are, numbers in decimal, true/false,
// "null" for a missing key or null.
template <typename V> QString textoDe(const V *v) {
    if (v == nullptr) {
        return textoNull();
    }
    switch (v->tipo()) {
    case TipoValor::nulo: return textoNull();
    case TipoValor::texto: return deUtf8(v->texto());
    case TipoValor::inteiro: return QString::number(v->inteiro());
    case TipoValor::semSinal: return QString::number(v->semSinal());
    case TipoValor::booleano: return v->booleano() ? QStringLiteral("true") : QStringLiteral("false");
    default: return v->composto();
    }
}

// A decimal integer read from a number or a text; floats always print with a
// point or an exponent, booleans and null as words, so none of those reads.
template <typename V> std::optional<qint64> inteiroDe(const V *v) {
    if (v == nullptr) {
        return std::nullopt;
    }
    switch (v->tipo()) {
    case TipoValor::inteiro: return v->inteiro();
    case TipoValor::semSinal: {
        const auto u = v->semSinal();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return static_cast<qint64>(u);
    }
    case TipoValor::texto: return inteiroDeTexto(v->texto());
    default: return std::nullopt;
    }
}

template <typename V> qint64 inteiroObrigatorioDe(const V *v, std::string_view chave) {
    if (auto n = inteiroDe(v)) {
        return *n;
    }
    throw ErroFormatoNumero(std::string(chave) + " não é um número inteiro");
}

template <typename V> std::optional<double> decimalDe(const V *v) {
    if (v == nullptr) {
        return std::nullopt;
    }
    switch (v->tipo()) {
    case TipoValor::inteiro: return decimalFinito(static_cast<double>(v->inteiro()));
    case TipoValor::semSinal: return decimalFinito(static_cast<double>(v->semSinal()));
    case TipoValor::decimal: return decimalFinito(v->decimal());
    case TipoValor::texto: return decimalDeTexto(v->texto());
    default: return std::nullopt;
    }
}

// Panels send ids as numbers as often as as strings.
template <typename V> std::optional<QString> textoOpcionalDe(const V *v) {
    if (v == nullptr) {
        return std::nullopt;
    }
    switch (v->tipo()) {
    case TipoValor::texto: return deUtf8(v->texto());
    case TipoValor::inteiro:
    case TipoValor::semSinal:
    case TipoValor::decimal: return textoDe(v);
    default: return std::nullopt;
    }
}

template <typename V> std::optional<QString> textoNaoVazioDe(const V *v) {
    if (v == nullptr || v->tipo() != TipoValor::texto || v->texto().empty()) {
        return std::nullopt;
    }
    return deUtf8(v->texto());
}

template <typename V> std::optional<QDateTime> tempoDe(const V *v) {
    const auto segundos = inteiroDe(v);
    if (!segundos || *segundos <= 0 || *segundos > kLimiteSegundosData) {
        return std::nullopt;
    }
    return localDeSegundosEmLote(*segundos);
}

template <typename V> std::optional<QString> tituloDe(const V *v) {
    if (v == nullptr || v->tipo() != TipoValor::texto) {
        return std::nullopt;
    }
    QString t = deUtf8(v->texto()).trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return t;
}

// The TMDB id: the id fields in their order, then the page addresses in theirs
// (an address that is not TMDB's own gives way to the next).
template <typename V>
std::optional<qint64> tmdbDe(std::initializer_list<const V *> ids, std::initializer_list<const V *> enderecos) {
    for (const V *v : ids) {
        const std::optional<qint64> id = inteiroDe(v);
        if (id && *id > 0) {
            return id;
        }
    }
    for (const V *v : enderecos) {
        if (v != nullptr && v->tipo() == TipoValor::texto) {
            if (const auto id = idDePaginaTmdb(deUtf8(v->texto()))) {
                return id;
            }
        }
    }
    return std::nullopt;
}

template <typename V> QStringList generosDe(const V *v) {
    if (v == nullptr || v->tipo() != TipoValor::texto) {
        return {};
    }
    return separarGenerosDeTexto(deUtf8(v->texto()));
}

template <typename F> void paraCadaCampo(const JsonPainel &objeto, F &&f) {
    if (!objeto.is_object()) {
        return;
    }
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        f(std::string_view(it.key()), ValorGeral(*it));
    }
}

template <typename F> void paraCadaCampo(simdjson::dom::object objeto, F &&f) {
    for (simdjson::dom::key_value_pair par : objeto) {
        f(par.key, ValorRapido(par.value));
    }
}

template <typename Objeto> struct ValorDe;
template <> struct ValorDe<JsonPainel> {
    using tipo = ValorGeral;
};
template <> struct ValorDe<simdjson::dom::object> {
    using tipo = ValorRapido;
};

// The values of the keys a reader looks at, in one pass over the object; a
// repeated key keeps its last value. A value that is not an object has none.
template <typename Objeto, std::size_t N> class Campos {
public:
    using Valor = typename ValorDe<Objeto>::tipo;

    Campos(const Objeto &objeto, const std::array<std::string_view, N> &chaves) {
        paraCadaCampo(objeto, [&](std::string_view chave, Valor valor) {
            for (std::size_t i = 0; i < N; ++i) {
                // Size and first byte first: most of an entry's keys are none
                // of these, and a call to compare the bytes of each cost a
                // tenth of the reading.
                const std::string_view procurada = chaves[i];
                if (chave.size() == procurada.size() && !chave.empty() && chave.front() == procurada.front() &&
                    std::memcmp(chave.data(), procurada.data(), chave.size()) == 0) {
                    valores_[i] = valor;
                    presente_[i] = true;
                    break;
                }
            }
        });
    }
    const Valor *operator[](std::size_t i) const { return presente_[i] ? &valores_[i] : nullptr; }

private:
    std::array<Valor, N> valores_{};
    std::array<bool, N> presente_{};
};

// Texts many records share (a category's tagged id, a file extension): one
// copy each, found by the value's bytes without building a text first. A
// single record read alone has nothing to share with and keeps its own copy.
class TextosPartilhados {
public:
    TextosPartilhados(QString prefixo, bool partilhar) : prefixo_(std::move(prefixo)), partilhar_(partilhar) {}

    template <typename V> QString de(const V *e) {
        if (!partilhar_) {
            return prefixo_.isEmpty() ? textoDe(e) : prefixo_ + textoDe(e);
        }
        char numero[24];
        std::string_view chave;
        if (e != nullptr && e->tipo() == TipoValor::texto) {
            chave = e->texto();
        } else if (e != nullptr && e->tipo() == TipoValor::inteiro) {
            const auto [fim, erro] = std::to_chars(numero, numero + sizeof numero, e->inteiro());
            (void)erro;
            chave = std::string_view(numero, std::size_t(fim - numero));
        } else {
            return prefixo_ + textoDe(e);
        }
        // The few ids a listing repeats most are found again without hashing
        // their bytes or walking the table: the table's lookup cost more than
        // all the rest of reading the id.
        Recente *recente = nullptr;
        if (chave.size() <= kCurtoMaximo) {
            std::uint32_t h = 2166136261u;
            for (const char c : chave) {
                h = (h ^ std::uint8_t(c)) * 16777619u;
            }
            recente = &recentes_[h % recentes_.size()];
            if (recente->tamanho == chave.size() &&
                std::memcmp(recente->bytes.data(), chave.data(), chave.size()) == 0) {
                return recente->texto;
            }
        }
        auto it = textos_.find(chave);
        if (it == textos_.end()) {
            it = textos_.emplace(std::string(chave), prefixo_ + deUtf8(chave)).first;
        }
        if (recente != nullptr) {
            std::memcpy(recente->bytes.data(), chave.data(), chave.size());
            recente->tamanho = chave.size();
            recente->texto = it->second;
        }
        return it->second;
    }

private:
    static constexpr std::size_t kCurtoMaximo = 16;
    struct Recente {
        std::array<char, kCurtoMaximo> bytes{};
        // None yet: no key is that long.
        std::size_t tamanho = kCurtoMaximo + 1;
        QString texto;
    };
    std::array<Recente, 128> recentes_;
    struct Dispersao {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    QString prefixo_;
    bool partilhar_;
    std::unordered_map<std::string, QString, Dispersao, std::equal_to<>> textos_;
};

// The genre lists of a listing's series: panels send the same few genre texts
// over and over, so each text is split once and its list shared.
class GenerosPartilhados {
public:
    explicit GenerosPartilhados(bool partilhar) : partilhar_(partilhar) {}

    template <typename V> QStringList de(const V *v) {
        if (!partilhar_ || v == nullptr || v->tipo() != TipoValor::texto) {
            return generosDe(v);
        }
        const std::string_view texto = v->texto();
        if (auto it = listas_.find(texto); it != listas_.end()) {
            return it->second;
        }
        // A listing whose every genre text differs gains nothing: past a few
        // thousand, the lists are made as they come and no longer kept here.
        if (listas_.size() >= kMaximo) {
            return generosDe(v);
        }
        return listas_.emplace(std::string(texto), generosDe(v)).first->second;
    }

private:
    struct Dispersao {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr std::size_t kMaximo = 4096;
    bool partilhar_;
    std::unordered_map<std::string, QStringList, Dispersao, std::equal_to<>> listas_;
};

// The source a listing's records are tagged with, and the texts they share.
struct ContextoLeitura {
    QString idFonte;
    TextosPartilhados categorias;
    TextosPartilhados extensoes;
    GenerosPartilhados generos;

    // The records of one listing, tagged with `fonte`.
    explicit ContextoLeitura(const QString &fonte)
        : idFonte(fonte), categorias(fonte + u':', true), extensoes(QString(), true), generos(true) {}
    // One record alone, with no source.
    ContextoLeitura() : categorias(QString(), false), extensoes(QString(), false), generos(false) {}
};

// Every key each reader looks at; the rest of a panel entry is never read.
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

template <typename Objeto> CanalListagem lerCanal(const Objeto &objeto, ContextoLeitura &ctx) {
    const Campos<Objeto, 5> c(objeto, kChavesCanal);
    CanalListagem r;
    r.streamId = inteiroObrigatorioDe(c[0], kChavesCanal[0]);
    r.nome = textoDe(c[1]);
    r.icone = textoNaoVazioDe(c[2]);
    r.idCategoria = ctx.categorias.de(c[3]);
    r.epgId = textoOpcionalDe(c[4]);
    r.idFonte = ctx.idFonte;
    return r;
}

template <typename Objeto> CategoriaListagem lerCategoria(const Objeto &objeto, ContextoLeitura &ctx) {
    const Campos<Objeto, 2> c(objeto, kChavesCategoria);
    CategoriaListagem r;
    r.id = ctx.categorias.de(c[0]);
    r.nome = nuloOuAusente(c[1]) ? QStringLiteral("Sem categoria") : textoDe(c[1]);
    return r;
}

template <typename Objeto> FilmeListagem lerFilme(const Objeto &objeto, ContextoLeitura &ctx) {
    const Campos<Objeto, 16> c(objeto, kChavesFilme);
    FilmeListagem r;
    r.streamId = inteiroObrigatorioDe(c[0], kChavesFilme[0]);
    r.nome = textoDe(c[1]);
    r.icone = textoNaoVazioDe(c[2]);
    r.idCategoria = ctx.categorias.de(c[3]);
    r.extensao = nuloOuAusente(c[4]) ? QStringLiteral("mp4") : ctx.extensoes.de(c[4]);
    r.rating = decimalDe(c[5]);
    r.tmdbId = tmdbDe({c[6], c[7], c[8], c[9], c[10]}, {c[11], c[12]});
    r.titulo = tituloDe(c[13]);
    if (const auto ano = inteiroDe(c[14])) {
        r.ano = static_cast<int>(*ano);
    }
    r.adicionado = tempoDe(c[15]);
    r.idFonte = ctx.idFonte;
    return r;
}

template <typename Objeto> SerieListagem lerSerie(const Objeto &objeto, ContextoLeitura &ctx) {
    const Campos<Objeto, 18> c(objeto, kChavesSerie);
    SerieListagem r;
    r.seriesId = inteiroObrigatorioDe(c[0], kChavesSerie[0]);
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
    r.tmdbId = tmdbDe({c[7], c[8], c[9], c[10], c[11]}, {c[12], c[13]});
    r.titulo = tituloDe(c[14]);
    r.ultimaModificacao = tempoDe(c[15]);
    r.generos = ctx.generos.de(c[16]);
    if (c[17] != nullptr) {
        if (const auto primeiro = c[17]->primeiro()) {
            r.backdrop = textoDe(&*primeiro);
        }
    }
    r.idFonte = ctx.idFonte;
    return r;
}

std::optional<ValorGeral> valorGeral(const JsonPainel &objeto, std::string_view chave) {
    if (const JsonPainel *v = valorDe(objeto, chave)) {
        return ValorGeral(*v);
    }
    return std::nullopt;
}

template <typename V> const V *ou(const std::optional<V> &v) {
    return v ? &*v : nullptr;
}

} // namespace

namespace painel {

QString comoTexto(const JsonPainel *v) {
    const std::optional<ValorGeral> valor = v ? std::optional(ValorGeral(*v)) : std::nullopt;
    return textoDe(ou(valor));
}

QString comoTexto(const JsonPainel &objeto, std::string_view chave) {
    return textoDe(ou(valorGeral(objeto, chave)));
}

std::optional<qint64> inteiroOpcional(const JsonPainel &objeto, std::string_view chave) {
    return inteiroDe(ou(valorGeral(objeto, chave)));
}

qint64 inteiroObrigatorio(const JsonPainel &objeto, std::string_view chave) {
    return inteiroObrigatorioDe(ou(valorGeral(objeto, chave)), chave);
}

std::optional<double> decimalOpcional(const JsonPainel &objeto, std::string_view chave) {
    return decimalDe(ou(valorGeral(objeto, chave)));
}

std::optional<QString> textoOpcional(const JsonPainel &objeto, std::string_view chave) {
    return textoOpcionalDe(ou(valorGeral(objeto, chave)));
}

std::optional<QString> textoNaoVazio(const JsonPainel &objeto, std::string_view chave) {
    return textoNaoVazioDe(ou(valorGeral(objeto, chave)));
}

std::optional<QDateTime> tempoEpoch(const JsonPainel &objeto, std::string_view chave) {
    return tempoDe(ou(valorGeral(objeto, chave)));
}

} // namespace painel

using namespace painel;

CanalListagem lerCanalListagem(const JsonPainel &o) {
    ContextoLeitura sozinho;
    return lerCanal(o, sozinho);
}

CategoriaListagem lerCategoriaListagem(const JsonPainel &o) {
    ContextoLeitura sozinho;
    return lerCategoria(o, sozinho);
}

FilmeListagem lerFilmeListagem(const JsonPainel &o) {
    ContextoLeitura sozinho;
    return lerFilme(o, sozinho);
}

SerieListagem lerSerieListagem(const JsonPainel &o) {
    ContextoLeitura sozinho;
    return lerSerie(o, sozinho);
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
    const Campos<JsonPainel, 5> c(o, {"tmdb_id", "tmdb", "tmdbid", "tmdbId", "tmdb_ID"});
    return tmdbDe<ValorGeral>({c[0], c[1], c[2], c[3], c[4]}, {});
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
    const Campos<JsonPainel, 2> c(o, {"tmdb_url", "tmdbUrl"});
    return tmdbDe<ValorGeral>({}, {c[0], c[1]});
}

QStringList separarGeneros(const JsonPainel *valor) {
    const std::optional<ValorGeral> v = valor ? std::optional(ValorGeral(*valor)) : std::nullopt;
    return generosDe(ou(v));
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

// Each reader for either parser's objects.
struct LerCanal {
    template <typename O> CanalListagem operator()(const O &o, ContextoLeitura &ctx) const { return lerCanal(o, ctx); }
};
struct LerCategoria {
    template <typename O> CategoriaListagem operator()(const O &o, ContextoLeitura &ctx) const {
        return lerCategoria(o, ctx);
    }
};
struct LerFilme {
    template <typename O> FilmeListagem operator()(const O &o, ContextoLeitura &ctx) const { return lerFilme(o, ctx); }
};
struct LerSerie {
    template <typename O> SerieListagem operator()(const O &o, ContextoLeitura &ctx) const { return lerSerie(o, ctx); }
};

// A listing of this size or more is read in parts on several threads.
constexpr std::size_t kTamanhoLeituraEmPartes = 4u << 20;
// Runs per part at least (a megabyte of text).
constexpr std::size_t kCorridasPorParte = 4;
// The runs the parts cut for themselves: small enough that a parser's buffers
// stay in the core's own cache while it reads them over and over, and that
// the parsers of every thread together cost little beside the records the
// listings before this one already hold.
constexpr std::size_t kPassoPartes = 16 * 1024;

// How many parts a large listing is read in: a few per core, so that the
// pool hands the next part to whichever thread is free. One part per core
// would make every list wait for the slowest, and on a busy machine a thread
// held off its core for a while is the rule, not the exception.
constexpr std::size_t kPartesPorFio = 4;
std::size_t partesEquilibradas(std::size_t n, std::size_t minimo) {
    const auto fios = static_cast<std::size_t>(std::max(1, QThread::idealThreadCount()));
    return std::clamp<std::size_t>(n / std::max<std::size_t>(minimo, 1), 1, kPartesPorFio * fios);
}

// The runs of one part of a large listing, in text order.
struct CorridasDaParte {
    std::vector<CorridasJson::Corrida> corridas;
};

// The "}" in [inicio, fim), sixteen bytes a step where the processor has the
// means: this count is a pass of its own over a large listing's every byte,
// and byte by byte it cost a sixth of the reading.
std::size_t contarFechos(const char *inicio, const char *fim) {
    std::size_t n = 0;
    const char *p = inicio;
#if defined(__SSE2__)
    const __m128i fecho = _mm_set1_epi8('}');
    while (fim - p >= 16) {
        // Each byte lane counts up to 255 steps before the lanes are summed.
        const std::size_t passos = std::min<std::size_t>(std::size_t(fim - p) / 16, 255);
        __m128i contas = _mm_setzero_si128();
        for (std::size_t i = 0; i < passos; ++i, p += 16) {
            const __m128i bloco = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            contas = _mm_sub_epi8(contas, _mm_cmpeq_epi8(bloco, fecho));
        }
        const __m128i somas = _mm_sad_epu8(contas, _mm_setzero_si128());
        n += std::size_t(_mm_cvtsi128_si32(somas)) + std::size_t(_mm_extract_epi16(somas, 4));
    }
#endif
    return n + std::size_t(std::count(p, fim, '}'));
}

// At most as many object elements as the runs hold "}" characters: every
// object ends with one, and a "}" inside a string only adds to the count.
std::size_t objetosNoMaximo(const std::vector<CorridasJson::Corrida> &corridas) {
    std::size_t n = 0;
    for (const CorridasJson::Corrida &c : corridas) {
        n += contarFechos(c.inicio, c.fim);
    }
    return n;
}

std::size_t bytesDe(const std::vector<CorridasJson::Corrida> &corridas) {
    std::size_t n = 0;
    for (const CorridasJson::Corrida &c : corridas) {
        n += std::size_t(c.fim - c.inicio);
    }
    return n;
}

// Room for records up to this many times the text's size is made ahead; a
// listing whose braces promise more (braces by the million inside a text,
// empty objects) is read another way, so a body of such bytes never costs
// room out of proportion to its size.
constexpr std::size_t kRegistosPorBytes = 4;

// The records of a large UTF-8 listing, its parts read side by side on the
// worker pool, each with its own parser and shared texts, then put together in
// order. `cortar(parte)` gives each part's runs. It stands for the reading one
// run after the other: the earliest failure in the text decides, as there.
// None when a run is refused (simdjson refuses it, or it is not a run of whole
// elements): the caller then reads the text another way, for the same result
// or error.
//
// The parts write straight into one list, each into its own stretch sized to
// the most objects its runs can hold, and the stretches are then closed up in
// place: a listing's records are never held twice, as they would be if every
// part kept a list of its own to be copied into the whole one.
struct CotaExcedida {};

template <typename Registo, typename Leitor, typename Cortar>
std::optional<QList<Registo>> lerPartes(std::size_t partes, std::size_t passo, Cortar cortar, Leitor ler,
                                        const QString &idFonte, qsizetype &ignoradas) {
    struct Parte {
        CorridasDaParte corridas;
        std::size_t inicio = 0;
        std::size_t cota = 0;
        std::size_t bytes = 0;
        std::size_t lidos = 0;
        qsizetype ignoradas = 0;
        // The part's first failure in text order: a run simdjson refuses, or a record's error.
        bool recusada = false;
        std::exception_ptr erro;
    };
    std::vector<Parte> lidas(partes);
    emPartes(partes, partes, [&](std::size_t indice, std::size_t, std::size_t) {
        Parte &parte = lidas[indice];
        try {
            parte.corridas = cortar(indice);
            parte.cota = objetosNoMaximo(parte.corridas.corridas);
            parte.bytes = bytesDe(parte.corridas.corridas);
        } catch (...) {
            parte.erro = std::current_exception();
        }
    });
    std::size_t cotas = 0;
    std::size_t bytes = 0;
    for (Parte &parte : lidas) {
        parte.inicio = cotas;
        cotas += parte.cota;
        bytes += parte.bytes;
    }
    if (cotas > kRegistosPorBytes * bytes / sizeof(Registo)) {
        return std::nullopt;
    }
    // The room is taken bare and each part builds its records in its own
    // stretch: building them all empty first, here, would have this one thread
    // fault in and write every page of the room before the parts begin, a
    // fifth of the reading. `sala` owns the room and counts only the records
    // already closed up at its start.
    QArrayDataPointer<Registo> sala(QTypedArrayData<Registo>::allocate(qsizetype(cotas)));
    if (cotas > 0 && sala.data() == nullptr) {
        throw std::bad_alloc();
    }
    // Left in the usual small pages. Asked for in huge pages, the room took a
    // fault every 2 MB instead of every 4 kB, yet the reading was slower
    // (a quarter of the parts' time went into clearing pages): a huge page
    // holds the stretches of several parts whose threads fault on it at once,
    // and each of them clears a 2 MB page of its own that all but the first
    // then give back. Small pages are cleared once, each by the thread whose
    // stretch holds it.
    Registo *const destino = sala.data();
    // On any way out before the records are closed up, the parts' records go.
    auto desfazer = [&] {
        for (Parte &parte : lidas) {
            std::destroy_n(destino + parte.inicio, parte.lidos);
            parte.lidos = 0;
        }
    };
    emPartes(partes, partes, [&](std::size_t indice, std::size_t, std::size_t) {
        Parte &parte = lidas[indice];
        if (parte.erro) {
            return;
        }
        try {
            ContextoLeitura ctx(idFonte);
            LeitorCorridas analisador;
            if (!analisador.preparar(passo)) {
                parte.recusada = true;
                return;
            }
            for (const CorridasJson::Corrida &corrida : parte.corridas.corridas) {
                simdjson::dom::array elementos;
                if (analisador.ler(corrida, elementos) != simdjson::SUCCESS) {
                    parte.recusada = true;
                    return;
                }
                porObjeto(elementos, [&](simdjson::dom::object campos) {
                    // Never reached (the count is an upper bound); read another way if it were.
                    if (parte.lidos == parte.cota) {
                        throw CotaExcedida{};
                    }
                    lerEntrada(parte.ignoradas, [&] {
                        new (destino + parte.inicio + parte.lidos) Registo(ler(campos, ctx));
                        ++parte.lidos;
                    });
                });
            }
        } catch (const CotaExcedida &) {
            parte.recusada = true;
        } catch (...) {
            parte.erro = std::current_exception();
        }
        parte.corridas = CorridasDaParte();
    });
    // In text order, as the reading run by run meets them: a record's error is
    // raised, a refused run sends the text to another reading.
    for (const Parte &parte : lidas) {
        if (parte.erro) {
            desfazer();
            std::rethrow_exception(parte.erro);
        }
        if (parte.recusada) {
            desfazer();
            return std::nullopt;
        }
    }
    // Closed up from the start: every record moves down into room that is
    // bare (a gap, or a record already moved on and ended), never over a live one.
    std::size_t fim = 0;
    for (Parte &parte : lidas) {
        ignoradas += parte.ignoradas;
        if (parte.inicio != fim) {
            for (std::size_t i = 0; i < parte.lidos; ++i) {
                Registo *origem = destino + parte.inicio + i;
                new (destino + fim + i) Registo(std::move(*origem));
                std::destroy_at(origem);
            }
        }
        fim += parte.lidos;
        sala.size = qsizetype(fim);
        parte.lidos = 0;
    }
    QList<Registo> registos(std::move(sala));
    // Entries with nested objects make the bound loose: give back a large excess.
    if (cotas - fim > cotas / 8) {
        registos.squeeze();
    }
    return registos;
}

// The runs cut one after the other by `cortarEmCorridas`, shared out in parts.
template <typename Registo, typename Leitor>
std::optional<QList<Registo>> lerEmPartes(const char *dados, std::size_t tamanho, std::size_t passo, Leitor ler,
                                          const QString &idFonte, qsizetype &ignoradas) {
    const CorridasJson cortadas = cortarEmCorridas(dados, tamanho, passo);
    if (!cortadas.completo) {
        return std::nullopt;
    }
    const std::vector<CorridasJson::Corrida> &corridas = cortadas.corridas;
    const std::size_t partes = partesEquilibradas(corridas.size(), kCorridasPorParte);
    return lerPartes<Registo>(
        partes, passo,
        [&](std::size_t indice) {
            CorridasDaParte r;
            const std::size_t primeira = corridas.size() * indice / partes;
            const std::size_t ultima = corridas.size() * (indice + 1) / partes;
            r.corridas.assign(corridas.begin() + std::ptrdiff_t(primeira), corridas.begin() + std::ptrdiff_t(ultima));
            return r;
        },
        ler, idFonte, ignoradas);
}

// The end of the first element at or after `desde` that the next one follows:
// a "}" then "," and "{" (white space between them allowed); null when none
// comes before `fim`. It may stand inside a string: see `lerEmPartesSemCorte`.
const char *proximoCorte(const char *desde, const char *fim) {
    for (const char *p = desde; p < fim; ++p) {
        p = static_cast<const char *>(std::memchr(p, '}', std::size_t(fim - p)));
        if (p == nullptr) {
            return nullptr;
        }
        const char *q = p + 1;
        while (q < fim && espacoJson(*q)) {
            ++q;
        }
        if (q == fim || *q != ',') {
            continue;
        }
        ++q;
        while (q < fim && espacoJson(*q)) {
            ++q;
        }
        if (q < fim && *q == '{') {
            return p;
        }
    }
    return nullptr;
}

// The same reading without the cutting one after the other: each part finds
// its own runs, cutting where an element seems to end near every `passo`
// bytes. A seeming end may stand inside a string, but then the run it closes
// leaves that string open and simdjson refuses it; and a run that reads from
// a true element start to a place where the elements do not balance is
// refused too. So when every run reads, every cut was a true one, from the
// first run (which starts at the array's start) on. Any refusal gives none
// and the caller cuts the text one step after the other instead.
template <typename Registo, typename Leitor>
std::optional<QList<Registo>> lerEmPartesSemCorte(const char *dados, std::size_t tamanho, std::size_t passo,
                                                  Leitor ler, const QString &idFonte, qsizetype &ignoradas) {
    const char *inicio = dados;
    const char *fim = dados + tamanho;
    while (inicio < fim && espacoJson(*inicio)) {
        ++inicio;
    }
    while (fim > inicio && espacoJson(fim[-1])) {
        --fim;
    }
    if (fim - inicio < 2 || *inicio != '[' || fim[-1] != ']') {
        return std::nullopt;
    }
    ++inicio;
    --fim;
    const auto bytes = std::size_t(fim - inicio);
    const std::size_t partes = partesEquilibradas(bytes / passo, kCorridasPorParte);
    // Where part `i` starts: the element after the first end at or after its
    // share of the bytes; every part finds the same place for its neighbour.
    auto inicioDaParte = [&](std::size_t i) -> const char * {
        if (i == 0) {
            return inicio;
        }
        if (i == partes) {
            return fim;
        }
        const char *corte = proximoCorte(inicio + bytes * i / partes, fim);
        return corte == nullptr ? fim : static_cast<const char *>(std::memchr(corte, ',', std::size_t(fim - corte))) + 1;
    };
    return lerPartes<Registo>(
        partes, passo,
        [&](std::size_t indice) {
            CorridasDaParte r;
            const char *p = inicioDaParte(indice);
            const char *ate = inicioDaParte(indice + 1);
            // The part's text ends just before the "," that precedes the next part.
            const char *fimParte = ate == fim ? fim : ate - 1;
            while (p < fimParte) {
                const char *corte = std::size_t(fimParte - p) > passo ? proximoCorte(p + passo, fimParte) : nullptr;
                const char *fimRun = corte == nullptr ? fimParte : corte + 1;
                r.corridas.push_back({p, fimRun, 0});
                if (corte == nullptr) {
                    break;
                }
                p = static_cast<const char *>(std::memchr(corte, ',', std::size_t(fimParte - corte))) + 1;
            }
            return r;
        },
        ler, idFonte, ignoradas);
}

// One listing reply into tagged records, by the same record readers whichever
// parser reads the text: simdjson where it takes it, else the general one.
template <typename Leitor, typename Registo = std::invoke_result_t<Leitor, const JsonPainel &, ContextoLeitura &>>
QList<Registo> lerEtiquetado(const RespostaBrutaPainel &resposta, Leitor ler, const QString &idFonte,
                             qsizetype &ignoradasTotal) {
    const auto tamanho = static_cast<std::size_t>(resposta.corpo.size());
    if (tamanho >= kTamanhoLeituraEmPartes &&
        conjuntoPorNomeOuLatin1(resposta.charset) == ConjuntoCaracteres::utf8) {
        if (std::optional<QList<Registo>> lidos = lerEmPartesSemCorte<Registo>(
                resposta.corpo.constData(), tamanho, kPassoPartes, ler, idFonte, ignoradasTotal)) {
            return std::move(*lidos);
        }
        if (std::optional<QList<Registo>> lidos = lerEmPartes<Registo>(resposta.corpo.constData(), tamanho,
                                                                       kPassoCorridas, ler, idFonte, ignoradasTotal)) {
            return std::move(*lidos);
        }
    }
    QList<Registo> registos;
    qsizetype ignoradas = 0;
    ContextoLeitura ctx(idFonte);
    percorrerListaJsonDupla(
        resposta.corpo, resposta.charset,
        [&](simdjson::dom::array elementos, double lido) {
            // Room for the whole listing from what the first run holds: the
            // list then never moves its records while it grows.
            if (registos.isEmpty() && lido > 0) {
                registos.reserve(qsizetype(double(elementos.size()) / lido * 1.05) + 16);
            }
            porObjeto(elementos, [&](simdjson::dom::object campos) {
                lerEntrada(ignoradas, [&] { registos.append(ler(campos, ctx)); });
            });
        },
        [&](const JsonPainel &objeto) { registos.append(ler(objeto, ctx)); },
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
        listas.canais = lerEtiquetado(resposta, LerCanal{}, idFonte, ignoradas);
        break;
    case 1:
        listas.categoriasCanais =
            lerEtiquetado(resposta, LerCategoria{}, idFonte, ignoradas);
        break;
    case 2:
        listas.filmes = lerEtiquetado(resposta, LerFilme{}, idFonte, ignoradas);
        break;
    case 3:
        listas.categoriasFilmes =
            lerEtiquetado(resposta, LerCategoria{}, idFonte, ignoradas);
        break;
    case 4:
        listas.series = lerEtiquetado(resposta, LerSerie{}, idFonte, ignoradas);
        break;
    case 5:
        listas.categoriasSeries =
            lerEtiquetado(resposta, LerCategoria{}, idFonte, ignoradas);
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

namespace {
// Giving a reply of tens of megabytes back to the system costs milliseconds
// in the kernel, as long as reading a list: it is done on the worker pool
// while the next lists are read. A reply someone else still holds, or a small
// one, costs less to let go here.
bool libertavelEmFundo(const QByteArray &bytes) {
    return bytes.size() >= qsizetype(kTamanhoLeituraEmPartes) && bytes.isDetached();
}

// With `aparar`, the free memory every thread's heap holds goes back too once
// the reply is gone: the parts of a listing go to whichever thread is free, so
// from one reading to the next each thread's heap needs a different share,
// and what one holds unused would otherwise add up beside what another takes.
// Only after the last large reply: while lists are still read, their threads
// would soon map that memory again.
void libertarEmFundo(QByteArray bytes, bool aparar) {
    if (!libertavelEmFundo(bytes)) {
        return;
    }
    (void)QtConcurrent::run([b = std::move(bytes), aparar]() mutable {
#if defined(__linux__) && defined(MADV_DONTNEED)
        // Given back a megabyte at a time before the block is freed: unmapped
        // whole, the system would hold the process's map locked for
        // milliseconds, and the reading thread that asks for room for the
        // next list's records would wait on it all that while.
        constexpr std::uintptr_t kPagina = 4096;
        constexpr std::uintptr_t kPedaco = std::uintptr_t(1) << 20;
        const auto inicio = reinterpret_cast<std::uintptr_t>(b.data());
        const std::uintptr_t de = (inicio + kPagina - 1) & ~(kPagina - 1);
        const std::uintptr_t ate = (inicio + std::uintptr_t(b.size())) & ~(kPagina - 1);
        for (std::uintptr_t p = de; p < ate; p += kPedaco) {
            (void)madvise(reinterpret_cast<void *>(p), std::min(kPedaco, ate - p), MADV_DONTNEED);
        }
#endif
        b = QByteArray();
#if defined(__GLIBC__)
        if (aparar) {
            malloc_trim(0);
        }
#else
        (void)aparar;
#endif
    });
}
} // namespace

ListasFonte converterListasFonte(RespostasListagem respostas, const QString &idFonte) {
    if (respostas.size() != kRespostasListagem) {
        throw std::invalid_argument("uma listagem tem seis respostas");
    }
    ListasFonte listas;
    listas.idFonte = idFonte;
    for (qsizetype i = 0; i < kRespostasListagem; ++i) {
        converterRespostaListagem(i, std::as_const(respostas)[i], idFonte, listas);
        // The records hold copies of their texts: the reply's bytes are no longer needed.
        bool outraGrande = false;
        for (qsizetype j = i + 1; j < kRespostasListagem; ++j) {
            outraGrande = outraGrande || libertavelEmFundo(respostas[j].corpo);
        }
        libertarEmFundo(std::exchange(respostas[i].corpo, QByteArray()), !outraGrande);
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

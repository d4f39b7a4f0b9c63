/*
 * Holds rows that tie a title's key to a TMDB id, or mark the key as having none, and moves them
 * between memory and JSON. Rows are shared as constant objects; a collection keeps them by type
 * and key, in the order the keys first arrived. Reading is strict about a row and lenient about
 * the list: a row that breaks a rule is left out and the rest stay. A batch with a bad frame, or
 * bytes that fail to inflate or parse, gives none or an empty list, not an exception.
 */
#include "metadata/indice_tmdb.h"

#include "core/numero_externo.h"
#include "net/gzip_limitado.h"
#include "net/json_externo.h"

#include <QStringList>
#include <nlohmann/json.hpp>

namespace zuna {

namespace {

constexpr qint64 msPorDia = 86'400'000;
constexpr qint64 diasVigorNegacao = 60;

// A JSON integer (12, not 12.0) that fits 64 bits.
bool inteiroQueCabe(const nlohmann::ordered_json &v) {
    return v.is_number_integer() && inteiroJsonQueCabe<qint64>(v).has_value();
}

// Read once `inteiroQueCabe` said yes; anything else reads as 0.
qint64 comoInteiro(const nlohmann::ordered_json &v) {
    return v.is_number_integer() ? inteiroJsonQueCabe<qint64>(v).value_or(0) : 0;
}

// A denial carries no id, and the other origins need one of 1 or more. Newly made rows and rows
// read back both pass through this test, so the same rule holds for them.
bool idCabeNaOrigem(OrigemIndice origem, std::optional<qint64> id) {
    if (origem == OrigemIndice::negacao) {
        return !id.has_value();
    }
    return id.has_value() && *id >= 1;
}

} // namespace

// These letters are stored and also begin the row key; `LinhaIndice::daLista` compares with the
// same two, so they must change together.
QString codigoTipoIndice(TipoIndice tipo) {
    return tipo == TipoIndice::filme ? QStringLiteral("m") : QStringLiteral("s");
}

// Plain division would put -1 ms on day 0; here (1 + 86,399,999) / 86,400,000 is 1, which negated
// gives day -1.
qint64 diaDoEpoch(qint64 epochMs) {
    // Floor, so a time before the epoch still falls on its own day.
    return epochMs >= 0 ? epochMs / msPorDia : -((-epochMs + msPorDia - 1) / msPorDia);
}

// The type in front keeps a film and a series with the same key as two separate rows.
QString LinhaIndice::chaveLinha() const { return codigoTipoIndice(tipo) + QLatin1Char('|') + chave; }

bool LinhaIndice::emVigor(qint64 hoje) const {
    if (tmdbId) {
        return true;
    }
    // The limit is exclusive: a row of day 100 holds through day 159 and lapses on day 160. Rows
    // with an id never reach this test.
    return contagem >= 1 && hoje - dia < diasVigorNegacao;
}

// Position carries the meaning: `daLista` reads the same six places by index, so the order must
// match on both sides.
nlohmann::ordered_json LinhaIndice::paraJson() const {
    nlohmann::ordered_json l = nlohmann::ordered_json::array();
    l.push_back(codigoTipoIndice(tipo).toStdString());
    l.push_back(chave.toStdString());
    l.push_back(tmdbId ? nlohmann::ordered_json(*tmdbId) : nlohmann::ordered_json(nullptr));
    l.push_back(codigoOrigem(origem));
    l.push_back(contagem);
    l.push_back(dia);
    return l;
}

std::optional<LinhaIndice> LinhaIndice::daLista(const nlohmann::ordered_json &v) {
    // Elements after the sixth are accepted and ignored.
    if (!v.is_array() || v.size() < 6) {
        return std::nullopt;
    }
    const auto &tipo = v[0];
    if (!tipo.is_string() || (tipo != "m" && tipo != "s")) {
        return std::nullopt;
    }
    if (!v[1].is_string() || v[1].get_ref<const std::string &>().empty()) {
        return std::nullopt;
    }
    if (!inteiroQueCabe(v[3]) || !inteiroQueCabe(v[4]) || !inteiroQueCabe(v[5])) {
        return std::nullopt;
    }
    const qint64 codigo = comoInteiro(v[3]);
    if (codigo < 1 || codigo > 3) {
        return std::nullopt;
    }
    std::optional<qint64> id;
    if (!v[2].is_null()) {
        if (!inteiroQueCabe(v[2]) || comoInteiro(v[2]) < 1) {
            return std::nullopt;
        }
        id = comoInteiro(v[2]);
    }
    // The range check above makes the cast valid: stored codes 1, 2 and 3 become the enumeration's
    // values 0, 1 and 2, so reordering `OrigemIndice` would change the meaning of stored rows.
    const auto origem = static_cast<OrigemIndice>(codigo - 1);
    if (!idCabeNaOrigem(origem, id)) {
        return std::nullopt;
    }
    LinhaIndice l;
    l.tipo = tipo == "m" ? TipoIndice::filme : TipoIndice::serie;
    l.chave = QString::fromStdString(v[1].get<std::string>());
    l.tmdbId = id;
    l.origem = origem;
    l.contagem = comoInteiro(v[4]);
    l.dia = comoInteiro(v[5]);
    return l;
}

QString LinhaIndice::texto() const {
    const QStringList partes{codigoTipoIndice(tipo),
                             chave,
                             tmdbId ? QString::number(*tmdbId) : QStringLiteral("null"),
                             QString::number(codigoOrigem(origem)),
                             QString::number(contagem),
                             QString::number(dia)};
    return QStringLiteral("LinhaIndice([") + partes.join(QStringLiteral(", ")) + QStringLiteral("])");
}

// A key already present gets the new row but keeps its old place; a new key goes last.
void LinhasIndice::colocar(const LinhaIndicePtr &linha) {
    const QString chave = linha->chaveLinha();
    auto it = porChave_.find(chave);
    if (it != porChave_.end()) {
        it->linha = linha;
        return;
    }
    const qint64 ordem = proxima_++;
    porChave_.insert(chave, Entrada{linha, ordem});
    ordem_.emplace(ordem, chave);
}

LinhaIndicePtr LinhasIndice::linha(const QString &chave) const {
    auto it = porChave_.constFind(chave);
    return it == porChave_.cend() ? nullptr : it->linha;
}

// Compares the pointer, not the contents, so a row that has since taken this one's place stays,
// even if it is equal.
bool LinhasIndice::retirarSeIgual(const LinhaIndicePtr &linha) {
    const QString chave = linha->chaveLinha();
    auto it = porChave_.find(chave);
    if (it == porChave_.end() || it->linha != linha) {
        return false;
    }
    // The order entry goes first, because its number is read through the iterator that the next
    // erase invalidates.
    ordem_.erase(it->ordem);
    porChave_.erase(it);
    return true;
}

// `proxima_` is left running, so keys added later still get growing numbers.
void LinhasIndice::limpar() {
    porChave_.clear();
    ordem_.clear();
}

std::vector<LinhaIndicePtr> LinhasIndice::primeiras(qsizetype n) const {
    std::vector<LinhaIndicePtr> r;
    // A negative `n` asks for every row.
    const qsizetype total = n < 0 ? tamanho() : std::min(n, tamanho());
    r.reserve(static_cast<size_t>(total));
    for (auto it = ordem_.cbegin(); it != ordem_.cend() && static_cast<qsizetype>(r.size()) < total; ++it) {
        r.push_back(porChave_.value(it->second).linha);
    }
    return r;
}

LoteIndiceTmdb::LoteIndiceTmdb(const std::vector<LinhaIndicePtr> &linhasLote, qint64 seqLote) : seq(seqLote) {
    for (const auto &l : linhasLote) {
        linhas.colocar(l);
    }
}

nlohmann::ordered_json LoteIndiceTmdb::paraJson() const {
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    for (const auto &l : linhas.primeiras()) {
        lista.push_back(l->paraJson());
    }
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // `deJson` refuses a batch with any other value here.
    j["v"] = 1;
    j["seq"] = seq;
    j["linhas"] = std::move(lista);
    return j;
}

std::optional<LoteIndiceTmdb> LoteIndiceTmdb::deJson(const nlohmann::ordered_json &valor) {
    if (!valor.is_object()) {
        return std::nullopt;
    }
    const auto v = valor.find("v");
    const auto seq = valor.find("seq");
    const auto linhas = valor.find("linhas");
    if (v == valor.end() || !inteiroQueCabe(*v) || comoInteiro(*v) != 1 || seq == valor.end() || !inteiroQueCabe(*seq) ||
        linhas == valor.end() || !linhas->is_array()) {
        return std::nullopt;
    }
    LoteIndiceTmdb lote;
    lote.seq = comoInteiro(*seq);
    for (const auto &l : *linhas) {
        // An unreadable row is dropped without failing the batch, and a later row with the same
        // key replaces the earlier one.
        if (auto linha = LinhaIndice::daLista(l)) {
            lote.linhas.colocar(std::make_shared<const LinhaIndice>(std::move(*linha)));
        }
    }
    return lote;
}

std::optional<LoteIndiceTmdb> LoteIndiceTmdb::deBytesComprimidos(const QByteArray &bytes) {
    try {
        // The compressed size is tested before any inflating, and a second limit is handed to the
        // inflater for the output.
        if (bytes.size() > limiteLoteComprimido) {
            return std::nullopt;
        }
        return lerLoteIndice(inflarGzip(bytes, limiteLoteInflado));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Rows of `novo` replace those of the same key, which keep their place in the order, and `seq`
// never goes down.
void juntarLoteIndice(LoteIndiceTmdb &estado, const LoteIndiceTmdb &novo) {
    for (const auto &l : novo.linhas.primeiras()) {
        estado.linhas.colocar(l);
    }
    estado.seq = std::max(estado.seq, novo.seq);
}

std::optional<LinhaIndice> criarLinhaIndice(const QString &chave, OrigemIndice origem, qint64 agoraMs,
                                            TipoIndice tipo, std::optional<qint64> tmdbId,
                                            std::optional<qint64> tmdbIdPainel) {
    // A title that comes with `tmdbIdPainel` gets no row, whatever the other arguments say.
    if (tmdbIdPainel || chave.isEmpty() || !idCabeNaOrigem(origem, tmdbId)) {
        return std::nullopt;
    }
    LinhaIndice l;
    l.tipo = tipo;
    l.chave = chave;
    l.tmdbId = tmdbId;
    l.origem = origem;
    l.contagem = 1;
    l.dia = diaDoEpoch(agoraMs);
    return l;
}

// Replaces character by character, so the length stays the same: "casa/1" becomes "casa_1", with
// no path separator left in the file name.
QString idListaParaFicheiro(const QString &idLista) {
    QString r = idLista;
    for (QChar &c : r) {
        const char16_t u = c.unicode();
        const bool aceite = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                            u == '_' || u == '-';
        if (!aceite) {
            c = QLatin1Char('_');
        }
    }
    return r;
}

QString nomeFicheiroLote(const QString &idLista) {
    return QStringLiteral("indice_tmdb_") + idListaParaFicheiro(idLista) + QStringLiteral(".json");
}

QString nomeFicheiroPendentes(const QString &idLista) {
    return QStringLiteral("indice_tmdb_envio_") + idListaParaFicheiro(idLista) + QStringLiteral(".json");
}

std::optional<LoteIndiceTmdb> lerLoteIndice(const QByteArray &texto) {
    try {
        return LoteIndiceTmdb::deJson(lerJsonExterno(std::string_view(texto.constData(), texto.size())));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::vector<LinhaIndicePtr> lerLinhasPendentes(const QByteArray &texto) {
    std::vector<LinhaIndicePtr> r;
    try {
        const auto valor = lerJsonExterno(std::string_view(texto.constData(), texto.size()));
        if (!valor.is_array()) {
            return r;
        }
        for (const auto &l : valor) {
            if (auto linha = LinhaIndice::daLista(l)) {
                r.push_back(std::make_shared<const LinhaIndice>(std::move(*linha)));
            }
        }
    } catch (const std::exception &) {
        // An exception part-way also discards the rows already read, so a failed reading gives an
        // empty list.
        r.clear();
    }
    return r;
}

} // namespace zuna

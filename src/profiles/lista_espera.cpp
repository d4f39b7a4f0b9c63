/*
 * Holds a profile's saved films and series in memory and turns them to and from the JSON text of
 * its store. Entries are matched by `chave`, the type plus the TMDB id, so a film and a series
 * sharing a number stay apart. `itens_` keeps insertion order, which is also the stored order;
 * sorting by date is done on a copy. Changes go through `registarAlteracao`, and loading builds a
 * whole new list before replacing the current one.
 */
#include "profiles/lista_espera.h"

#include "profiles/modelos_perfil.h"
#include "core/relogio.h"

#include <algorithm>
#include <cmath>

namespace zuna {

QString nomeTipoEspera(TipoEspera tipo) {
    return tipo == TipoEspera::serie ? QStringLiteral("serie") : QStringLiteral("filme");
}

QString textoTipoEspera(TipoEspera tipo) {
    return QStringLiteral("TipoEspera.") + nomeTipoEspera(tipo);
}

QString ItemListaEspera::chave() const {
    return nomeTipoEspera(tipo) + u'#' + QString::number(tmdbId);
}

namespace {
// A value that is not a string becomes its JSON text, so a title stored as the number 1984 reads
// as "1984".
QString formaTexto(const Json &valor) {
    return valor.is_string() ? deUtf8(valor.get<std::string>()) : deUtf8(valor.dump());
}
} // namespace

// A missing `tmdbId`, or one that is not an integer, makes the entry unreadable, as does a year
// that is not a number or a poster that is not text. A missing or null title, year or poster is
// accepted and keeps its default.
ItemListaEspera ItemListaEspera::deJson(const Json &json, const QDateTime &agora) {
    if (!json.is_object()) {
        throw ErroLeituraValor("entrada da lista de espera não é um objeto");
    }
    ItemListaEspera item;
    auto id = json.find("tmdbId");
    if (id == json.end() || !id->is_number_integer()) {
        throw ErroLeituraValor("entrada da lista de espera sem tmdbId inteiro");
    }
    item.tmdbId = inteiroCortado(*id);
    // Only the exact text "serie" selects a series; a missing or different value leaves the
    // default, film.
    if (auto t = json.find("tipo"); t != json.end() && t->is_string() && t->get<std::string>() == "serie") {
        item.tipo = TipoEspera::serie;
    }
    if (auto t = json.find("titulo"); t != json.end() && !t->is_null()) {
        item.titulo = formaTexto(*t);
    }
    if (auto a = json.find("ano"); a != json.end() && !a->is_null()) {
        if (!a->is_number()) {
            throw ErroLeituraValor("ano da lista de espera não é número");
        }
        item.ano = inteiroCortado32(*a);
    }
    if (auto p = json.find("poster"); p != json.end() && !p->is_null()) {
        if (!p->is_string()) {
            throw ErroLeituraValor("poster da lista de espera não é texto");
        }
        item.poster = deUtf8(p->get<std::string>());
    }
    // Set first, so that a missing, null or invalid date below simply leaves it in place.
    item.adicionadoEm = agora;
    if (auto d = json.find("adicionadoEm"); d != json.end() && !d->is_null()) {
        const auto lida = QDateTime::fromString(formaTexto(*d), Qt::ISODateWithMs);
        if (lida.isValid()) {
            item.adicionadoEm = lida;
        }
    }
    return item;
}

Json ItemListaEspera::paraJson() const {
    Json json = Json::object();
    json["tmdbId"] = tmdbId;
    json["tipo"] = utf8(nomeTipoEspera(tipo));
    json["titulo"] = utf8(titulo);
    json["ano"] = ano ? Json(*ano) : Json(nullptr);
    json["poster"] = poster ? Json(utf8(*poster)) : Json(nullptr);
    // Local time is written without an offset, and `fromString` takes such text as local time
    // again.
    json["adicionadoEm"] = utf8(adicionadoEm.toLocalTime().toString(Qt::ISODateWithMs));
    return json;
}

ListaEspera::ListaEspera(ArmazemPreferencias &armazem, const Relogio &relogio, QObject *parent)
    : ArmazemPorPerfil(armazem, {nome, std::nullopt, Companheira::carimbarSeAusente}, relogio, parent) {
    modelo_ = new ModeloListaEspera(this, this);
}

qsizetype ListaEspera::indice(const QString &chave) const {
    for (qsizetype i = 0; i < itens_.size(); ++i) {
        if (itens_[i].chave() == chave) {
            return i;
        }
    }
    return -1;
}

bool ListaEspera::contem(qint64 tmdbId, int tipo) const {
    ItemListaEspera procura;
    procura.tmdbId = tmdbId;
    // 1 means series; every other number is looked up as a film.
    procura.tipo = tipo == 1 ? TipoEspera::serie : TipoEspera::filme;
    return indice(procura.chave()) >= 0;
}

void ListaEspera::adicionar(const ItemListaEspera &item) {
    if (indice(item.chave()) >= 0) {
        return;
    }
    itens_.append(item);
    registarAlteracao();
}

void ListaEspera::remover(qint64 tmdbId, TipoEspera tipo) {
    ItemListaEspera procura;
    procura.tmdbId = tmdbId;
    procura.tipo = tipo;
    const auto i = indice(procura.chave());
    if (i >= 0) {
        itens_.removeAt(i);
        registarAlteracao();
    }
}

QList<ItemListaEspera> ListaEspera::itensOrdenados() const {
    auto lista = itens_;
    // Sorts a copy: reordering `itens_` itself would change what `paraJsonTexto` writes.
    std::stable_sort(lista.begin(), lista.end(),
                     [](const auto &a, const auto &b) { return a.adicionadoEm > b.adicionadoEm; });
    return lista;
}

QString ListaEspera::paraJsonTexto() const {
    Json lista = Json::array();
    for (const auto &item : itens_) {
        lista.push_back(item.paraJson());
    }
    return escreverJson(lista);
}

void ListaEspera::lerDados(const QString &texto) {
    const Json json = lerJson(texto);
    if (!json.is_array()) {
        throw ErroLeituraValor("lista de espera não é uma lista");
    }
    // One time is shared by the whole load, so entries without a readable date tie and the stable
    // sort leaves them in stored order.
    const QDateTime agora = relogio().agora().toLocalTime();
    // Entries gather here first, so a throw on a later one leaves `itens_` untouched. Stored
    // filme#603, serie#5, filme#603 gives two entries, with the second film's data in first place.
    QList<ItemListaEspera> lidos;
    for (const auto &valor : json) {
        auto item = ItemListaEspera::deJson(valor, agora);
        bool repetido = false;
        for (auto &existente : lidos) {
            if (existente.chave() == item.chave()) {
                existente = item; // a later entry of the same key wins, in the earlier place
                repetido = true;
                break;
            }
        }
        if (!repetido) {
            lidos.append(std::move(item));
        }
    }
    itens_ = std::move(lidos);
}

} // namespace zuna

/*
 * Answers questions about the connected sources from two maps keyed by id, one of clients and one
 * of names, each giving its results in its own insertion order. A source's kind and credentials
 * are not stored but found by casting its client when asked. The marks for sources being loaded
 * live in a separate set, which replacing the clients leaves untouched.
 */
#include "catalogue/fontes_ligadas.h"

#include "core/definicoes.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/cliente_fonte.h"
#include "sources/xtream/cliente_xtream.h"

#include <stdexcept>
#include <typeinfo>

namespace zuna {

void FontesLigadas::definir(MapaClientes clientes, MapaNomesFontes nomes) {
    clientes_ = std::move(clientes);
    nomes_ = std::move(nomes);
}

void FontesLigadas::juntarCliente(const QString &id, std::shared_ptr<ClienteFonte> cliente) {
    clientes_.inserir(id, std::move(cliente));
}

void FontesLigadas::nomear(const QString &id, const QString &nome) {
    nomes_.inserir(id, nome);
}

bool FontesLigadas::marcarACarregar(const QString &idFonte, bool aCarregar) {
    // Asking for the state the source is already in changes nothing, and false lets the caller see
    // that.
    if (aCarregar == aCarregar_.contains(idFonte)) {
        return false;
    }
    if (aCarregar) {
        aCarregar_.insert(idFonte);
    } else {
        aCarregar_.remove(idFonte);
    }
    return true;
}

bool FontesLigadas::ehM3u(const QString &idFonte) const {
    // An unknown id gives a null client, and casting null gives null, so the answer is false
    // rather than an error.
    return dynamic_cast<const ClienteM3u *>(clientes_.valor(idFonte).get()) != nullptr;
}

std::optional<CredenciaisXtream> FontesLigadas::credenciaisXtream(const QString &idFonte) const {
    const auto *x = dynamic_cast<const ClienteXtream *>(clientes_.valor(idFonte).get());
    if (x == nullptr) {
        return std::nullopt;
    }
    return CredenciaisXtream{x->base(), x->utilizador(), x->password()};
}

QList<FonteComCliente> FontesLigadas::comClientes() const {
    QList<FonteComCliente> fontes;
    for (const QString &id : clientes_.ids()) {
        // The maps are filled separately, so a client can be without a name; it then gets the
        // default one.
        fontes.push_back({clientes_.valor(id), id, nomes_.valor(id, QStringLiteral("Fonte"))});
    }
    return fontes;
}

QList<Fonte> FontesLigadas::comoFontes() const {
    QList<Fonte> fontes;
    for (const QString &id : clientes_.ids()) {
        const std::shared_ptr<ClienteFonte> cliente = clientes_.valor(id);
        Fonte f;
        f.id = id;
        f.nome = nomes_.valor(id, QStringLiteral("Fonte"));
        // A record carries either the panel fields or the list address, depending on which cast
        // succeeds; the other fields keep their defaults.
        if (const auto *painel = dynamic_cast<const ClienteXtream *>(cliente.get())) {
            f.host = painel->base();
            f.username = painel->utilizador();
            f.password = painel->password();
        } else if (const auto *m3u = dynamic_cast<const ClienteM3u *>(cliente.get())) {
            f.m3uUrl = m3u->endereco();
        } else {
            throw std::logic_error(std::string(cliente ? "fonte de tipo desconhecido: " : "fonte sem cliente: ") +
                                   id.toStdString());
        }
        fontes.push_back(std::move(f));
    }
    return fontes;
}

ClientesPorFonte FontesLigadas::porFonte() const {
    ClientesPorFonte mapa;
    for (const QString &id : clientes_.ids()) {
        mapa.insert(id, clientes_.valor(id));
    }
    return mapa;
}

CredenciaisFontes FontesLigadas::credenciais() const {
    QList<CredenciaisFonte> lista;
    for (const QString &id : clientes_.ids()) {
        const std::shared_ptr<ClienteFonte> cliente = clientes_.valor(id);
        // A client from which no credentials come is left out, so this list can be shorter than
        // the client list.
        if (auto c = credenciaisDoCliente(id, cliente.get())) {
            lista.push_back(*c);
        }
    }
    return CredenciaisFontes(lista);
}

QStringList FontesLigadas::visiveis(const Definicoes &definicoes, const QString &idExtra) const {
    QStringList ids;
    for (const QString &id : clientes_.ids()) {
        // `idExtra` is matched against the clients, so an id without one is not added.
        if (id == idExtra || definicoes.fonteVisivel(id)) {
            ids << id;
        }
    }
    return ids;
}

QList<std::pair<QString, QString>> FontesLigadas::nomesVisiveis(const Definicoes &definicoes) const {
    QList<std::pair<QString, QString>> fontes;
    const QStringList escondidas = definicoes.fontesEscondidas();
    // Walks the names, not the clients, so a source still appears after largarClientes.
    for (const QString &id : nomes_.ids()) {
        if (!escondidas.contains(id)) {
            fontes.push_back({id, nomes_.valor(id)});
        }
    }
    return fontes;
}

} // namespace zuna

/*
 * Each question has a set of keys already asked for, kept apart from the map of its answers, so a
 * caller fetches only when asking returns true.
 */
#include "catalogue/pedidos_tmdb.h"

namespace zuna {

bool PedidosTmdb::pedirFicha(const QString &idTitulo) {
    if (fichasPedidas_.contains(idTitulo)) {
        return false;
    }
    fichasPedidas_.insert(idTitulo);
    return true;
}

std::optional<QString> PedidosTmdb::logo(const QString &idTitulo) const {
    const auto it = logos_.constFind(idTitulo);
    return it == logos_.cend() ? std::nullopt : std::optional<QString>(*it);
}

void PedidosTmdb::iniciarLogo(const QString &idTitulo, std::shared_ptr<Conclusao> fim) {
    // `terminarLogo` undoes only the second entry and `esquecerLogo` only the first, so a failed
    // fetch takes both calls.
    logosPedidos_.insert(idTitulo);
    logosEmCurso_.insert(idTitulo, std::move(fim));
}

void PedidosTmdb::subirRevisaoLogos() {
    ++revisaoLogos_;
    if (logosMudaram_) {
        logosMudaram_();
    }
}

bool PedidosTmdb::pedirFilmografia(const QString &chave) {
    if (filmografiasPedidas_.contains(chave)) {
        return false;
    }
    filmografiasPedidas_.insert(chave);
    return true;
}

void PedidosTmdb::definirFilmografia(const QString &chave, QStringList idsTitulos) {
    filmografias_.insert(chave, std::move(idsTitulos));
    // Marked here too, since a filmography can be set without `pedirFilmografia` having been
    // called.
    filmografiasPedidas_.insert(chave);
}

void PedidosTmdb::esquecerTudo() {
    fichasPedidas_.clear();
    logosPedidos_.clear();
    logos_.clear();
    logosEmCurso_.clear();
    filmografias_.clear();
    filmografiasPedidas_.clear();
    // Only counts up, so a value read before the clearing cannot match again.
    ++epoca_;
}

} // namespace zuna

// A read-only list over a base list of titles whose elements are the merged
// titles standing for them, so a filtered list keeps its own order and shows
// what the merged view shows.
#pragma once

#include "catalogue/titulo.h"

namespace zuna {

class ControladorCatalogo;

class ListaTitulosFundidos {
public:
    ListaTitulosFundidos(ListaTitulos base, ControladorCatalogo &controlador)
        : base_(std::move(base)), controlador_(&controlador) {}
    qsizetype tamanho() const { return base_ ? static_cast<qsizetype>(base_->size()) : 0; }
    // The merged title of the base element's id, else the base element.
    TituloPtr em(qsizetype indice) const;

private:
    ListaTitulos base_;
    ControladorCatalogo *controlador_;
};

} // namespace zuna

/*
 * Refreshes the two models from the catalogue's lists, filtered when settings are present. Setting
 * new settings or a change signalled by them leads to the same refresh; both references and the
 * settings object must outlive their use here.
 */
#include "catalogue/modelos_qml_catalogo.h"

#include "catalogue/armazem_titulos.h"
#include "catalogue/vista_fundida.h"
#include "core/definicoes.h"

namespace zuna {

ModelosQmlCatalogo::ModelosQmlCatalogo(ArmazemTitulos &armazem, VistaFundida &vista)
    : armazem_(armazem), vista_(vista), titulos_(new ModeloTitulos(this)), canais_(new ModeloCanais(this)) {
}

void ModelosQmlCatalogo::definirDefinicoes(Definicoes *definicoes) {
    if (definicoes_) {
        // Without this, a replaced settings object would go on triggering refreshes, and setting
        // the same one twice would refresh twice per change.
        disconnect(definicoes_, nullptr, this, nullptr);
    }
    definicoes_ = definicoes;
    if (definicoes_) {
        connect(definicoes_, &Definicoes::mudou, this, &ModelosQmlCatalogo::atualizar);
    }
    atualizar();
}

void ModelosQmlCatalogo::atualizar() {
    const bool mudaramNoLugar = armazem_.consumirMudancaNoLugar();
    const ListaTitulos titulos =
        definicoes_ ? vista_.titulosVisiveis(*definicoes_) : vista_.titulosFundidosEmCache();
    // A reset already makes views re-read each row, so the in-place notice is sent only when the
    // list object stayed the same.
    if (!titulos_->definirLista(titulos) && mudaramNoLugar) {
        titulos_->avisarTitulosMudados();
    }
    canais_->definirLista(definicoes_ ? vista_.canaisVisiveis(*definicoes_) : armazem_.canais());
}

} // namespace zuna

// A view model's record in the tests: just the services the test gives it,
// kept alive by the view model itself.
#pragma once

#include "l10n/localizacoes_qml.h"
#include "ui/navegacao/escopo_app.h"

#include <memory>

namespace zuna::teste {

// Gives `modelo` a record holding `servicos`; the record dies with the view model.
template <typename Modelo> EscopoApp *darEscopo(Modelo &modelo, const ServicosApp &servicos) {
    auto *escopo = new EscopoApp(servicos, &modelo);
    modelo.definirEscopo(escopo);
    return escopo;
}

// The view model's record again with what `mudar` adds, as when the root
// state fills in a service after the screen has started.
template <typename Modelo, typename Mudar> EscopoApp *acrescentarAoEscopo(Modelo &modelo, Mudar mudar) {
    ServicosApp servicos = modelo.escopo() ? modelo.escopo()->servicos() : ServicosApp{};
    mudar(servicos);
    return darEscopo(modelo, servicos);
}

// The app's messages as the root state holds them for the record: `textos`
// until the test puts others in their place, as a language change does.
inline std::unique_ptr<Localizacoes> localizacoesCom(std::unique_ptr<AppLocalizations> textos) {
    auto localizacoes = std::make_unique<Localizacoes>(nullptr);
    localizacoes->substituir(std::move(textos));
    return localizacoes;
}

} // namespace zuna::teste

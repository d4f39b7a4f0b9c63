// Outside addresses and keys: the build's value, overridden at run time by an
// environment variable of the same name. Empty means the service is off.
#pragma once

#include <QString>

namespace zuna {

enum class Configuracao {
    tmdbChave,
    tmdbUrl,
    tmdbImagensUrl,
    contaUrl,
    contaChave,
    portalUrl,
    legendasUrl,
    legendasChave,
    // The provider's VIP API address, for accounts whose token names it.
    legendasVipUrl,
    atualizacaoUrl,
    testeVelocidadeUrl,
    // The demo content's artwork and videos (`/demo/1/...`), and the initial
    // set's placeholder images (`/seed/<seed>/<w>/<h>`).
    demoMediaUrl,
    demoImagensUrl,
};

QString valorConfiguracao(Configuracao qual);
// The variable's name, e.g. "ZUNA_TMDB_API_KEY".
const char *nomeConfiguracao(Configuracao qual);

} // namespace zuna

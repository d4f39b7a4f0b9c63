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
    // The update feed's static file host, and the Ed25519 public key its
    // manifests are signed with (base64 of the raw 32 bytes).
    atualizacaoUrl,
    atualizacaoChave,
    testeVelocidadeUrl,
    // The product's web site and support address, shown on the About and
    // privacy pages.
    siteUrl,
    suporteEmail,
    // The demo content's artwork and videos (`/demo/1/...`), and the initial
    // set's placeholder images (`/seed/<seed>/<w>/<h>`).
    demoMediaUrl,
    demoImagensUrl,
};

QString valorConfiguracao(Configuracao qual);
// The variable's name, e.g. "ZUNA_TMDB_API_KEY".
const char *nomeConfiguracao(Configuracao qual);

} // namespace zuna

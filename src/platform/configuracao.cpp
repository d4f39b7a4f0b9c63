/*
 * Resolves a setting to its text. `entrada` pairs each setting with an environment variable's name
 * and the value compiled in, and `valorConfiguracao` lets the variable win. The environment is
 * read again at every call, so nothing is cached here.
 */
#include "platform/configuracao.h"

#include "configuracao_build.h"

namespace zuna {

namespace {
struct Entrada {
    const char *nome;
    const char *valorBuild;
};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new setting without its pair. The return after it covers values outside the enum.
Entrada entrada(Configuracao qual) {
    switch (qual) {
    case Configuracao::tmdbChave: return {"ZUNA_TMDB_API_KEY", ZUNA_CFG_TMDB_API_KEY};
    case Configuracao::tmdbUrl: return {"ZUNA_TMDB_URL", ZUNA_CFG_TMDB_URL};
    case Configuracao::tmdbImagensUrl: return {"ZUNA_TMDB_IMAGENS_URL", ZUNA_CFG_TMDB_IMAGENS_URL};
    case Configuracao::contaUrl: return {"ZUNA_CONTA_URL", ZUNA_CFG_CONTA_URL};
    case Configuracao::contaChave: return {"ZUNA_CONTA_CHAVE", ZUNA_CFG_CONTA_CHAVE};
    case Configuracao::portalUrl: return {"ZUNA_PORTAL_URL", ZUNA_CFG_PORTAL_URL};
    case Configuracao::legendasUrl: return {"ZUNA_LEGENDAS_URL", ZUNA_CFG_LEGENDAS_URL};
    case Configuracao::legendasChave: return {"ZUNA_LEGENDAS_CHAVE", ZUNA_CFG_LEGENDAS_CHAVE};
    case Configuracao::legendasVipUrl: return {"ZUNA_LEGENDAS_VIP_URL", ZUNA_CFG_LEGENDAS_VIP_URL};
    case Configuracao::atualizacaoUrl: return {"ZUNA_ATUALIZACAO_URL", ZUNA_CFG_ATUALIZACAO_URL};
    case Configuracao::atualizacaoChave: return {"ZUNA_ATUALIZACAO_CHAVE", ZUNA_CFG_ATUALIZACAO_CHAVE};
    case Configuracao::testeVelocidadeUrl: return {"ZUNA_TESTE_VELOCIDADE_URL", ZUNA_CFG_TESTE_VELOCIDADE_URL};
    case Configuracao::siteUrl: return {"ZUNA_SITE_URL", ZUNA_CFG_SITE_URL};
    case Configuracao::suporteEmail: return {"ZUNA_SUPORTE_EMAIL", ZUNA_CFG_SUPORTE_EMAIL};
    case Configuracao::demoMediaUrl: return {"ZUNA_DEMO_MEDIA_URL", ZUNA_CFG_DEMO_MEDIA_URL};
    case Configuracao::demoImagensUrl: return {"ZUNA_DEMO_IMAGENS_URL", ZUNA_CFG_DEMO_IMAGENS_URL};
    }
    return {"", ""};
}
} // namespace

const char *nomeConfiguracao(Configuracao qual) {
    return entrada(qual).nome;
}

QString valorConfiguracao(Configuracao qual) {
    const auto e = entrada(qual);
    // Tests for presence, not content: a variable set to nothing still overrides the build, which
    // turns a service off for one run. With `ZUNA_TMDB_URL=` in the environment the result is
    // empty, whatever the build holds.
    if (qEnvironmentVariableIsSet(e.nome)) {
        return qEnvironmentVariable(e.nome);
    }
    return QString::fromUtf8(e.valorBuild);
}

} // namespace zuna

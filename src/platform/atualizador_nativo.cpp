/*
 * Recognises the start-up arguments of an installation hook, and keeps the update feed's address
 * for the whole process. The address and its started flag live in function statics that `iniciar`
 * sets together and the getters read, with no lock around them. Until `iniciar` succeeds, the feed
 * reads as empty and the flag as false.
 */
#include "platform/atualizador_nativo.h"

#include "platform/configuracao.h"
#include "platform/endereco_servico.h"

#include <stdexcept>

namespace zuna {

namespace {
QString &feedAtual() {
    static QString feed;
    return feed;
}
bool &estaIniciado() {
    static bool iniciado = false;
    return iniciado;
}
} // namespace

bool AtualizadorNativo::temArgumentoInstalacao(const QStringList &argumentos) {
    const QStringList hooks{QLatin1String(argumentosInstalacao::depoisInstalar),
                            QLatin1String(argumentosInstalacao::depoisAtualizar),
                            QLatin1String(argumentosInstalacao::obsoleta),
                            QLatin1String(argumentosInstalacao::antesDesinstalar)};
    for (const auto &argumento : argumentos) {
        if (hooks.contains(argumento)) {
            return true;
        }
    }
    return false;
}

QString AtualizadorNativo::feedDaConfiguracao() {
    const QString base = enderecoConfigurado(Configuracao::atualizacaoUrl);
    return base.isEmpty() ? QString() : base + QStringLiteral("/windows");
}

void AtualizadorNativo::iniciar(const QString &enderecoFeed) {
    // Checked before either static is written, so a refused call leaves an earlier feed in place.
    if (enderecoFeed.isEmpty()) {
        throw std::runtime_error("sem feed de atualizações configurado");
    }
    feedAtual() = enderecoFeed;
    estaIniciado() = true;
}

QString AtualizadorNativo::feed() {
    return feedAtual();
}

bool AtualizadorNativo::iniciado() {
    return estaIniciado();
}

} // namespace zuna

// The update framework's start-up side. The framework starts the program with
// one of four installation-hook arguments around an install (after putting a
// new image in place it runs it once with `--zuna-atualizado`); the program
// must then leave at once. Start-up hands the framework its feed, which the
// direct channel's bridge (updates/ponte_atualizacao_direta.h) reads.
#pragma once

#include <QString>
#include <QStringList>

namespace zuna {

namespace argumentosInstalacao {
inline constexpr auto depoisInstalar = "--zuna-instalado";
inline constexpr auto depoisAtualizar = "--zuna-atualizado";
inline constexpr auto obsoleta = "--zuna-obsoleto";
inline constexpr auto antesDesinstalar = "--zuna-desinstalar";
} // namespace argumentosInstalacao

class AtualizadorNativo {
public:
    // True when any argument, at any position, is exactly one of the four hooks.
    static bool temArgumentoInstalacao(const QStringList &argumentos);

    // The feed of the build's configuration: the static file host's address
    // followed by "/windows"; empty when no host is configured.
    static QString feedDaConfiguracao();
    // Hands the framework its feed. Throws on failure (no feed); the start-up
    // sequence swallows it, and the bridge then finds none.
    static void iniciar(const QString &enderecoFeed);
    static QString feed();
    static bool iniciado();
};

} // namespace zuna

// The update framework's bridge as this build has it. The framework starts the
// program with one of four installation-hook arguments around an install; the
// program must then leave at once. Checks and installs come with the updater.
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

    // Initialises the bridge and starts the update manager with its feed.
    // Throws on failure; the start-up sequence swallows it.
    static void iniciar(const QString &enderecoFeed);
    static QString feed();
    static bool iniciado();
};

} // namespace zuna

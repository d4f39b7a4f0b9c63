/*
 * Builds the names of preference keys and decides, from the name alone, which keys a sign-out
 * deletes. Profile reads try the profile's own key and, for the first profile, fall back to an old
 * one. Sign-out takes the store's key list, filters it through ePreferenciaDeConta and removes the
 * matches in one call.
 */
#include "core/chaves_preferencias.h"

#include "platform/armazem_preferencias.h"

namespace zuna {

QString chavePorPerfil(const QString &perfil, const QString &nome) {
    return QStringLiteral("diduzivo.") + perfil + u'.' + nome;
}

QString chaveAtualizadoEm(const QString &chave) {
    return chave + QStringLiteral(".atualizado_em");
}

std::optional<QString> lerPreferenciaDoPerfil(const ArmazemPreferencias &armazem, const QString &perfil,
                                              const QString &nome, const std::optional<QString> &chaveAntiga) {
    // Presence decides, not content: an empty text stored under the profile's key is returned as
    // it is, and the old key is not read.
    if (auto valor = armazem.lerTexto(chavePorPerfil(perfil, nome))) {
        return valor;
    }
    if (perfil == QLatin1String(perfilPredefinido) && chaveAntiga) {
        return armazem.lerTexto(*chaveAntiga);
    }
    return std::nullopt;
}

std::optional<bool> preferenciasPorPerfilFeitas(const ArmazemPreferencias &armazem) {
    return armazem.lerBooleano(QLatin1String(chavePreferenciasPorPerfil));
}

void marcarPreferenciasPorPerfil(ArmazemPreferencias &armazem) {
    armazem.gravarBooleano(QLatin1String(chavePreferenciasPorPerfil), true);
}

const QStringList &chavesDoAparelho() {
    // A new device setting under either prefix has to be added here too, or the next sign-out
    // deletes it.
    static const QStringList chaves{
        QStringLiteral("diduzivo.device.id"),
        QStringLiteral("diduzivo.device.key"),
        QStringLiteral("diduzivo.definicoes"),
        QStringLiteral("diduzivo.preferenciasPorPerfil"),
        QStringLiteral("diduzivo.janela"),
        QStringLiteral("diduzivo.rede"),
        QStringLiteral("diduzivo.player.metricas"),
        QStringLiteral("diduzivo.diagnostico.historico"),
    };
    return chaves;
}

bool ePreferenciaDeConta(const QString &chave) {
    const bool prefixada =
        chave.startsWith(QLatin1String("diduzivo.")) || chave.startsWith(QLatin1String("zuna."));
    // The whole key is compared: "diduzivo.janela" stays, "diduzivo.p1.preferencias" goes.
    return prefixada && !chavesDoAparelho().contains(chave);
}

QStringList chavesARemoverNaSaida(const QStringList &chaves) {
    QStringList remover;
    for (const auto &chave : chaves) {
        if (ePreferenciaDeConta(chave)) {
            remover.append(chave);
        }
    }
    return remover;
}

void removerChavesNaSaida(ArmazemPreferencias &armazem) {
    armazem.removerVarias(chavesARemoverNaSaida(armazem.chaves()));
}

} // namespace zuna

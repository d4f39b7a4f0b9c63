// How preference keys are named: device-level keys, per-profile keys with their
// update-time companions, the old keys the first profile still reads, and the
// device keys that survive a sign-out.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zuna {

class ArmazemPreferencias;

// "diduzivo.<perfil>.<nome>"; neither part is checked.
QString chavePorPerfil(const QString &perfil, const QString &nome);
// "<chave>.atualizado_em": the store's last change, ms since the epoch.
QString chaveAtualizadoEm(const QString &chave);

// The text under chavePorPerfil(perfil, nome); for `p1` only, when that is
// absent, the text under `chaveAntiga`. Throws ErroTipoPreferencia for a value
// of another kind.
std::optional<QString> lerPreferenciaDoPerfil(const ArmazemPreferencias &armazem, const QString &perfil,
                                              const QString &nome,
                                              const std::optional<QString> &chaveAntiga = std::nullopt);

inline constexpr auto chavePreferenciasPorPerfil = "diduzivo.preferenciasPorPerfil";
std::optional<bool> preferenciasPorPerfilFeitas(const ArmazemPreferencias &armazem);
void marcarPreferenciasPorPerfil(ArmazemPreferencias &armazem);

// The eight device-level keys kept at sign-out.
const QStringList &chavesDoAparelho();
// True for a key a sign-out removes: under "diduzivo." or "zuna." and not a device key.
bool ePreferenciaDeConta(const QString &chave);
// Every key a sign-out removes: those under "diduzivo." or "zuna." that are not
// device keys. Unprefixed keys ("conta_ultima:", "home_layout:") stay.
QStringList chavesARemoverNaSaida(const QStringList &chaves);
void removerChavesNaSaida(ArmazemPreferencias &armazem);

inline constexpr auto perfilPredefinido = "p1";
inline constexpr auto perfilSemConta = "__sem_conta__";

} // namespace zuna

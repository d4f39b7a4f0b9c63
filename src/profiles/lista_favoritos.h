// A profile's favourite titles (store "favoritos", old key `diduzivo.favoritos`
// for p1) or favourite channels ("canais_favoritos"), newest first.
#pragma once

#include "profiles/armazem_ids.h"

#include <functional>

namespace zuna {

// The per-source form of an old title id, or none (the catalogue's key rule).
using MigradorChave = std::function<std::optional<QString>(const QString &id, const QString &fonte)>;

class ListaFavoritos : public ArmazemIds {
    Q_OBJECT

public:
    static inline const QString nomeTitulos = QStringLiteral("favoritos");
    static inline const QString chaveAntigaTitulos = QStringLiteral("diduzivo.favoritos");
    static inline const QString nomeCanais = QStringLiteral("canais_favoritos");

    // Title favourites by default; the channel favourites pass nomeCanais and no old key.
    ListaFavoritos(ArmazemPreferencias &armazem, const Relogio &relogio, QString nome = nomeTitulos,
                   std::optional<QString> chaveAntiga = chaveAntigaTitulos, QObject *parent = nullptr);
    static ListaFavoritos *criarCanais(ArmazemPreferencias &armazem, const Relogio &relogio,
                                       QObject *parent = nullptr);

    Q_INVOKABLE bool contem(const QString &id) const { return ids_.contains(id); }
    Q_INVOKABLE void alternar(const QString &id);
    Q_INVOKABLE void remover(const QString &id);
    // Old title ids replaced in place by their per-source form; saves without
    // stamping or notifying. True when any id changed.
    QCoro::Task<bool> migrarChaves(QString fonte, MigradorChave migrar);
};

// Migrates the stored favourites of a profile that is not loaded, straight to
// its own key (never the old key, never the update time); every failure leaves
// the stored value as it was.
void migrarChavesFavoritos(ArmazemPreferencias &armazem, const QString &perfil, const QString &nome,
                           const std::optional<QString> &chaveAntiga, const QString &fonte,
                           const MigradorChave &migrar);

} // namespace zuna

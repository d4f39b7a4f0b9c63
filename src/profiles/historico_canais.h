// The last channels a profile watched, newest first, at most 20.
#pragma once

#include "profiles/armazem_ids.h"

namespace zuna {

class HistoricoCanais : public ArmazemIds {
    Q_OBJECT

public:
    static constexpr int limite = 20;
    static inline const QString nome = QStringLiteral("canais_historico");

    HistoricoCanais(ArmazemPreferencias &armazem, const Relogio &relogio, QObject *parent = nullptr);

    // Moves (or puts) the channel at the front; the oldest beyond 20 go.
    Q_INVOKABLE void registar(const QString &canal);

protected:
    // The stored list, cut to the newest `limite`.
    void lerDados(const QString &texto) override;
};

} // namespace zuna

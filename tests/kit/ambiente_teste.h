// A private environment for one test: the data, configuration and
// LOCALAPPDATA folders point into a temporary folder, with a fresh
// preference store there. The previous environment comes back at the end.
#pragma once

#include "platform/armazem_preferencias.h"

#include <QByteArray>
#include <QHash>
#include <QTemporaryDir>
#include <memory>

namespace zuna::teste {

class AmbienteTeste {
public:
    // With `comLocalAppData` the data folder follows the $LOCALAPPDATA rule.
    explicit AmbienteTeste(bool comLocalAppData = false);
    ~AmbienteTeste();
    AmbienteTeste(const AmbienteTeste &) = delete;
    AmbienteTeste &operator=(const AmbienteTeste &) = delete;

    QString raiz() const { return pasta_.path(); }
    QString ficheiroPreferencias() const;
    // The preference store of this test (made on first use, global while the test lives).
    ArmazemPreferencias &armazem();
    // A new store object over the same file, as a restart would see it.
    std::unique_ptr<ArmazemPreferencias> reabrirArmazem() const;

    void definirVariavel(const char *nome, const QByteArray &valor);
    void removerVariavel(const char *nome);

private:
    QTemporaryDir pasta_;
    QHash<QByteArray, std::optional<QByteArray>> anteriores_;
    std::unique_ptr<ArmazemPreferencias> armazem_;
};

} // namespace zuna::teste

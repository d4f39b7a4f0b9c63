#include "ambiente_teste.h"
#include "core/fila_gravacoes.h"

#include <stdexcept>

namespace zuna::teste {

AmbienteTeste::AmbienteTeste(bool comLocalAppData) {
    if (!pasta_.isValid()) {
        throw std::runtime_error("ambiente de teste: sem pasta temporária");
    }
    definirVariavel("XDG_DATA_HOME", (raiz() + QStringLiteral("/dados")).toUtf8());
    definirVariavel("XDG_CONFIG_HOME", (raiz() + QStringLiteral("/config")).toUtf8());
    if (comLocalAppData) {
        definirVariavel("LOCALAPPDATA", (raiz() + QStringLiteral("/local")).toUtf8());
    } else {
        removerVariavel("LOCALAPPDATA");
    }
}

AmbienteTeste::~AmbienteTeste() {
    // Writes the test's stores queued last end here, as they would at the
    // program's exit, instead of staying suspended once the tests stop.
    FilaGravacoes::concluirPendentes(30000);
    if (ArmazemPreferencias::global() == armazem_.get()) {
        ArmazemPreferencias::definirGlobal(nullptr);
    }
    armazem_.reset();
    for (auto it = anteriores_.cbegin(); it != anteriores_.cend(); ++it) {
        if (it.value()) {
            qputenv(it.key().constData(), *it.value());
        } else {
            qunsetenv(it.key().constData());
        }
    }
}

QString AmbienteTeste::ficheiroPreferencias() const {
    return raiz() + QStringLiteral("/config/Zuna/preferencias.json");
}

ArmazemPreferencias &AmbienteTeste::armazem() {
    if (!armazem_) {
        armazem_ = std::make_unique<ArmazemPreferencias>(ficheiroPreferencias());
        ArmazemPreferencias::definirGlobal(armazem_.get());
    }
    return *armazem_;
}

std::unique_ptr<ArmazemPreferencias> AmbienteTeste::reabrirArmazem() const {
    return std::make_unique<ArmazemPreferencias>(ficheiroPreferencias());
}

void AmbienteTeste::definirVariavel(const char *nome, const QByteArray &valor) {
    if (!anteriores_.contains(nome)) {
        anteriores_.insert(nome, qEnvironmentVariableIsSet(nome) ? std::optional(qgetenv(nome)) : std::nullopt);
    }
    qputenv(nome, valor);
}

void AmbienteTeste::removerVariavel(const char *nome) {
    if (!anteriores_.contains(nome)) {
        anteriores_.insert(nome, qEnvironmentVariableIsSet(nome) ? std::optional(qgetenv(nome)) : std::nullopt);
    }
    qunsetenv(nome);
}

} // namespace zuna::teste

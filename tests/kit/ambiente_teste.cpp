#include "ambiente_teste.h"
#include "core/fila_gravacoes.h"
#include "net/cliente_http_contador.h"

#include <QTest>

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
    // Requests the test left out end first, as the program's event loop would
    // end them: each within its deadlines, at once when its server is gone
    // (the test's servers live on this thread and answer only while events run).
    if (!QTest::qWaitFor([] { return pedidosHttpEmCurso() == 0; }, 30000)) {
        QTest::qFail("pedidos HTTP ainda em curso no fim do teste", __FILE__, __LINE__);
    }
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

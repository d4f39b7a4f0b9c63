/*
 * Checks that SQLite works, then settles which folder holds the database. An override kept in a
 * function-local static wins over the default folder.
 */
#include "core/armazenamento.h"

#include "platform/pastas_app.h"

#include <QDir>
#include <sqlite3.h>
#include <stdexcept>

namespace zuna {

namespace {
QString &pastaBaseDadosDefinida() {
    static QString pasta;
    return pasta;
}
} // namespace

void verificarMotorSqlite() {
    sqlite3 *bd = nullptr;
    const int estadoAbertura = sqlite3_open(":memory:", &bd);
    // Closed before the result is tested, because a failed open can still hand back a handle that
    // must be released.
    sqlite3_close(bd);
    if (estadoAbertura != SQLITE_OK) {
        throw std::runtime_error("SQLite indisponível: " + std::string(sqlite3_errstr(estadoAbertura)));
    }
}

QString pastaBaseDados() {
    const QString &definida = pastaBaseDadosDefinida();
    return definida.isEmpty() ? pastaDados() : definida;
}

void definirPastaBaseDados(const QString &pasta) {
    pastaBaseDadosDefinida() = pasta;
}

QCoro::Task<> prepararArmazenamento() {
    verificarMotorSqlite();
    if (const auto pasta = pastaDadosLocalAppData()) {
        if (!criarPastaPrivada(*pasta)) {
            throw std::runtime_error("não foi possível criar a pasta de dados " + pasta->toStdString());
        }
        // Recorded only once the folder exists; on failure the earlier choice stands.
        definirPastaBaseDados(*pasta);
    }
    co_return;
}

} // namespace zuna

// The program image's start-up sequence: error log first, then the update
// framework's installation hooks (which may end the process), storage, the
// device facts, and the root view. It grows as the stores it creates arrive.
#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace zuna {

struct Anfitriao;
class ArmazemPreferencias;
class RegistoErros;

// Opens and closes an in-memory SQLite database; throws when SQLite cannot be used.
void verificarMotorSqlite();

// The folder of the database and data files: the one start-up created under
// $LOCALAPPDATA, else the default data folder.
QString pastaBaseDados();
void definirPastaBaseDados(const QString &pasta);

// Steps 4a to 4c: SQLite check, then the data folder when $LOCALAPPDATA names one.
QCoro::Task<> prepararArmazenamento();

// What `main` leaves behind for the rest of the process.
struct EstadoArranque {
    RegistoErros *registo = nullptr;
    ArmazemPreferencias *preferencias = nullptr;
};
const EstadoArranque &estadoArranque();

// The entry point: returns the exit status to leave with at once (installation
// hooks), or continuarEmExecucao after starting the asynchronous sequence.
int entrada(Anfitriao &anfitriao);

} // namespace zuna

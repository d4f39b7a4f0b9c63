// Where the database and data files live, and the storage steps of start-up.
#pragma once

#include <QCoroTask>
#include <QString>

namespace zuna {

// Opens and closes an in-memory SQLite database; throws when SQLite cannot be used.
void verificarMotorSqlite();

// The folder of the database and data files: the one start-up created under
// $LOCALAPPDATA, else the default data folder.
QString pastaBaseDados();
void definirPastaBaseDados(const QString &pasta);

// SQLite check, then the data folder when $LOCALAPPDATA names one.
QCoro::Task<> prepararArmazenamento();

} // namespace zuna

// The versions of the account service's schema, oldest first. Each version is
// a list of statements that SQLite and PostgreSQL both take; a database is
// brought up one version at a time, each in its own transaction.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zuna::conta {

struct VersaoEsquema {
    int versao = 0;
    QStringList instrucoes;
};

const QList<VersaoEsquema> &versoesEsquema();

// The version this program writes.
int versaoEsquemaAtual();

} // namespace zuna::conta

// A PostgreSQL connection setting as libpq writes it ("host=/run/pg dbname=zuna
// user=zuna", values optionally in single quotes) or as a postgresql:// address,
// split into what Qt's driver takes apart and the options it passes through.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace zuna::conta {

struct LigacaoPostgres {
    QString anfitriao;
    QString base;
    QString utilizador;
    QString senha;
    int porta = -1;
    // Every other setting as key='value', in the order given (sslmode, connect_timeout…).
    QStringList opcoes;
};

// Throws std::invalid_argument for a setting that does not read (an unclosed
// quote, a key without "=", a port that is not a number, an option holding ";").
LigacaoPostgres lerLigacaoPostgres(const QString &texto);

} // namespace zuna::conta

// Counts failed attempts (wrong pairing codes, wrong passwords) per key, such as
// "codigo|<address>", over a sliding window, and says when a key has used its
// allowance. Held in memory: a restart forgives, which a household service can
// afford; the window is short anyway.
#pragma once

#include "core/relogio.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zuna::conta {

class LimitadorTentativas {
public:
    LimitadorTentativas(const Relogio &relogio, int maximo, qint64 janelaMs)
        : relogio_(relogio), maximo_(maximo), janelaMs_(janelaMs) {}

    // True while `chave` has fewer than the allowed failures inside the window.
    bool permitido(const QString &chave);
    void registarFalha(const QString &chave);
    // A success clears the key's failures.
    void esquecer(const QString &chave) { falhas_.remove(chave); }

private:
    void podar(QList<qint64> &lista, qint64 agora) const;

    const Relogio &relogio_;
    int maximo_;
    qint64 janelaMs_;
    QHash<QString, QList<qint64>> falhas_;
};

} // namespace zuna::conta

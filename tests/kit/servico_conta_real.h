// The account service itself (the `zuna-conta` program of this build) for
// tests of the player's clients: started on 127.0.0.1 and a free port with its
// own data folder, read back from the address line it prints first, and ended
// with SIGTERM when the object goes. Its portal is driven with `PortalTeste`.
#pragma once

#include "portal_teste.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace zuna::teste {

class AmbienteTeste;

class ServicoContaReal {
public:
    // Throws std::runtime_error when the program does not start.
    explicit ServicoContaReal(const QStringList &argumentos = {});
    ~ServicoContaReal();
    ServicoContaReal(const ServicoContaReal &) = delete;
    ServicoContaReal &operator=(const ServicoContaReal &) = delete;

    // "http://127.0.0.1:<port>": the functions' host and the portal's.
    const QString &endereco() const { return endereco_; }
    // endereco() + "/functions/v1".
    QString base() const;
    QString pasta() const { return pasta_.path(); }
    // Points the program's clients at it: ZUNA_CONTA_URL and ZUNA_PORTAL_URL.
    void apontar(AmbienteTeste &ambiente) const;
    // A browser of the portal (its own cookies).
    PortalTeste portal() const { return PortalTeste(endereco_); }
    // What the service printed so far.
    QByteArray saida();
    // Ends it with SIGTERM; its exit code (-1 when it had to be killed).
    int terminar();

    // The path of the program.
    static QString programa();

private:
    QTemporaryDir pasta_;
    std::unique_ptr<QProcess> processo_;
    QString endereco_;
    QByteArray saida_;
};

} // namespace zuna::teste

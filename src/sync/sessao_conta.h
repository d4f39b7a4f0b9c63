// The account this device is signed in to: read at start-up, set when the
// linking screen first connects an account, compared with the account the
// service reports for the device, and left at sign-out. The sign-out itself
// belongs to the root state, which hands it to `SessaoConta`.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace zuna {

class ArmazemPreferencias;
class ServicoAparelho;
class SincronizacaoNuvem;

// Signed in to an account whose id is not known yet.
inline constexpr auto contaDesconhecida = "?";

// The signed-in account at start-up. Without a stored one, a device that
// already has sources (`fontesGuardadas`) counts as signed in to an account
// still to be named: "?" is stored and returned. Otherwise none.
std::optional<QString> lerSessaoConta(ArmazemPreferencias &armazem, bool fontesGuardadas);
// Whether the preference store holds sources, in today's key or the older one.
bool temFontesGuardadas(const ArmazemPreferencias &armazem);

enum class DecisaoSessao {
    manter, // nothing to do
    adotar, // the reported account becomes the signed-in one
    trocou  // the device was moved to another account: it leaves this one
};

// Compares the account the service reports for this device with the signed-in one.
DecisaoSessao decidirSessao(const std::optional<QString> &reportada, const std::optional<QString> &sessao);

// The first connection of an account: the reported account (or "?") is kept as
// the signed-in one, then one sync pass runs, waited for at most 8 s. Raises
// only when the account cannot be stored.
QCoro::Task<> concluirSessaoConta(ServicoAparelho &aparelho, SincronizacaoNuvem &sincronizacao);

// Leaving the account, as the screens and the session guard reach it.
class SessaoConta : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool aSair READ aSair NOTIFY mudou)

public:
    using Acao = std::function<QCoro::Task<>()>;

    // `terminar`: the sign-out proper (stores, settings, keys, database).
    // `sair`: the device leaves its account: stored sources removed, catalogue
    // disconnected, sign-out, then the linking screen.
    SessaoConta(Acao terminar, Acao sair, QObject *parent = nullptr);

    // One at a time: a call while one runs waits for nothing and returns.
    QCoro::Task<> terminarSessao();
    QCoro::Task<> sairDaConta();
    bool aSair() const { return aSair_; }

Q_SIGNALS:
    void mudou();

private:
    QCoro::Task<> correr(Acao &acao);

    Acao terminar_;
    Acao sair_;
    bool aSair_ = false;
};

} // namespace zuna

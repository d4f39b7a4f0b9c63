// Leaving the account on this device: the device keeps its identity and its
// device settings and nothing of the account, with cloud sync suspended
// throughout so that no pass writes the account's data back.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <functional>

namespace zuna {

class ArmazemPreferencias;
class ControladorCatalogo;
class Definicoes;
class ListaPerfis;
class RepositorioFontes;
class ServicoAparelho;
class SincronizacaoNuvem;
class TrocaPerfil;

class SaidaConta : public QObject {
    Q_OBJECT
public:
    struct Dependencias {
        ArmazemPreferencias *preferencias = nullptr;
        ListaPerfis *perfis = nullptr;
        TrocaPerfil *troca = nullptr;
        Definicoes *definicoes = nullptr;
        RepositorioFontes *fontes = nullptr;
        ControladorCatalogo *catalogo = nullptr;
        SincronizacaoNuvem *sincronizacao = nullptr;
        ServicoAparelho *aparelho = nullptr;
        // Clears the watch-next shelf's rows; none: nothing to clear.
        std::function<QCoro::Task<>()> limparWatchNext;
    };

    explicit SaidaConta(Dependencias dependencias, QObject *parent = nullptr);

    // Sign-out: one default profile, every store on the placeholder profile,
    // no catalogue tables, no account keys. A failed step raises and the
    // later ones do not run.
    QCoro::Task<> terminarSessao();
    // The device leaves its account: the stored sources are removed and the
    // catalogue goes back to the demo before the sign-out.
    QCoro::Task<> largarConta();

private:
    QCoro::Task<> executar(bool largarFontes);
    QCoro::Task<> passos(bool largarFontes);

    Dependencias d_;
};

} // namespace zuna

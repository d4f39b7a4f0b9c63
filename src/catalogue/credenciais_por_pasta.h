// The sources' credentials taken out of (or put back into) a whole stored
// catalogue's addresses once per address folder instead of once per address.
// A catalogue's stream addresses are a few folders ("…/movie/<user>/<password>/")
// each followed by a plain file name ("12345.mkv"), and credentials only ever
// stand in the folder: the folder's result is worked out once and the file name
// appended to it. The first address of each folder is also worked out whole and
// compared, and a folder whose two results differ is always worked out whole.
#pragma once

#include "catalogue/credenciais_fonte.h"
#include "catalogue/escrita_enderecos.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace zuna {

class MemoriaPorPasta {
public:
    enum class Sentido { retirar, repor };
    MemoriaPorPasta(const CredenciaisFontes &credenciais, Sentido sentido)
        : credenciais_(credenciais), sentido_(sentido) {}

    // The address's result: `inteiro` (worked out whole), or the folder's result
    // in `pasta` followed by `nome`, or, with `igual`, the address as it is.
    struct Resultado {
        QString inteiro;
        const QString *pasta = nullptr;
        QStringView nome;
        bool igual = false;
    };
    Resultado aplicar(const QString &endereco);
    QString texto(const QString &endereco);

private:
    QString inteiro(const QString &endereco) const;

    struct Pasta {
        QString original;
        QString resultado;
        bool valida = false;
        // The folder comes out as it went in.
        bool igual = false;
    };
    const CredenciaisFontes &credenciais_;
    Sentido sentido_;
    std::vector<Pasta> pastas_;
    std::size_t ultima_ = 0;
};

// Addresses leaving for storage (see `CredenciaisFontes::retirar`). One object per
// save: it is not shared between threads.
class EnderecosSemCredenciais : public EscritaEnderecos {
public:
    explicit EnderecosSemCredenciais(const CredenciaisFontes &credenciais)
        : memoria_(credenciais, MemoriaPorPasta::Sentido::retirar) {}
    QString retirar(const QString &endereco) { return memoria_.texto(endereco); }
    void escrever(EscritorJson &escritor, const QString &endereco) override;

private:
    MemoriaPorPasta memoria_;
    MoldesEnderecos moldes_;
};

// Stored addresses coming back (see `CredenciaisFontes::repor`). One object per
// read and thread.
class EnderecosComCredenciais {
public:
    explicit EnderecosComCredenciais(const CredenciaisFontes &credenciais)
        : memoria_(credenciais, MemoriaPorPasta::Sentido::repor) {}
    QString repor(const QString &endereco) { return memoria_.texto(endereco); }
    void repor(Titulo &titulo);
    void repor(Canal &canal);

private:
    MemoriaPorPasta memoria_;
    MoldesEnderecos moldes_;
};

} // namespace zuna

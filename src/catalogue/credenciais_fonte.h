// The credentials that stream addresses carry, and keeping them out of what the
// catalogue stores on disk. A panel builds its stream addresses from the user
// name and password (`/live/<user>/<password>/<id>.ts`), and M3U lists made by
// panels do the same; the snapshot and the fast home store those addresses
// with the credentials replaced by marks that name the source, and put the
// current source's credentials back when they are read. A keyed digest per
// source tells, on reading, whether a source's credentials changed since.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/titulo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace zuna {

class ClienteFonte;

struct CredenciaisFonte {
    QString idFonte;
    QString utilizador;
    QString password;
    bool operator==(const CredenciaisFonte &) const = default;
};

// A panel client's user name and password; an M3U client's `username` and
// `password` query values when both are there and the user name is not empty;
// none for any other client.
std::optional<CredenciaisFonte> credenciaisDoCliente(const QString &idFonte, const ClienteFonte *cliente);

// The credentials of a set of sources, by source id.
class CredenciaisFontes {
public:
    CredenciaisFontes() = default;
    explicit CredenciaisFontes(const QList<CredenciaisFonte> &lista);

    const QList<CredenciaisFonte> &lista() const { return lista_; }
    const CredenciaisFonte *daFonte(const QString &idFonte) const;
    bool vazia() const { return lista_.isEmpty(); }

    // The address with every user name and password of these sources (as a
    // pair of path segments, `username`/`password` query values or user
    // information, plain or percent-encoded) replaced by a mark naming its
    // source, and any literal mark opening escaped. Pairs go first; query
    // values left over are then taken one by one, so two sources sharing a
    // user name each lose their own password.
    QString retirar(const QString &endereco) const;
    // Marks replaced by the credentials of the source they name; a mark of a
    // source without credentials here stays as it is.
    QString repor(const QString &endereco) const;

    TituloPtr retirar(const TituloPtr &titulo) const;
    CanalPtr retirar(const CanalPtr &canal) const;
    // In place, on a record being read.
    void repor(Titulo &titulo) const;
    void repor(Canal &canal) const;

private:
    QList<CredenciaisFonte> lista_;
    QHash<QString, qsizetype> porFonte_;
};

// Whether the address still holds a credential mark (its source had no
// credentials to put back); an escaped literal is no mark.
bool temMarcaCredenciais(const QString &endereco);

// The keyed digest of a source's user name and password, as hex text; none
// when the digest key cannot be had.
std::optional<QString> resumoCredenciais(const CredenciaisFonte &credenciais);

} // namespace zuna

// The user's sources the catalogue is connected to: their clients and names in
// source order, and those a per-source load is working on. What screens and
// the loads ask about a source (its kind, its panel credentials, its record)
// is answered here from the client.
#pragma once

#include "catalogue/credenciais_fonte.h"
#include "catalogue/titulo.h"
#include "sources/fonte.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zuna {

class ClienteFonte;
class Definicoes;

// One source handed to a load or patch.
struct FonteComCliente {
    std::shared_ptr<ClienteFonte> cliente;
    QString id;
    QString nome = QStringLiteral("Fonte");
    // Its stored secret could not be opened: it is never contacted with an empty
    // or sealed password and counts as refused until the user types it again.
    bool passwordEmFalta = false;
};

// Source id → value, in the order the sources were given.
template <typename V> class MapaFontes {
public:
    void inserir(const QString &id, V valor) {
        if (!valores_.contains(id)) {
            ordem_.push_back(id);
        }
        valores_.insert(id, std::move(valor));
    }
    void limpar() {
        ordem_.clear();
        valores_.clear();
    }
    bool contem(const QString &id) const { return valores_.contains(id); }
    V valor(const QString &id, const V &predefinido = V()) const { return valores_.value(id, predefinido); }
    const QStringList &ids() const { return ordem_; }
    qsizetype tamanho() const { return ordem_.size(); }
    bool vazio() const { return ordem_.isEmpty(); }

private:
    QStringList ordem_;
    QHash<QString, V> valores_;
};

using MapaClientes = MapaFontes<std::shared_ptr<ClienteFonte>>;
using MapaNomesFontes = MapaFontes<QString>;

struct CredenciaisXtream {
    QString servidor;
    QString utilizador;
    QString password;
};

class FontesLigadas {
public:
    const MapaClientes &clientes() const { return clientes_; }
    const MapaNomesFontes &nomes() const { return nomes_; }
    // A load's sources take the place of the current ones.
    void definir(MapaClientes clientes, MapaNomesFontes nomes);
    void juntarCliente(const QString &id, std::shared_ptr<ClienteFonte> cliente);
    void nomear(const QString &id, const QString &nome);
    // The names stay: a source shown again keeps its name until a load renames it.
    void largarClientes() { clientes_.limpar(); }

    // False when the source already was (or was not) being loaded.
    bool marcarACarregar(const QString &idFonte, bool aCarregar);
    bool aCarregar(const QString &idFonte) const { return aCarregar_.contains(idFonte); }

    bool ehM3u(const QString &idFonte) const;
    std::optional<CredenciaisXtream> credenciaisXtream(const QString &idFonte) const;
    // The current sources with their clients, named "Fonte" when no name is known.
    QList<FonteComCliente> comClientes() const;
    // The same as source records. Fails with a state error for a client that is
    // neither a panel nor an M3U list.
    QList<Fonte> comoFontes() const;
    ClientesPorFonte porFonte() const;
    // The credentials stored addresses are kept without.
    CredenciaisFontes credenciais() const;
    // The ids the settings show, and `idExtra` whatever they say.
    QStringList visiveis(const Definicoes &definicoes, const QString &idExtra = QString()) const;
    // Id and name of every named source the settings do not hide, in source order.
    QList<std::pair<QString, QString>> nomesVisiveis(const Definicoes &definicoes) const;

private:
    MapaClientes clientes_;
    MapaNomesFontes nomes_;
    QSet<QString> aCarregar_;
};

} // namespace zuna

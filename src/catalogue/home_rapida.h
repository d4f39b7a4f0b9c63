// The fast home: what the home screen showed last time for a set of sources
// (its titles, and per profile where they went), small enough to paint the
// home at once on start while the snapshot is still being read. Also the
// panel account record stored for the set. The home screen writes them; the
// first load of the process reads them.
#pragma once

#include "catalogue/credenciais_fonte.h"
#include "net/json_catalogo.h"
#include "catalogue/titulo.h"
#include "sources/xtream/info_conta_painel.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace zuna {

class ArmazemPreferencias;

// "home_layout:<account key>:<profile id>" (an unprefixed key that stays at sign-out).
QString chaveLayoutHome(const QString &conta, const QString &perfil);

// The fast home's titles in home order, their addresses given back the current
// sources' credentials; none when the key has none or it cannot be read (one
// diagnostic line), or when an address names a source without credentials now.
QCoro::Task<std::optional<std::vector<TituloPtr>>> carregarHomeRapida(QString conta,
                                                                       CredenciaisFontes credenciais);

// Stores the titles as the key's fast home, their addresses without the
// sources' credentials. Never raises: false when the write failed.
QCoro::Task<bool> guardarHomeRapida(QString conta, std::vector<TituloPtr> titulos, CredenciaisFontes credenciais);

// Profile id → home layout record of the key; empty when there is none or on
// any failure (a stored value that is not text gives none at all).
QHash<QString, JsonCatalogo> lerLayoutsHome(const QString &conta, ArmazemPreferencias *armazem = nullptr);

// A JSON object, or none for none, a text that is not JSON, or any other value.
std::optional<JsonCatalogo> lerMapaJson(const std::optional<QString> &texto);

// The panel account record stored for the key; none when absent or damaged.
std::optional<InfoContaPainel> lerContaUltima(const QString &conta, ArmazemPreferencias *armazem = nullptr);

} // namespace zuna

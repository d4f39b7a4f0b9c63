// How the catalogue reaches the shared title index: the account client it
// talks through, the manager's options, and the manager itself, made on first
// need once the device id is known. A panel record that confirms a title's
// TMDB id adds a row for the title's provider list.
#pragma once

#include "catalogue/listagem_fonte.h"
#include "catalogue/titulo.h"
#include "metadata/indice_tmdb_partilhado.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class ClienteConta;
class Relogio;

// The provider lists among the sources of the groups' entries (films first),
// in first-seen order.
QStringList fontesDoFornecedorNoGrupo(const QStringList &listasDoFornecedor, const GrupoFilmes *filmes,
                                      const GrupoSeries *series);

class AcessoIndiceTmdb {
public:
    // `catalogoEmPausa` is asked by the manager before its uploads.
    AcessoIndiceTmdb(const Relogio &relogio, std::function<bool()> catalogoEmPausa);

    void definirClienteConta(std::shared_ptr<ClienteConta> conta) { clienteConta_ = std::move(conta); }
    const std::shared_ptr<ClienteConta> &clienteConta() const { return clienteConta_; }
    // Folder, clock and waits of the manager made later (none: the database folder).
    void definirOpcoes(OpcoesIndiceTmdb opcoes) { opcoes_ = std::move(opcoes); }
    const OpcoesIndiceTmdb &opcoes() const { return opcoes_; }

    // The manager; none while the device id is not known.
    std::shared_ptr<IndiceTmdbPartilhado> indice(const std::optional<QString> &idAparelho);
    // One `ficha` row for the title's list when it is among `listasDoFornecedor`.
    void registarFicha(const Titulo &titulo, qint64 tmdbId, const QStringList &listasDoFornecedor,
                       const std::optional<QString> &idAparelho);

private:
    const Relogio &relogio_;
    std::function<bool()> catalogoEmPausa_;
    std::shared_ptr<ClienteConta> clienteConta_;
    OpcoesIndiceTmdb opcoes_;
    std::shared_ptr<IndiceTmdbPartilhado> indice_;
};

} // namespace zuna

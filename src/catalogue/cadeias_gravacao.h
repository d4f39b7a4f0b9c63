// The catalogue's saves run one after another so that an older one never lands
// over a newer one: the sources' listings in one chain, the snapshots in
// another. It also keeps which listings are known to be in the cache (stored
// or read back), so that one is never held in memory to be saved again.
#pragma once

#include "catalogue/listagem_fonte.h"
#include "core/tarefas.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <vector>

namespace zuna {

class CadeiasGravacao {
public:
    using GravadorListagem = std::function<QCoro::Task<bool>(ListagemFontePtr)>;

    explicit CadeiasGravacao(GravadorListagem gravador);

    const GravadorListagem &gravador() const { return gravador_; }
    void definirGravador(GravadorListagem gravador) { gravador_ = std::move(gravador); }

    // `esta` becomes the chain's last save; the one it waits on is returned.
    std::shared_ptr<Conclusao> juntarListagem(std::shared_ptr<Conclusao> esta);
    std::shared_ptr<Conclusao> juntarSnapshot(std::shared_ptr<Conclusao> esta);
    // The last save asked for in each chain (done when nothing is pending).
    const std::shared_ptr<Conclusao> &ultimaListagem() const { return listagens_; }
    const std::shared_ptr<Conclusao> &ultimoSnapshot() const { return snapshots_; }

    bool estaGuardada(const ListagemFontePtr &listagem) const;
    // Listings let go since are forgotten here too.
    void marcarGuardada(const ListagemFontePtr &listagem);

private:
    GravadorListagem gravador_;
    std::shared_ptr<Conclusao> listagens_;
    std::shared_ptr<Conclusao> snapshots_;
    std::vector<std::weak_ptr<const ListagemFonte>> guardadas_;
};

} // namespace zuna

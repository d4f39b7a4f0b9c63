// The catalogue's saves run one after another so that an older one never lands
// over a newer one: the sources' listings in one chain, the snapshots in
// another. It also holds the listings the catalogue is built from, each only
// until the listing cache has it (a whole catalogue's listings are a good part
// of the memory the program would keep), and keeps which listings are known to
// be in the cache (stored or read back), so that one is never held in memory to
// be saved again.
#pragma once

#include "catalogue/listagem_fonte.h"
#include "core/tarefas.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zuna {

// A QObject only so a save that ends after its owner touches nothing.
class CadeiasGravacao : public QObject {
public:
    // Completes with whether the listing is stored.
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

    // --- the listings the catalogue is built from ------------------------------------
    // Saves `listagem` after every listing save asked for before it.
    void agendarListagem(ListagemFontePtr listagem);
    // The catalogue is now built from `listagens`: those not in the cache are
    // held, and with `gravar` the ones of `frescas` are saved.
    void definirListagens(QList<ListagemFontePtr> listagens, const QSet<QString> &frescas, bool gravar);
    const QStringList &idsListagens() const { return idsListagens_; }
    const QList<ListagemFontePtr> &listagensEmMemoria() const { return emMemoria_; }
    // The source's cached listing, read once every listing save queued before has ended.
    QCoro::Task<ListagemFontePtr> lerListagemGuardada(QString idFonte);
    // The held listing of the source, else the cached one.
    QCoro::Task<ListagemFontePtr> listagemDaFonte(QString idFonte);
    QCoro::Task<> aguardarListagens();
    QCoro::Task<> aguardarSnapshots();

private:
    // The cache has `listagem`: it is no longer held.
    void listagemGuardada(const ListagemFontePtr &listagem);
    static QCoro::Task<> encadearGravacao(QPointer<CadeiasGravacao> cadeias, std::shared_ptr<Conclusao> anterior,
                                          std::shared_ptr<Conclusao> esta, GravadorListagem gravador,
                                          ListagemFontePtr listagem);

    GravadorListagem gravador_;
    std::shared_ptr<Conclusao> listagens_;
    std::shared_ptr<Conclusao> snapshots_;
    std::vector<std::weak_ptr<const ListagemFonte>> guardadas_;
    QStringList idsListagens_;
    QList<ListagemFontePtr> emMemoria_;
};

} // namespace zuna

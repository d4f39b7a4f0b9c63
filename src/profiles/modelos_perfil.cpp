/*
 * Adapts the stores to Qt list models by serving rows from a private copy. Each constructor
 * subscribes to the store's `mudou` signal and takes a first copy; from then on `recarregar`
 * replaces that copy between `beginResetModel` and `endResetModel`. `rowCount` and `data` read the
 * copy and not the store, so views see a stable list until the next reset.
 */
#include "profiles/modelos_perfil.h"

#include "profiles/armazem_por_perfil.h"
#include "profiles/lista_espera.h"
#include "profiles/lista_perfis.h"

namespace zuna {

ModeloPerfis::ModeloPerfis(ListaPerfis *lista, QObject *parent) : QAbstractListModel(parent), lista_(lista) {
    // `lista` must not be null here, since it is used at once. The null checks in `recarregar`
    // cover a store destroyed later, when the QPointer clears itself.
    connect(lista, &ListaPerfis::mudou, this, &ModeloPerfis::recarregar);
    perfis_ = lista->perfisOrdenados();
    atual_ = lista->perfilAtualId();
}

void ModeloPerfis::recarregar() {
    beginResetModel();
    perfis_ = lista_ ? lista_->perfisOrdenados() : QList<Perfil>{};
    atual_ = lista_ ? lista_->perfilAtualId() : QString();
    endResetModel();
}

int ModeloPerfis::rowCount(const QModelIndex &pai) const {
    // A flat list has no children. Without the 0 for a valid parent, views that ask about children
    // would find the whole list again under each row.
    return pai.isValid() ? 0 : static_cast<int>(perfis_.size());
}

QVariant ModeloPerfis::data(const QModelIndex &indice, int papel) const {
    // Rejects invalid indexes, those of another model and rows past the end, which keeps the
    // `at()` below in range.
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Perfil &p = perfis_.at(indice.row());
    switch (papel) {
    case Qt::DisplayRole:
    case PapelNome: return p.nome;
    case PapelId: return p.id;
    case PapelTipo: return nomeTipoPerfil(p.tipo);
    case PapelAvatar: return p.avatar;
    // No limit gives an invalid QVariant, so a screen can tell it from a limit of 0 years.
    case PapelIdadeMax: return p.idadeMax ? QVariant(*p.idadeMax) : QVariant();
    case PapelAtual: return p.id == atual_;
    default: return {};
    }
}

QHash<int, QByteArray> ModeloPerfis::roleNames() const {
    return {{PapelId, "perfilId"},   {PapelNome, "nome"},         {PapelTipo, "tipo"},
            {PapelAvatar, "avatar"}, {PapelIdadeMax, "idadeMax"}, {PapelAtual, "atual"}};
}

ModeloListaEspera::ModeloListaEspera(ListaEspera *lista, QObject *parent)
    : QAbstractListModel(parent), lista_(lista) {
    connect(lista, &ListaEspera::mudou, this, &ModeloListaEspera::recarregar);
    itens_ = lista->itensOrdenados();
}

void ModeloListaEspera::recarregar() {
    beginResetModel();
    itens_ = lista_ ? lista_->itensOrdenados() : QList<ItemListaEspera>{};
    endResetModel();
}

int ModeloListaEspera::rowCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(itens_.size());
}

QVariant ModeloListaEspera::data(const QModelIndex &indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const auto &item = itens_.at(indice.row());
    switch (papel) {
    case Qt::DisplayRole:
    case PapelTitulo: return item.titulo;
    case PapelChave: return item.chave();
    case PapelTmdbId: return item.tmdbId;
    case PapelTipo: return nomeTipoEspera(item.tipo);
    case PapelAno: return item.ano ? QVariant(*item.ano) : QVariant();
    case PapelPoster: return item.poster ? QVariant(*item.poster) : QVariant();
    default: return {};
    }
}

QHash<int, QByteArray> ModeloListaEspera::roleNames() const {
    return {{PapelChave, "chave"},   {PapelTmdbId, "tmdbId"}, {PapelTipo, "tipo"},
            {PapelTitulo, "titulo"}, {PapelAno, "ano"},       {PapelPoster, "poster"}};
}

ModeloIds::ModeloIds(ArmazemPorPerfil *origem, std::function<QStringList()> ids, QObject *parent)
    : QAbstractListModel(parent), ids_(std::move(ids)) {
    // `origem` serves only for its signal and is not kept. The rows come from `ids_`, so whatever
    // that function captures must stay valid as long as reloads can happen.
    connect(origem, &ArmazemPorPerfil::mudou, this, &ModeloIds::recarregar);
    atuais_ = ids_();
}

void ModeloIds::recarregar() {
    beginResetModel();
    atuais_ = ids_();
    endResetModel();
}

int ModeloIds::rowCount(const QModelIndex &pai) const {
    return pai.isValid() ? 0 : static_cast<int>(atuais_.size());
}

QVariant ModeloIds::data(const QModelIndex &indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    if (papel == Qt::DisplayRole || papel == PapelId) {
        return atuais_.at(indice.row());
    }
    return {};
}

QHash<int, QByteArray> ModeloIds::roleNames() const {
    return {{PapelId, "itemId"}};
}

} // namespace zuna

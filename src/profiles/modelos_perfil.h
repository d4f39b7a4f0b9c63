// List models through which screens show the profiles, the watch-later list
// and id lists (favourites, channel history). Each follows its store and is
// rebuilt whole when the store notifies.
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace zuna {

class ArmazemPorPerfil;
class ListaPerfis;
class ListaEspera;
struct ItemListaEspera;
struct Perfil;

class ModeloPerfis : public QAbstractListModel {
    Q_OBJECT
public:
    enum Papel { PapelId = Qt::UserRole + 1, PapelNome, PapelTipo, PapelAvatar, PapelIdadeMax, PapelAtual };
    explicit ModeloPerfis(ListaPerfis *lista, QObject *parent = nullptr);
    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void recarregar();
    QPointer<ListaPerfis> lista_;
    QList<Perfil> perfis_;
    QString atual_;
};

class ModeloListaEspera : public QAbstractListModel {
    Q_OBJECT
public:
    enum Papel { PapelChave = Qt::UserRole + 1, PapelTmdbId, PapelTipo, PapelTitulo, PapelAno, PapelPoster };
    explicit ModeloListaEspera(ListaEspera *lista, QObject *parent = nullptr);
    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void recarregar();
    QPointer<ListaEspera> lista_;
    QList<ItemListaEspera> itens_;
};

// Over a per-profile store of ids (favourites, channel history), newest first.
class ModeloIds : public QAbstractListModel {
    Q_OBJECT
public:
    enum Papel { PapelId = Qt::UserRole + 1 };
    ModeloIds(ArmazemPorPerfil *origem, std::function<QStringList()> ids, QObject *parent = nullptr);
    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void recarregar();
    std::function<QStringList()> ids_;
    QStringList atuais_;
};

} // namespace zuna

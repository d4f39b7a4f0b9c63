// List models through which screens read the catalogue's titles, channels and
// episodes. Each wraps one immutable list and resets only when handed a
// different list object, so rebuilding from an unchanged query costs nothing.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"

#include <QAbstractListModel>

namespace zuna {

class ModeloTitulos : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ contagem NOTIFY contagemMudou)
public:
    enum Papel {
        IdRole = Qt::UserRole + 1,
        TituloRole,
        TipoRole,
        AnoRole,
        GenerosRole,
        RatingRole,
        DuracaoRole,
        PosterRole,
        BackdropRole,
        SinopseRole,
        CategoriaRole,
        FontesRole,
    };
    Q_ENUM(Papel)

    using QAbstractListModel::QAbstractListModel;

    // True when the list object changed (the model was reset).
    bool definirLista(ListaTitulos lista);
    // The list object stays but titles in it were replaced: every row's data changed.
    void avisarTitulosMudados();
    const ListaTitulos &lista() const { return lista_; }
    int contagem() const { return rowCount(); }
    TituloPtr tituloEm(int linha) const;

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void contagemMudou();

private:
    ListaTitulos lista_;
};

class ModeloCanais : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ contagem NOTIFY contagemMudou)
public:
    enum Papel {
        IdRole = Qt::UserRole + 1,
        NomeRole,
        CategoriaRole,
        AgoraRole,
        SeguinteRole,
        ProgressoRole,
        LogoRole,
    };
    Q_ENUM(Papel)

    using QAbstractListModel::QAbstractListModel;

    bool definirLista(ListaCanais lista);
    const ListaCanais &lista() const { return lista_; }
    int contagem() const { return rowCount(); }

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void contagemMudou();

private:
    ListaCanais lista_;
};

// The episodes of one series, season by season.
class ModeloEpisodios : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ contagem NOTIFY contagemMudou)
public:
    enum Papel {
        ChaveRole = Qt::UserRole + 1,
        TemporadaRole,
        NumeroRole,
        TituloRole,
        SinopseRole,
        ImagemRole,
        DuracaoMinutosRole,
    };
    Q_ENUM(Papel)

    using QAbstractListModel::QAbstractListModel;

    void definirTemporadas(const TemporadasSerie &temporadas);
    int contagem() const { return rowCount(); }

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void contagemMudou();

private:
    QList<Episodio> episodios_;
};

} // namespace zuna

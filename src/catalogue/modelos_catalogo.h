// List models through which screens read the catalogue's titles, channels and
// episodes. Each wraps one immutable list and resets only when handed a
// different list object, so rebuilding from an unchanged query costs nothing.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"

#include <QAbstractListModel>
#include <utility>

namespace zuna {

// What the catalogue's list models share: the row count screens read
// (`count`), told only when a reset moves it.
class ModeloListaCatalogo : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ contagem NOTIFY contagemMudou)
public:
    using QAbstractListModel::QAbstractListModel;

    int contagem() const { return rowCount(); }

Q_SIGNALS:
    void contagemMudou();

protected:
    // Resets the rows to what `trocar` leaves, then tells the count if it moved.
    template <class Trocar>
    void reporContando(Trocar trocar) {
        const int antes = rowCount();
        beginResetModel();
        trocar();
        endResetModel();
        if (rowCount() != antes) {
            Q_EMIT contagemMudou();
        }
    }
    // `lista` becomes `nova`; the same list object again changes nothing.
    // True when it changed.
    template <class Lista>
    bool reporLista(Lista &lista, Lista nova) {
        if (nova == lista) {
            return false;
        }
        reporContando([&] { lista = std::move(nova); });
        return true;
    }
    // The rows of a shared immutable list, none while there is no list.
    template <class Lista>
    static int linhasDe(const QModelIndex &pai, const Lista &lista) {
        return pai.isValid() || !lista ? 0 : static_cast<int>(lista->size());
    }
};

class ModeloTitulos : public ModeloListaCatalogo {
    Q_OBJECT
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

    using ModeloListaCatalogo::ModeloListaCatalogo;

    // True when the list object changed (the model was reset).
    bool definirLista(ListaTitulos lista);
    // The list object stays but titles in it were replaced: every row's data changed.
    void avisarTitulosMudados();
    const ListaTitulos &lista() const { return lista_; }
    TituloPtr tituloEm(int linha) const;

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    ListaTitulos lista_;
};

class ModeloCanais : public ModeloListaCatalogo {
    Q_OBJECT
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

    using ModeloListaCatalogo::ModeloListaCatalogo;

    bool definirLista(ListaCanais lista);
    const ListaCanais &lista() const { return lista_; }

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    ListaCanais lista_;
};

// The episodes of one series, season by season.
class ModeloEpisodios : public ModeloListaCatalogo {
    Q_OBJECT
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

    using ModeloListaCatalogo::ModeloListaCatalogo;

    void definirTemporadas(const TemporadasSerie &temporadas);

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Episodio> episodios_;
};

} // namespace zuna

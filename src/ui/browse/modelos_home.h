// The list models the home page draws: the titles of one row (or of the
// carousel), and the rows themselves. On the home, changes are told row by
// row, never by a reset: a title that stays keeps its card and a section that
// stays keeps its row model object, so the cards on screen are not made again.
#pragma once

#include "catalogue/seccoes_home.h"
#include "ui/browse/estado_cartao_titulo.h"
#include "ui/kit/modelo_contado.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

namespace zuna {

class Q_DECL_EXPORT ModeloTitulosLinha : public ModeloContado {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home page")
public:
    enum Papel {
        IdTitulo = Qt::UserRole + 1,
        Nome,
        Poster,
        Backdrop,
        Ano,
        Tipo,
        Classificacao,
        Sinopse,
        Registo,
        IdColecao,
        Motivo,
    };

    using ModeloContado::ModeloContado;

    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows' titles, in order (a copy).
    std::vector<TituloPtr> titulos() const;
    // The title in row `linha`; none outside the list.
    TituloPtr tituloEm(int linha) const;
    // Same ids in the same order: only the rows whose object or reason changed
    // are told. Other ids: a reset, or, row by row (`definirLinhaALinha`, the
    // home's rows and carousel), titles that left are removed, titles that stay
    // moved to their new place and new ones inserted, so the card of a title
    // that stays keeps its delegate. Grids keep the reset: a new order there
    // would move most of their rows.
    void definirLinhaALinha(bool linhaALinha) { linhaALinha_ = linhaALinha; }
    void definir(std::vector<TituloPtr> titulos, std::vector<QString> motivos = {});
    Q_INVOKABLE QString idEm(int linha) const;

Q_SIGNALS:
    // Once at the end of a `definir` that changed anything.
    void listaMudou();

private:
    friend struct LinhaALinha;
    struct Linha {
        TituloPtr titulo;
        QString motivo;
    };
    std::vector<Linha> linhas_;
    bool linhaALinha_ = false;
};

class Q_DECL_EXPORT ModeloLinhasHome : public ModeloContado {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home page")
public:
    enum Papel { Seccao = Qt::UserRole + 1, ChaveTitulo, Titulos, ComRemover };

    using ModeloContado::ModeloContado;

    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;

    void definir(const std::vector<LinhaHome> &linhas);
    QStringList seccoes() const;
    ModeloTitulosLinha *modeloDe(const QString &seccao) const;

private:
    friend struct LinhaALinha;
    struct Linha {
        QString seccao;
        ModeloTitulosLinha *modelo = nullptr;
    };
    std::vector<Linha> linhas_;
};

} // namespace zuna

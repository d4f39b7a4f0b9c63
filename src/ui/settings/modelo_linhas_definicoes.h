// The list model behind the repeated rows of a settings page (sources,
// categories, home sections). Rows are maps keyed by a text: a new list is
// merged into the current one row by row (removed, moved, inserted, changed),
// so a row that only changes or moves keeps its delegate, and with it the focus
// and any state the delegate holds.
#pragma once

#include "ui/kit/modelo_contado.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace zuna {

class Q_DECL_EXPORT ModeloLinhasDefinicoes : public ModeloContado {
    Q_OBJECT
public:
    // `papeis`: the map keys each row offers as roles; `chave` the one that identifies a row.
    ModeloLinhasDefinicoes(QStringList papeis, QString chave, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<QVariantMap> &linhas() const { return linhas_; }
    // The row's map; empty outside the list.
    Q_INVOKABLE QVariantMap linha(int i) const { return i >= 0 && i < linhas_.size() ? linhas_[i] : QVariantMap(); }

    // Makes the list equal `novas` (keys must be unique).
    void definir(const QList<QVariantMap> &novas);

private:
    friend struct LinhaALinha;
    QString chaveDe(const QVariantMap &linha) const { return linha.value(chave_).toString(); }

    QStringList papeis_;
    QString chave_;
    QList<QVariantMap> linhas_;
};

} // namespace zuna

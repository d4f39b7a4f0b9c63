// The base of the screens' list models: the row count QML reads
// (`contagem`), told whenever it moves.
#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <utility>
#include <vector>

namespace zuna {

class Q_DECL_EXPORT ModeloContado : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int contagem READ contagem NOTIFY contagemMudou)
public:
    using QAbstractListModel::QAbstractListModel;

    int contagem() const { return rowCount(); }

Q_SIGNALS:
    void contagemMudou();

protected:
    // Runs `mudar`, which changes the rows and tells the views how, then tells
    // the count if it moved.
    template <class Mudar>
    void contarDepois(Mudar mudar) {
        const int antes = contagem();
        mudar();
        if (contagem() != antes) {
            Q_EMIT contagemMudou();
        }
    }
    // `linhas` becomes `novas` by a reset; the same rows again change nothing.
    template <class Linhas>
    void repor(Linhas &linhas, Linhas novas) {
        if (novas == linhas) {
            return;
        }
        contarDepois([&] {
            beginResetModel();
            linhas = std::move(novas);
            endResetModel();
        });
    }
    // `linhas` becomes `novas`, a list rebuilt whole. While the rows stay the
    // same ones in the same order (by `mesmaLinha`), only those whose contents
    // changed are told, so the delegates and the focus stay put; else a reset.
    template <class Linhas, class MesmaLinha>
    void trocarLinhas(Linhas &linhas, Linhas novas, MesmaLinha mesmaLinha) {
        if (novas.size() != linhas.size() ||
            !std::equal(novas.begin(), novas.end(), linhas.begin(), mesmaLinha)) {
            repor(linhas, std::move(novas));
            return;
        }
        int linha = 0;
        auto nova = novas.begin();
        for (auto atual = linhas.begin(); atual != linhas.end(); ++atual, ++nova, ++linha) {
            if (!(*nova == *atual)) {
                *atual = std::move(*nova);
                const QModelIndex i = index(linha);
                Q_EMIT dataChanged(i, i);
            }
        }
    }
};

// A screen list of `Item` rows handed in whole by `definir` (see
// `trocarLinhas`); `Item::mesmaLinha` tells a row that stays the same one.
template <class Item>
class ModeloDeItens : public ModeloContado {
public:
    using ModeloContado::ModeloContado;
    int rowCount(const QModelIndex &pai = {}) const override {
        return pai.isValid() ? 0 : static_cast<int>(itens_.size());
    }
    const std::vector<Item> &itens() const { return itens_; }
    void definir(std::vector<Item> itens) {
        trocarLinhas(itens_, std::move(itens), [](const Item &a, const Item &b) { return a.mesmaLinha(b); });
    }

protected:
    // The item of one of this list's rows; none for any other index.
    const Item *itemEm(const QModelIndex &indice) const {
        if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
            return nullptr;
        }
        return &itens_[static_cast<size_t>(indice.row())];
    }

private:
    std::vector<Item> itens_;
};

} // namespace zuna

// The base of the screens' list models: the row count QML reads
// (`contagem`), told whenever it moves.
#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <utility>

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
};

} // namespace zuna

#include "ui/settings/modelo_linhas_definicoes.h"

#include <QSet>

namespace zuna {

ModeloLinhasDefinicoes::ModeloLinhasDefinicoes(QStringList papeis, QString chave, QObject *parent)
    : QAbstractListModel(parent), papeis_(std::move(papeis)), chave_(std::move(chave)) {}

int ModeloLinhasDefinicoes::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(linhas_.size());
}

QVariant ModeloLinhasDefinicoes::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const int papel = role - Qt::UserRole;
    if (role == Qt::DisplayRole) {
        return linhas_[index.row()].value(chave_);
    }
    if (papel < 0 || papel >= papeis_.size()) {
        return {};
    }
    return linhas_[index.row()].value(papeis_[papel]);
}

QHash<int, QByteArray> ModeloLinhasDefinicoes::roleNames() const {
    QHash<int, QByteArray> nomes;
    for (int i = 0; i < papeis_.size(); ++i) {
        nomes.insert(Qt::UserRole + i, papeis_[i].toUtf8());
    }
    return nomes;
}

void ModeloLinhasDefinicoes::definir(const QList<QVariantMap> &novas) {
    const int antes = int(linhas_.size());
    QSet<QString> chavesNovas;
    for (const QVariantMap &l : novas) {
        chavesNovas.insert(chaveDe(l));
    }
    // Rows that leave, from the end so the indexes ahead stay valid.
    for (int i = int(linhas_.size()) - 1; i >= 0; --i) {
        if (!chavesNovas.contains(chaveDe(linhas_[i]))) {
            beginRemoveRows({}, i, i);
            linhas_.removeAt(i);
            endRemoveRows();
        }
    }
    // Then each place in turn: the row already there, one moved up from further
    // down, or a new one.
    for (int j = 0; j < novas.size(); ++j) {
        const QString chave = chaveDe(novas[j]);
        if (j >= linhas_.size() || chaveDe(linhas_[j]) != chave) {
            int k = -1;
            for (int i = j + 1; i < linhas_.size(); ++i) {
                if (chaveDe(linhas_[i]) == chave) {
                    k = i;
                    break;
                }
            }
            if (k >= 0) {
                beginMoveRows({}, k, k, {}, j);
                linhas_.move(k, j);
                endMoveRows();
            } else {
                beginInsertRows({}, j, j);
                linhas_.insert(j, novas[j]);
                endInsertRows();
                continue;
            }
        }
        if (linhas_[j] != novas[j]) {
            linhas_[j] = novas[j];
            Q_EMIT dataChanged(index(j), index(j));
        }
    }
    if (antes != linhas_.size()) {
        Q_EMIT contagemMudou();
    }
}

} // namespace zuna

/*
 * Serves keyed row maps to QML and updates them by merging instead of resetting. Roles are
 * numbered from Qt::UserRole in the order of papeis_, and data() reverses that by subtraction, so
 * it must stay in step with roleNames(). definir() hands LinhaALinha the key, copy and update
 * functions for the merge.
 */
#include "ui/settings/modelo_linhas_definicoes.h"

#include "ui/kit/linha_a_linha.h"

namespace zuna {

ModeloLinhasDefinicoes::ModeloLinhasDefinicoes(QStringList papeis, QString chave, QObject *parent)
    : ModeloContado(parent), papeis_(std::move(papeis)), chave_(std::move(chave)) {}

int ModeloLinhasDefinicoes::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(linhas_.size());
}

QVariant ModeloLinhasDefinicoes::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const int papel = role - Qt::UserRole;
    // DisplayRole lies below Qt::UserRole, so the range check would reject it; it answers with the
    // row's key.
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
    contarDepois([&] {
        LinhaALinha::aplicar(
            *this, linhas_, novas, [this](const QVariantMap &l) { return chaveDe(l); },
            [](const QVariantMap &l) { return l; },
            [this](QVariantMap &l, const QVariantMap &nova, int i) {
                if (l != nova) {
                    l = nova;
                    // Without a role list, views read the row's roles again.
                    Q_EMIT dataChanged(index(i), index(i));
                }
            });
    });
}

} // namespace zuna

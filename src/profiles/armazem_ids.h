// A per-profile store of ids, newest first (the favourites, the channel
// history): the list, a list model over it for the screens, and a revision
// that moves at every notification.
#pragma once

#include "profiles/armazem_por_perfil.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace zuna {

class ArmazemIds : public ArmazemPorPerfil {
    Q_OBJECT
    Q_PROPERTY(QStringList ids READ ids NOTIFY mudou)
    Q_PROPERTY(QAbstractItemModel *modelo READ modelo CONSTANT)

public:
    ArmazemIds(ArmazemPreferencias &armazem, Configuracao configuracao, const Relogio &relogio,
               QObject *parent);

    QStringList ids() const { return ids_; }
    // The ids, newest first, as a list model for the screens.
    QAbstractItemModel *modelo() const { return modelo_; }
    // Counts every notification, so a screen can tell a changed list from an unchanged one.
    int revisao() const { return revisao_; }

    QString paraJsonTexto() const override;

protected:
    void esvaziar() override { ids_.clear(); }
    void lerDados(const QString &texto) override;

    QStringList ids_;

private:
    QAbstractItemModel *modelo_ = nullptr;
    int revisao_ = 0;
};

} // namespace zuna

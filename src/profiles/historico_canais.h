// The last channels a profile watched, newest first, at most 20.
#pragma once

#include "profiles/armazem_por_perfil.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace zuna {

class HistoricoCanais : public ArmazemPorPerfil {
    Q_OBJECT
    Q_PROPERTY(QStringList ids READ ids NOTIFY mudou)
    Q_PROPERTY(QAbstractItemModel *modelo READ modelo CONSTANT)

public:
    static constexpr int limite = 20;
    static inline const QString nome = QStringLiteral("canais_historico");

    HistoricoCanais(ArmazemPreferencias &armazem, const Relogio &relogio, QObject *parent = nullptr);

    QStringList ids() const { return ids_; }
    // The ids, newest first, as a list model for the screens.
    QAbstractItemModel *modelo() const { return modelo_; }
    // Moves (or puts) the channel at the front; the oldest beyond 20 go.
    Q_INVOKABLE void registar(const QString &canal);

    // Counts every notification, so a screen can tell a changed list from an unchanged one.
    int revisao() const { return revisao_; }

    QString paraJsonTexto() const override;

protected:
    void esvaziar() override { ids_.clear(); }
    void lerDados(const QString &texto) override;

private:
    QStringList ids_;
    QAbstractItemModel *modelo_ = nullptr;
    int revisao_ = 0;
};

} // namespace zuna

// A profile's watch-later list: films and series by TMDB id, keyed "filme#603".
#pragma once

#include "profiles/armazem_por_perfil.h"
#include "net/json_armazem.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QList>

namespace zuna {

enum class TipoEspera { filme, serie };

QString nomeTipoEspera(TipoEspera tipo);
// "TipoEspera.filme"
QString textoTipoEspera(TipoEspera tipo);

struct ItemListaEspera {
    qint64 tmdbId = 0;
    TipoEspera tipo = TipoEspera::filme;
    QString titulo;
    std::optional<int> ano;
    std::optional<QString> poster;
    QDateTime adicionadoEm;

    QString chave() const;
    // `agora` stands in for a missing or unreadable added time. Throws
    // ErroLeituraValor for an entry that cannot be read.
    static ItemListaEspera deJson(const Json &json, const QDateTime &agora);
    Json paraJson() const;

    bool operator==(const ItemListaEspera &) const = default;
};

class ListaEspera : public ArmazemPorPerfil {
    Q_OBJECT
    Q_PROPERTY(int contagem READ contagem NOTIFY mudou)
    Q_PROPERTY(QAbstractItemModel *modelo READ modelo CONSTANT)

public:
    static inline const QString nome = QStringLiteral("listaEspera");

    ListaEspera(ArmazemPreferencias &armazem, const Relogio &relogio, QObject *parent = nullptr);

    int contagem() const { return static_cast<int>(itens_.size()); }
    // The entries, latest added first, as a list model for the screens.
    QAbstractItemModel *modelo() const { return modelo_; }
    Q_INVOKABLE bool contem(qint64 tmdbId, int tipo) const;
    // An entry whose key is already there stays as it was, with no notification.
    void adicionar(const ItemListaEspera &item);
    void remover(qint64 tmdbId, TipoEspera tipo);
    // Latest added first; equal times keep their insertion order.
    QList<ItemListaEspera> itensOrdenados() const;
    // In insertion order, as stored.
    QList<ItemListaEspera> itens() const { return itens_; }

    QString paraJsonTexto() const override;

protected:
    void esvaziar() override { itens_.clear(); }
    void lerDados(const QString &texto) override;

private:
    qsizetype indice(const QString &chave) const;

    QList<ItemListaEspera> itens_;
    QAbstractItemModel *modelo_ = nullptr;
};

} // namespace zuna

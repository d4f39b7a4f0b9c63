// The live TV screen's state: the groups of the visible channels (history,
// favourites, all, then the categories, or the sources with their categories
// when two or more are visible), each channel's number, the channels of the
// chosen group, playing a channel and toggling a channel favourite.
#pragma once

#include "catalogue/canal.h"
#include "ui/kit/modelo_com_escopo.h"
#include "ui/kit/modelo_contado.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <vector>

namespace zuna {

class ControladorCatalogo;
class Definicoes;
class GestorPlayer;
class HistoricoCanais;
class ListaFavoritos;
class MensagensQml;
class Roteador;

// A "catfonte:<source>:<category>" group read back; the category may hold ':'.
struct GrupoCatFonte {
    QString fonte;
    QString categoria;
    bool operator==(const GrupoCatFonte &) const = default;
};
Q_DECL_EXPORT std::optional<GrupoCatFonte> lerGrupoCatFonte(const QString &id);
Q_DECL_EXPORT QString idGrupoCatFonte(const QString &fonte, const QString &categoria);
// 9 per decimal digit of the count, plus 12.
Q_DECL_EXPORT int larguraColunaNumero(qsizetype contagem);

// One row of the group list; the same id is the same row (only a changed row
// is told, the rest stay put).
struct ItemGrupoCanais {
    QString id;
    QString rotulo;
    bool selecionado = false;
    bool indentado = false;
    QString icone;
    bool operator==(const ItemGrupoCanais &) const = default;
    bool mesmaLinha(const ItemGrupoCanais &outro) const { return id == outro.id; }
};

class Q_DECL_EXPORT ModeloGruposCanais : public ModeloDeItens<ItemGrupoCanais> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the live TV screen")
public:
    enum Papel { Identificador = Qt::UserRole + 1, Rotulo, Selecionado, Indentado, Icone };
    using Item = ItemGrupoCanais;

    using ModeloDeItens::ModeloDeItens;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;
};

// One row of the chosen group's channels; the same channel is the same row.
struct ItemCanalGrupo {
    CanalPtr canal;
    int numero = 0;
    bool favorito = false;
    bool operator==(const ItemCanalGrupo &) const = default;
    bool mesmaLinha(const ItemCanalGrupo &outro) const {
        return canal == outro.canal || (canal && outro.canal && canal->id == outro.canal->id);
    }
};

class Q_DECL_EXPORT ModeloCanaisGrupo : public ModeloDeItens<ItemCanalGrupo> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the live TV screen")
public:
    enum Papel { IdCanal = Qt::UserRole + 1, Nome, Numero, Programa, Favorito, Logo };
    using Item = ItemCanalGrupo;

    using ModeloDeItens::ModeloDeItens;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;
};

class Q_DECL_EXPORT EstadoEcraCanais : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    Q_PROPERTY(QAbstractItemModel *grupos READ grupos CONSTANT)
    Q_PROPERTY(QAbstractItemModel *canais READ canais CONSTANT)
    Q_PROPERTY(QString grupoSelecionado READ grupoSelecionado NOTIFY grupoMudou)
    Q_PROPERTY(int indiceGrupoSelecionado READ indiceGrupoSelecionado NOTIFY grupoMudou)
    Q_PROPERTY(QStringList rotulosGrupos READ rotulosGrupos NOTIFY gruposMudaram)
    Q_PROPERTY(int larguraNumero READ larguraNumero NOTIFY gruposMudaram)
    Q_PROPERTY(bool temGuia READ temGuia NOTIFY gruposMudaram)
    Q_PROPERTY(int totalCanais READ totalCanais NOTIFY gruposMudaram)
    Q_PROPERTY(int totalCategorias READ totalCategorias NOTIFY gruposMudaram)

public:
    static inline const QString grupoHistorico = QStringLiteral("__historico__");

    static inline const QString grupoFavoritos = QStringLiteral("__favoritos__");
    static inline const QString grupoTodos = QStringLiteral("Todos");

    explicit EstadoEcraCanais(QObject *pai = nullptr);
    ~EstadoEcraCanais() override;

    ControladorCatalogo *catalogo() const;
    Definicoes *definicoes() const;
    ListaFavoritos *favoritos() const;
    HistoricoCanais *historico() const;
    GestorPlayer *gestorPlayer() const;
    Roteador *roteador() const;

    QAbstractItemModel *grupos() const;
    QAbstractItemModel *canais() const;
    ModeloGruposCanais *modeloGrupos() const { return grupos_; }
    ModeloCanaisGrupo *modeloCanais() const { return canais_; }

    const QString &grupoSelecionado() const { return selecionado_; }
    int indiceGrupoSelecionado() const { return static_cast<int>(idsGrupos_.indexOf(selecionado_)); }
    const QStringList &idsGrupos() const { return idsGrupos_; }
    QStringList rotulosGrupos() const;
    int larguraNumero() const { return larguraColunaNumero(totalCanais()); }
    bool temGuia() const;
    int totalCanais() const;
    int totalCategorias() const { return totalCategorias_; }
    QSet<QString> fontesExpandidas() const { return expandidas_ ? *expandidas_ : QSet<QString>(); }

    // The channel's number: its position in the visible list, else in the group.
    int numeroDoCanal(const QString &id, int posicaoNoGrupo) const;
    Q_INVOKABLE QString rotuloDoGrupo(const QString &id) const;
    // How many times the group list and the group's channels were computed (tests).
    int calculosGrupos() const { return calculosGrupos_; }
    int calculosCanais() const { return calculosCanais_; }

    // Rebuilds from the stores now (they notified).
    Q_INVOKABLE void reconstruir();
    // True when the channel list should take the focus (a group that is not a source).
    Q_INVOKABLE bool escolherGrupo(const QString &id);
    Q_INVOKABLE bool escolherGrupoEm(int indice);
    Q_INVOKABLE void tocarCanal(int indice);
    Q_INVOKABLE void alternarFavorito(int indice);

Q_SIGNALS:
    void dependenciasMudaram();
    void grupoMudou();
    void gruposMudaram();

private:
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;

    struct ChaveGrupos {
        ListaCanais canais;
        bool temFavoritos = false;
        bool temHistorico = false;
        bool variasFontes = false;
        const QSet<QString> *expandidas = nullptr;
        bool operator==(const ChaveGrupos &) const = default;
    };
    // The favourites and the history are part of the key: their groups follow
    // the stores at once (a channel taken out of the favourites leaves the list).
    struct ChaveCanais {
        ListaCanais canais;
        QString grupo;
        int revisaoFavoritos = -1;
        int revisaoHistorico = -1;
        bool operator==(const ChaveCanais &) const = default;
    };

    void construirGrupos(const ListaCanais &visiveis, const QList<std::pair<QString, QString>> &fontes);
    std::vector<CanalPtr> canaisDoGrupo(const ListaCanais &visiveis);
    QString texto(const QString &chave, const QVariantList &args = {}) const;

    QPointer<ControladorCatalogo> catalogo_;
    QPointer<Definicoes> definicoes_;
    QPointer<ListaFavoritos> favoritos_;
    QPointer<HistoricoCanais> historico_;
    QPointer<GestorPlayer> gestorPlayer_;
    QPointer<Roteador> roteador_;

    QString selecionado_ = grupoTodos;
    // The selection the group rows show (the channels follow it through their key).
    QString selecionadoMostrado_;
    std::shared_ptr<const QSet<QString>> expandidas_;
    QList<std::pair<QString, QString>> fontesVisiveis_;

    std::optional<ChaveGrupos> chaveGrupos_;
    QStringList idsGrupos_;
    QHash<QString, int> numeros_;
    int totalCategorias_ = 0;
    ListaCanais visiveis_;

    std::optional<ChaveCanais> chaveCanais_;

    ModeloGruposCanais *grupos_;
    ModeloCanaisGrupo *canais_;
    int calculosGrupos_ = 0;
    int calculosCanais_ = 0;
};

} // namespace zuna

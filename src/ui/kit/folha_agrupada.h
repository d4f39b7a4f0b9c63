// The grouped picker: a side panel of entries sorted into groups, with a
// group column on the left and a guide column on the right that the arrow keys
// open and close, closing with the value of the entry chosen. Only
// `mostrarFolhaAgrupada` opens it (through the modal layer, like the option
// sheet); this state makes every decision, the QML sheet draws it.
#pragma once

#include "catalogue/temporadas.h"
#include "core/aparelho.h"
#include "sources/guide/xmltv.h"

#include <QPointer>

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace zuna {

class AppLocalizations;
class ControladorCatalogo;

// One entry; from QML a map {titulo, agora, aSeguir, numero, emReproducao, miniatura, progresso, visto, favorito, selecionado}.
struct Q_DECL_EXPORT ItemFolha {
    QVariant valor;
    QString titulo;
    std::optional<QString> agora;
    std::optional<QString> aSeguir;
    QString numero;
    bool emReproducao = false;
    std::optional<QString> miniatura;
    double progresso = 0;
    bool visto = false;
    bool favorito = false;
    // The catalogue title the entry belongs to (a series for its episodes):
    // shown, it is refined ahead of the others.
    std::optional<QString> idTitulo;
};

// The entries of a long group, made only when the group is first shown: how
// many there are, how to make them, and whether one of them has a value
// (without making any). A channel list of tens of thousands opens on one
// category; the others are made when they are chosen.
struct ItensAdiados {
    qsizetype contagem = 0;
    std::function<QList<ItemFolha>()> construir;
    std::function<bool(const QVariant &valor)> contem;
};

struct Q_DECL_EXPORT GrupoFolha {
    QString titulo;
    QList<ItemFolha> itens;
    // A collapsible heading (a source) with no entries; the groups after it,
    // up to the next heading, are its sub-groups.
    bool cabecalho = false;
    bool subgrupo = false;
    // Set: `itens` stays empty until the sheet makes them from here.
    std::shared_ptr<const ItensAdiados> adiados;

    qsizetype contagem() const { return adiados ? adiados->contagem : itens.size(); }
    bool contem(const QVariant &valor) const;
    // The entries, made now when they were left for later.
    QList<ItemFolha> todosItens() const;
};

// An entry's programmes, in time order.
using GuiaDoItem = std::function<QList<ProgramaGuia>(const QVariant &valor)>;

struct OpcoesFolhaAgrupada {
    bool ladoEsquerdo = true;
    std::optional<QString> rotuloGrupos;
    bool comGuia = true;
    GuiaDoItem guiaDoItem;
    // Asked to refine first the titles of the entries on show.
    QPointer<ControladorCatalogo> catalogo;
    // The device class the sheet lays out for (none: this device's).
    std::optional<ClasseAparelho> classe;
};

// The episode sheet of a series (the title page's episode picker and the
// player's episode list): one group per season, titled "T" and its number, one
// thumbnail row per episode with its watch progress or watched mark. `emReproducao`
// names the episode playing (none outside the player).
Q_DECL_EXPORT QList<GrupoFolha> gruposEpisodios(const TemporadasSerie &temporadas,
                                                const ProgressoEpisodios &progresso,
                                                const std::optional<QString> &emReproducao, const QString &idSerie);
// Its options: on the right edge, no guide, the groups named as seasons.
Q_DECL_EXPORT OpcoesFolhaAgrupada opcoesEpisodios(const QString &rotuloTemporadas, ControladorCatalogo *catalogo);
// Opens the episode sheet of `grupos` (from gruposEpisodios) on `inicial`, the
// series' name as its subtitle: the chosen episode key, none when dismissed.
// `classe` lays the sheet out for that device class instead of this device's.
Q_DECL_EXPORT QCoro::Task<std::optional<QVariant>>
mostrarFolhaEpisodios(QList<GrupoFolha> grupos, QVariant inicial, QString nomeSerie, const AppLocalizations &textos,
                      ControladorCatalogo *catalogo, std::optional<ClasseAparelho> classe = std::nullopt);

// Width of the number column: the digits of the entry count over all groups, 9 each (8 very narrow), plus 12.
// Only the groups' counts are read: entries left for later are not made.
Q_DECL_EXPORT int larguraColunaNumero(const QList<GrupoFolha> &grupos, bool muitoEstreito);
Q_DECL_EXPORT int larguraColunaNumero(qint64 totalEntradas, bool muitoEstreito);

// The current group's entries as the item list draws them, one row each; roles
// titulo, agora, aSeguir, numero, emReproducao, miniatura, comMiniatura,
// progresso, visto, favorito, selecionado. Reset when the group changes.
class Q_DECL_EXPORT ModeloItensFolha : public QAbstractListModel {
    Q_OBJECT
public:
    enum Papel {
        Titulo = Qt::UserRole + 1,
        Agora,
        ASeguir,
        Numero,
        EmReproducao,
        Miniatura,
        ComMiniatura,
        Progresso,
        Visto,
        Favorito,
        Selecionado,
    };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;

    void definir(QList<ItemFolha> itens, QVariant valorAtual);
    const QList<ItemFolha> &itens() const { return itens_; }
    // Row `i` as a map by role name (for checks and tools; the view reads the roles).
    QVariantMap linha(int i) const;

private:
    QList<ItemFolha> itens_;
    QVariant valorAtual_;
};

// The group column's rows, one per visible group; roles indice (into the
// groups), titulo, atual, cabecalho, subgrupo, expandido. A heading that opens
// or closes inserts or removes its sub-groups' rows; the other rows stay.
class Q_DECL_EXPORT ModeloGruposFolha : public QAbstractListModel {
    Q_OBJECT
public:
    enum Papel { Indice = Qt::UserRole + 1, Titulo, Atual, Cabecalho, Subgrupo, Expandido };
    struct Linha {
        int indice = 0;
        QString titulo;
        bool atual = false;
        bool cabecalho = false;
        bool subgrupo = false;
        bool expandido = false;
    };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;

    void atualizar(QList<Linha> linhas);
    const QList<Linha> &linhas() const { return linhas_; }
    QVariantMap linha(int i) const;

private:
    QList<Linha> linhas_;
};
// The day label of a programme start: 0 today, 1 tomorrow, anything else a date (−1: before today).
Q_DECL_EXPORT qint64 diasDesdeHoje(const QDateTime &inicio, const QDateTime &agora);

class Q_DECL_EXPORT EstadoFolhaAgrupada : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by mostrarFolhaAgrupada")
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(QString subtitulo READ subtitulo CONSTANT)
    Q_PROPERTY(bool variosGrupos READ variosGrupos CONSTANT)
    Q_PROPERTY(bool ladoEsquerdo READ ladoEsquerdo CONSTANT)
    Q_PROPERTY(bool comGuia READ comGuia CONSTANT)
    Q_PROPERTY(bool comMiniaturas READ comMiniaturas CONSTANT)
    Q_PROPERTY(QString rotuloGrupos READ rotuloGrupos CONSTANT)
    // The heading: the current group's title with several groups, else the sheet's.
    Q_PROPERTY(QString cabecalhoAtual READ cabecalhoAtual NOTIFY mudou)
    Q_PROPERTY(int grupoAtual READ grupoAtual NOTIFY mudou)
    Q_PROPERTY(int itemAtual READ itemAtual NOTIFY mudou)
    Q_PROPERTY(bool gruposAbertos READ gruposAbertos NOTIFY mudou)
    Q_PROPERTY(bool guiaAberta READ guiaAberta NOTIFY mudou)
    Q_PROPERTY(bool focoNoGuia READ focoNoGuia NOTIFY mudou)
    Q_PROPERTY(bool itensProntos READ itensProntos WRITE definirItensProntos NOTIFY mudou)
    Q_PROPERTY(bool gruposProntos READ gruposProntos WRITE definirGruposProntos NOTIFY mudou)
    Q_PROPERTY(bool guiaPronta READ guiaPronta WRITE definirGuiaPronta NOTIFY mudou)
    // The group column's rows (ModeloGruposFolha) and the current group's entries (ModeloItensFolha).
    Q_PROPERTY(QAbstractItemModel *modeloGrupos READ modeloGrupos CONSTANT)
    Q_PROPERTY(int contagemGruposVisiveis READ contagemGruposVisiveis NOTIFY mudou)
    Q_PROPERTY(QAbstractItemModel *modeloItens READ modeloItens CONSTANT)
    Q_PROPERTY(int contagemItens READ contagemItens NOTIFY mudou)
    Q_PROPERTY(int indiceInicialItem READ indiceInicialItem CONSTANT)
    // The current entry's programmes: {titulo, inicio, fim, agora (on now), diaNovo, rotuloDia, hora}.
    Q_PROPERTY(QVariantList programas READ programasQml NOTIFY mudou)
    Q_PROPERTY(QString tituloItemAtual READ tituloItemAtual NOTIFY mudou)
    Q_PROPERTY(QString agoraItemAtual READ agoraItemAtual NOTIFY mudou)
    Q_PROPERTY(QString aSeguirItemAtual READ aSeguirItemAtual NOTIFY mudou)
    Q_PROPERTY(bool concluido READ concluido NOTIFY terminou)
    // Phones and tablets: a long press opens the guide, choosing a group keeps
    // the group column, and they open (and close the guide) onto the group column.
    Q_PROPERTY(bool toque READ toque CONSTANT)
    // Desktop and TV with several groups: a pointer's way to the columns, two
    // buttons beside the heading (the keys have Left and Right; the hint line
    // under the heading stays text).
    Q_PROPERTY(bool botoesColunas READ botoesColunas CONSTANT)
    // Compact layouts draw slightly smaller text.
    Q_PROPERTY(bool compacto READ compacto CONSTANT)
    // The tabs of the upright sheet: {indice, titulo, selecionado}, one per group that is not a heading.
    Q_PROPERTY(QVariantList separadores READ separadores NOTIFY mudou)
    // The interface language's locale name ("pt-PT"), in which the guide's
    // times and dates are written; the sheet's view follows the language.
    Q_PROPERTY(QString localidade READ localidade WRITE definirLocalidade NOTIFY mudou)
public:
    EstadoFolhaAgrupada(QList<GrupoFolha> grupos, QVariant valorAtual, QString subtitulo, QString titulo,
                        OpcoesFolhaAgrupada opcoes, QObject *parent = nullptr);

    QString titulo() const { return titulo_; }
    QString subtitulo() const { return subtitulo_; }
    bool variosGrupos() const { return grupos_.size() >= 2; }
    bool ladoEsquerdo() const { return opcoes_.ladoEsquerdo; }
    bool comGuia() const { return opcoes_.comGuia; }
    bool comMiniaturas() const { return comMiniaturas_; }
    QString rotuloGrupos() const { return opcoes_.rotuloGrupos.value_or(QString()); }
    QString cabecalhoAtual() const;
    int grupoAtual() const { return grupoAtual_; }
    int itemAtual() const { return itemAtual_; }
    bool gruposAbertos() const { return gruposAbertos_; }
    bool guiaAberta() const { return guiaAberta_; }
    bool focoNoGuia() const { return focoNoGuia_; }
    bool itensProntos() const { return itensProntos_; }
    bool gruposProntos() const { return gruposProntos_; }
    bool guiaPronta() const { return guiaPronta_; }
    void definirItensProntos(bool v);
    void definirGruposProntos(bool v);
    void definirGuiaPronta(bool v);
    const QList<GrupoFolha> &grupos() const { return grupos_; }
    QString localidade() const { return localidade_; }
    void definirLocalidade(const QString &localidade);
    const QSet<int> &expandidos() const { return expandidos_; }
    int indiceInicialItem() const { return indiceInicialItem_; }

    // Indices into the groups of the group column's rows.
    QList<int> gruposVisiveis() const;
    ModeloGruposFolha *modeloGrupos() const { return modeloGrupos_; }
    int contagemGruposVisiveis() const { return static_cast<int>(modeloGrupos_->linhas().size()); }
    ModeloItensFolha *modeloItens() const { return modeloItens_; }
    int contagemItens() const { return static_cast<int>(itensAtuais().size()); }
    // The rows of both lists as maps by role name (for checks and tools).
    QVariantList gruposVisiveisQml() const;
    QVariantList itensQml() const;
    QList<ProgramaGuia> programasItemAtual() const;
    QVariantList programasQml() const;
    QString tituloItemAtual() const;
    QString agoraItemAtual() const;
    QString aSeguirItemAtual() const;

    // The panel's width on a screen `larguraEcra` wide.
    Q_INVOKABLE double larguraPainel(double larguraEcra, bool muitoEstreito) const;
    Q_INVOKABLE int larguraNumeros(bool muitoEstreito) const {
        return larguraColunaNumero(totalEntradas_, muitoEstreito);
    }
    // The row of the current group among the visible groups (0 when hidden).
    Q_INVOKABLE int linhaGrupoAtual() const;

    Q_INVOKABLE void abrirGrupos();
    Q_INVOKABLE void selecionarGrupo(int indice);
    Q_INVOKABLE void abrirGuia();
    // Moves the focus onto the programme on now (the last one when all ended); −1 when there are none.
    Q_INVOKABLE int focarGuia();
    Q_INVOKABLE void voltarDoGuia();
    Q_INVOKABLE void fecharGuia();
    Q_INVOKABLE void definirItemAtual(int indice);
    // The heading's buttons: each opens its column, or closes it when open
    // (the focus then goes back to the item list's saved row).
    Q_INVOKABLE void alternarGrupos();
    Q_INVOKABLE void alternarGuia();
    Q_INVOKABLE void definirGrupoComFoco(int indice) { grupoComFoco_ = indice; }
    Q_INVOKABLE int grupoComFoco() const { return grupoComFoco_; }
    // An entry was chosen; the sheet closes with its value.
    Q_INVOKABLE void escolher(int indiceItem);
    // Escape or the backdrop: closes with no value.
    Q_INVOKABLE void dispensar();

    bool concluido() const { return concluido_; }
    const std::optional<QVariant> &resultado() const { return resultado_; }
    bool toque() const { return toque_; }
    bool botoesColunas() const { return !toque_ && variosGrupos(); }
    bool compacto() const { return compacto_; }
    // Held upright on a phone or tablet: the bottom sheet with group tabs.
    Q_INVOKABLE bool emRetrato(double largura, double altura) const { return toque_ && altura > largura; }
    QVariantList separadores() const;
    // A long press on entry `indice` (touch, with a guide): it becomes current and the guide opens.
    Q_INVOKABLE void premirLongo(int indice);
    // Tests: the present time the guide is read at.
    void definirAgora(std::function<QDateTime()> agora) { agora_ = std::move(agora); }

Q_SIGNALS:
    void mudou();
    // The answer is in (for the request that opened the sheet); `terminou` follows
    // it, for the view to close. Two signals, because QML's handlers run ahead of
    // C++ connections: the view closing first would dismiss the request unanswered.
    void respondeu();
    void terminou();
    // After the next frame the group column goes to this row at once.
    void irParaGrupo(int linha);
    // After the next frame the item list goes to its first row (not at once).
    void irParaPrimeiroItem();
    // After the next frame the programme list goes to this row at once.
    void irParaPrograma(int linha);
    // After the next frame the item list takes the focus back on its saved row.
    void focarItens();

private:
    void concluir(std::optional<QVariant> resultado);
    // Makes group `g`'s entries when they were left for later.
    void garantirItens(int g);
    const QList<ItemFolha> &itensAtuais() const;
    const ItemFolha *itemAtualPtr() const;
    void atualizarModeloItens();
    void atualizarModeloGrupos();
    // The titles of the current group's entries go ahead in the catalogue's refinement.
    void priorizarTitulosMostrados() const;
    QDateTime agora() const { return agora_ ? agora_() : QDateTime::currentDateTime(); }

    QList<GrupoFolha> grupos_;
    QVariant valorAtual_;
    QString subtitulo_;
    QString titulo_;
    OpcoesFolhaAgrupada opcoes_;
    int grupoAtual_ = 0;
    int itemAtual_ = 0;
    int indiceInicialItem_ = 0;
    bool gruposAbertos_ = false;
    bool guiaAberta_ = false;
    bool focoNoGuia_ = false;
    bool itensProntos_ = false;
    bool gruposProntos_ = false;
    bool guiaPronta_ = false;
    int grupoComFoco_ = 0;
    QSet<int> expandidos_;
    QString localidade_;
    bool toque_ = false;
    bool compacto_ = false;
    // The opening's positioning is done (the touch class then opens the group column).
    bool aberturaFeita_ = false;
    bool concluido_ = false;
    std::optional<QVariant> resultado_;
    std::function<QDateTime()> agora_;
    qint64 totalEntradas_ = 0;
    bool comMiniaturas_ = false;
    ModeloItensFolha *modeloItens_ = nullptr;
    ModeloGruposFolha *modeloGrupos_ = nullptr;
};

// Opens the sheet above everything; the chosen value, or none when dismissed
// (at once, showing nothing, when there are no groups).
Q_DECL_EXPORT QCoro::Task<std::optional<QVariant>> mostrarFolhaAgrupada(QList<GrupoFolha> grupos, QVariant valorAtual,
                                                                        QString subtitulo, QString titulo,
                                                                        OpcoesFolhaAgrupada opcoes = {});

} // namespace zuna

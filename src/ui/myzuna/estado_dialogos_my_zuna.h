// The two side panels of the personal tab: following a person (the catalogue's
// people of the role, and TMDB's people as the query grows to three letters),
// and adding a title the catalogue does not carry to the watch-later list
// (a TMDB film and series search). Both debounce typing by 450 ms and drop
// replies to queries the field no longer holds.
#pragma once

#include "metadata/cliente_tmdb.h"
#include "net/info_pessoa.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/kit/modelo_contado.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

namespace zuna {

class ControladorCatalogo;
class ListaEspera;

// One row of the follow panel, from either source. A `tmdbId` marks a TMDB person who has to be
// registered before being followed; without it the row comes from the catalogue and `chave` can be
// returned as it stands.
struct CandidatoSeguir {
    QString chave;
    QString nome;
    QString imagem;
    std::optional<qint64> tmdbId;
    // Passed on when a TMDB person is registered; catalogue rows leave it unset.
    std::optional<QString> departamento;
    bool operator==(const CandidatoSeguir &) const = default;
};

// The rows of the follow panel, replaced as a whole list through `definir`. The panel owns the
// model and is the one that decides order and filtering.
class Q_DECL_EXPORT ModeloCandidatosSeguir : public ModeloContado {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the follow panel")
public:
    enum Papel { Chave = Qt::UserRole + 1, Nome, Imagem, Iniciais, DoTmdb };
    using ModeloContado::ModeloContado;
    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Refers to the live list, so copy a row before anything that may call `definir`.
    const QList<CandidatoSeguir> &itens() const { return itens_; }
    void definir(QList<CandidatoSeguir> itens);

private:
    QList<CandidatoSeguir> itens_;
};

// The follow panel's state; it resolves once, through `concluido`.
class Q_DECL_EXPORT EstadoDialogoSeguirPessoa : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the personal tab")
    Q_PROPERTY(QString consulta READ consulta WRITE definirConsulta NOTIFY mudou)
    Q_PROPERTY(bool aPesquisar READ aPesquisar NOTIFY mudou)
    Q_PROPERTY(QString chaveOcupada READ chaveOcupada NOTIFY mudou)
    Q_PROPERTY(bool modoRealizador READ modoRealizador CONSTANT)
    Q_PROPERTY(int numeroCandidatosCatalogo READ numeroCandidatosCatalogo CONSTANT)
    Q_PROPERTY(zuna::ModeloCandidatosSeguir *candidatos READ candidatos CONSTANT)
    // What shows in place of an empty list: "aPesquisar", "semResultados" or "pista".
    Q_PROPERTY(QString vazio READ vazio NOTIFY mudou)
public:
    static constexpr qint64 esperaPesquisaMs = 450;
    // Counted on the trimmed text: " an " has two letters and starts no TMDB search, while "ana"
    // does.
    static constexpr qsizetype minimoPesquisa = 3;

    EstadoDialogoSeguirPessoa(ControladorCatalogo *catalogo, QList<std::pair<QString, InfoPessoa>> candidatos,
                              QSet<QString> seguidas, bool modoRealizador, QObject *pai = nullptr);
    ~EstadoDialogoSeguirPessoa() override;

    void definirRelogio(const Relogio *relogio) { agenda_.definirRelogio(relogio); }
    AgendaPrazos &agenda() { return agenda_; }

    QString consulta() const { return consulta_; }
    void definirConsulta(const QString &texto);
    bool aPesquisar() const { return aPesquisar_; }
    // Empty while no TMDB person is being registered.
    QString chaveOcupada() const { return chaveOcupada_.value_or(QString()); }
    bool modoRealizador() const { return modoRealizador_; }
    // Can be a constant property because the catalogue list is filled in the constructor and not
    // changed afterwards; it counts the candidates before filtering.
    int numeroCandidatosCatalogo() const { return static_cast<int>(catalogo_.size()); }
    ModeloCandidatosSeguir *candidatos() const { return modelo_; }
    QString vazio() const;
    bool aberto() const { return aberto_; }
    // The TMDB people of the last applied reply, before those followed or in the catalogue are
    // left out.
    const QList<CandidatoSeguir> &resultadosTmdb() const { return resultadosTmdb_; }
    QString ultimaPesquisada() const { return ultimaPesquisada_; }
    // How many TMDB searches were started (tests).
    int pesquisasIniciadas() const { return pesquisas_; }

    Q_INVOKABLE void ativar(int indice);
    // Dismissed: resolves to none.
    Q_INVOKABLE void fechar();

Q_SIGNALS:
    // One signal serves the query, the searching flag, the busy key and the empty state, so a
    // change to one makes bindings read them all again.
    void mudou();
    // The chosen person key, or an empty text when dismissed.
    void concluido(const QString &chave);

private:
    void reconstruirLista();
    void pesquisar(const QString &consulta);
    // The single way to close, shared by a pick and a dismissal; calls after the first are
    // ignored.
    void terminar(const QString &chave);
    static QCoro::Task<> correrPesquisa(QPointer<EstadoDialogoSeguirPessoa> eu, QString consulta);
    static QCoro::Task<> registar(QPointer<EstadoDialogoSeguirPessoa> eu, CandidatoSeguir c);

    // Guarded, as the controller is not owned here and may be destroyed while the panel is open.
    QPointer<ControladorCatalogo> cat_;
    QList<CandidatoSeguir> catalogo_;
    // The keys followed when the panel opened; it is a snapshot and is not updated later.
    QSet<QString> seguidas_;
    bool modoRealizador_;
    QString consulta_;
    // Kept when the query becomes too short, which stops the same search from being sent twice.
    QString ultimaPesquisada_;
    bool aPesquisar_ = false;
    QList<CandidatoSeguir> resultadosTmdb_;
    // Set when a TMDB pick starts registering; while it holds a key, other TMDB picks are refused.
    std::optional<QString> chaveOcupada_;
    // Goes from true to false once and never back; a new search needs a new panel.
    bool aberto_ = true;
    int pesquisas_ = 0;
    AgendaPrazos agenda_;
    // A child of the panel, so it is destroyed along with it.
    ModeloCandidatosSeguir *modelo_;
};

using ResultadoEspera = std::pair<TmdbKind, ResultadoPesquisaTmdb>;

// The search results of the watch-later panel, each a title with its kind. The kind has to travel
// with the result because TMDB numbers films and series separately, so an id alone does not name a
// title.
class Q_DECL_EXPORT ModeloResultadosEspera : public ModeloContado {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the watch-later panel")
public:
    enum Papel { Titulo = Qt::UserRole + 1, Poster, Serie, Ano };
    using ModeloContado::ModeloContado;
    int rowCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QHash<int, QByteArray> roleNames() const override;
    const QList<ResultadoEspera> &itens() const { return itens_; }
    void definir(QList<ResultadoEspera> itens);

private:
    QList<ResultadoEspera> itens_;
};

// The watch-later panel's state. It has no local candidates, so its rows come only from applied
// TMDB replies. It saves the chosen title itself and then emits `concluido` without a value.
class Q_DECL_EXPORT EstadoDialogoListaEspera : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the personal tab")
    Q_PROPERTY(QString consulta READ consulta WRITE definirConsulta NOTIFY mudou)
    Q_PROPERTY(bool aPesquisar READ aPesquisar NOTIFY mudou)
    Q_PROPERTY(zuna::ModeloResultadosEspera *resultados READ resultados CONSTANT)
    Q_PROPERTY(QString vazio READ vazio NOTIFY mudou)
public:
    static constexpr qint64 esperaPesquisaMs = 450;
    // Counted after trimming; one letter less than in the follow panel.
    static constexpr qsizetype minimoPesquisa = 2;

    EstadoDialogoListaEspera(ControladorCatalogo *catalogo, ListaEspera *lista, QObject *pai = nullptr);
    ~EstadoDialogoListaEspera() override;

    void definirRelogio(const Relogio *relogio) { agenda_.definirRelogio(relogio); }
    AgendaPrazos &agenda() { return agenda_; }

    QString consulta() const { return consulta_; }
    void definirConsulta(const QString &texto);
    bool aPesquisar() const { return aPesquisar_; }
    ModeloResultadosEspera *resultados() const { return modelo_; }
    // Returns "pista" until the query is long enough to search, then "aPesquisar" or
    // "semResultados" according to the searching flag.
    QString vazio() const;
    bool aberto() const { return aberto_; }
    int pesquisasIniciadas() const { return pesquisas_; }

    Q_INVOKABLE void ativar(int indice);
    Q_INVOKABLE void fechar();

Q_SIGNALS:
    void mudou();
    // Sent for a pick and for a dismissal alike; the receiver needs no value, since a picked title
    // has already been added.
    void concluido();

private:
    void pesquisar(const QString &consulta);
    static QCoro::Task<> correrPesquisa(QPointer<EstadoDialogoListaEspera> eu, QString consulta);

    QPointer<ControladorCatalogo> cat_;
    // Guarded; once the list is gone a pick only closes the panel.
    QPointer<ListaEspera> lista_;
    QString consulta_;
    bool aPesquisar_ = false;
    bool aberto_ = true;
    int pesquisas_ = 0;
    AgendaPrazos agenda_;
    ModeloResultadosEspera *modelo_;
};

} // namespace zuna

// The catalogue in the orders the browsing screens need (best rated, most
// popular, newest, latest released, by name) and found by id and by TMDB id,
// computed once per visible-title list and shared by everyone reading it.
#pragma once

#include "catalogue/titulo.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace zuna {

class Conclusao;

// The two maps, built beside the orders (the titles are frozen, shared records).
struct MapasCatalogo {
    QHash<QString, TituloPtr> porId;
    QHash<qint64, TituloPtr> porTmdb;
};
MapasCatalogo indexarCatalogo(const std::vector<TituloPtr> &titulos);

// Every view and both maps of a list, as the worker hands them back.
struct VistasOrdenadas {
    std::vector<TituloPtr> porClassificacao;
    std::vector<TituloPtr> porPopularidade;
    std::vector<TituloPtr> porAdicao;
    std::vector<TituloPtr> porLancamento;
    std::vector<TituloPtr> porNome;
    MapasCatalogo mapas;
};
// Sorts every view (highest first, equal keys in list order; names ascending by
// code units), one thread per view. Reads the titles only: it runs on a worker.
VistasOrdenadas ordenarVistas(const std::vector<TituloPtr> &titulos);

class VistasCatalogo;
using VistasPtr = std::shared_ptr<VistasCatalogo>;

class VistasCatalogo : public std::enable_shared_from_this<VistasCatalogo> {
public:
    // From this size on the rank orders are sorted on a worker thread.
    static constexpr qsizetype limiarTrabalhador = 2000;

    explicit VistasCatalogo(ListaTitulos lista);

    // The cached views while `lista` is the very same list object; else new
    // views, which take the cache slot.
    static VistasPtr paraLista(const ListaTitulos &lista);

    const ListaTitulos &lista() const { return lista_; }
    const std::vector<TituloPtr> &titulos() const;

    // Lookups; none when no title has the key (a later title with the same key wins).
    TituloPtr porId(const QString &id);
    TituloPtr porTmdb(qint64 tmdbId);
    // The whole maps, built on first use.
    const QHash<QString, TituloPtr> &mapaPorId();
    const QHash<qint64, TituloPtr> &mapaPorTmdb();

    const std::vector<TituloPtr> &porClassificacao();
    const std::vector<TituloPtr> &porPopularidade();
    const std::vector<TituloPtr> &porAdicao();
    const std::vector<TituloPtr> &porLancamento();
    const std::vector<TituloPtr> &porNome();

    // Completes when the four rank orders exist; the first call starts their
    // computation, later calls wait for the same one.
    QCoro::Task<> ordenacoes();
    bool ordenacoesProntas() const;
    // Every view and both maps exist: from then on the views are only read, and
    // any thread may read them.
    bool completas() const;
    // How many computations were started (one per views object at most).
    int calculosIniciados() const { return calculosIniciados_; }
    // Whether the last computation ran on a worker thread.
    bool usouTrabalhador() const { return usouTrabalhador_; }

    // The title with that TMDB id when it is of that kind.
    TituloPtr tituloPorTmdb(qint64 tmdbId, TipoTitulo tipo);

    // Every person key credited as an actor (`atores`), or as a director
    // (`realizadores`), in the titles; both are built on the first call.
    const QSet<QString> &chavesAtores();
    const QSet<QString> &chavesRealizadores();

private:
    static QCoro::Task<> calcularOrdenacoes(std::shared_ptr<VistasCatalogo> eu,
                                            std::shared_ptr<Conclusao> fim);
    void aplicar(VistasOrdenadas v);
    void completarDireto();
    void reunirCreditos();

    ListaTitulos lista_;
    std::optional<QHash<QString, TituloPtr>> porId_;
    std::optional<QHash<qint64, TituloPtr>> porTmdb_;
    std::optional<std::vector<TituloPtr>> porClassificacao_;
    std::optional<std::vector<TituloPtr>> porPopularidade_;
    std::optional<std::vector<TituloPtr>> porAdicao_;
    std::optional<std::vector<TituloPtr>> porLancamento_;
    std::optional<std::vector<TituloPtr>> porNome_;
    std::optional<QSet<QString>> chavesAtores_;
    std::optional<QSet<QString>> chavesRealizadores_;
    std::shared_ptr<Conclusao> pendente_;
    int calculosIniciados_ = 0;
    bool usouTrabalhador_ = false;
};

} // namespace zuna

// The per-source patch: given the new listing of one source (or its removal),
// only the works whose group changed, or that have no title yet, are built
// again; every other title object is carried over untouched with its TMDB
// details, and the channels are regrouped only when the live part changed.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/grupos_titulos.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/titulo.h"
#include "core/tabelas_cache.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

namespace zuna {

// Holds for a title id and a group signature when the stored TMDB resolution
// of that title still stands for that signature.
using ValidadeResolucao = std::function<bool(const QString &idTitulo, const QString &assinatura)>;

// The signature a group's TMDB resolution is stored under: its display title,
// year and the first TMDB id one of its entries carries from the panel.
QString assinaturaGrupo(const GrupoFilmes &grupo);
QString assinaturaGrupo(const GrupoSeries &grupo);

// The stored resolution was made for exactly this signature and has no failed
// attempt, or is resting after repeated failures.
bool resolucaoValida(const std::optional<LinhaResolucao> &guardada, const QString &assinatura,
                     qint64 agoraMs);

// The predicate over a map of stored resolutions.
ValidadeResolucao validadePelasResolucoes(QHash<QString, LinhaResolucao> resolucoes, qint64 agoraMs);

// The current title's details over the base title's sources when it is the
// same work (same id) and its resolution still holds; else the base title,
// which the refinement resolves again.
TituloPtr reaproveitarTitulo(const TituloPtr &base, const QString &assinatura, const TituloPtr &atual,
                             const ValidadeResolucao &valida);

// The same rule for a whole rebuild after a start from the stored catalogue:
// the stored title of the same id keeps its details when its resolution holds;
// it counts as reused only when it was stored in the client's language.
struct ReaproveitamentoSnapshot {
    QHash<QString, TituloPtr> titulos;
    ValidadeResolucao valida;
    QString idiomaSnapshot;
    QString idiomaCliente;
    QSet<QString> reaproveitados;

    TituloPtr aplicar(const TituloPtr &base, const QString &assinatura);
};

// Two film (series) groups list the same entries in the same order with the
// same content; the source id is not compared.
bool mesmoConteudo(const GrupoFilmes &a, const GrupoFilmes &b);
bool mesmoConteudo(const GrupoSeries &a, const GrupoSeries &b);

struct PatchFonte {
    QList<ListagemFontePtr> listagens;
    std::vector<TituloPtr> titulos;
    // The given list object itself when the live part did not change.
    ListaCanais canais;
    // The new listing was refused as empty; the other fields are the inputs.
    bool veioVazia = false;
};

// The patch of source `idFonte` over `titulos` and `canais`, built from
// `listagens` (the catalogue's, possibly holding the source's old listing) and
// `nova` (none: the source is removed). Runs in slices of the event loop.
QCoro::Task<PatchFonte> calcularPatchFonte(ListaCanais canais, std::vector<TituloPtr> titulos,
                                           ClientesPorFonte clientes, QString idFonte,
                                           QList<ListagemFontePtr> listagens, ListagemFontePtr nova,
                                           ValidadeResolucao valida);

// Carries into `calculados` the titles that other work replaced in `atual`
// (the list `copia` was taken from) while the patch was computed: a title the
// patch kept becomes the replacement; one it rebuilt takes the replacement's
// details over its own sources when it is still the same work.
std::vector<TituloPtr> reconciliarTitulos(const std::vector<TituloPtr> &calculados,
                                          const std::vector<TituloPtr> &copia,
                                          const std::vector<TituloPtr> &atual);

} // namespace zuna

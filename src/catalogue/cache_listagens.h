// The listing cache: every source's listing kept in the local database, so a
// later load, a source switched back on or a source whose download failed is
// served without asking the source again. One listing per source, cut into
// capped JSON parts of compact records (one- and two-letter keys, nulls left
// out); the source id is the row's, never repeated inside the items.
#pragma once

#include "net/escritor_json.h"
#include "net/json_catalogo.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/partes_json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zuna {

// Compact forms. Writers leave out absent values and write the text straight;
// readers take the source id as given and fail (`ErroFormatoCatalogo`) on a
// required key that is absent or of the wrong type, or on a time outside the
// representable range.
void paraCompacto(EscritorJson &j, const CanalListagem &canal);
void paraCompacto(EscritorJson &j, const CategoriaListagem &categoria);
void paraCompacto(EscritorJson &j, const GrupoFilmes &grupo);
void paraCompacto(EscritorJson &j, const GrupoSeries &grupo);
template <typename T> T doCompacto(const JsonCatalogo &j, const QString &idFonte);
template <> CanalListagem doCompacto<CanalListagem>(const JsonCatalogo &j, const QString &idFonte);
template <> CategoriaListagem doCompacto<CategoriaListagem>(const JsonCatalogo &j, const QString &idFonte);
template <> GrupoFilmes doCompacto<GrupoFilmes>(const JsonCatalogo &j, const QString &idFonte);
template <> GrupoSeries doCompacto<GrupoSeries>(const JsonCatalogo &j, const QString &idFonte);

// Writes the listing's parts to `saida`: "live", "liveCats", "vod", "series"
// parts in that order, or the single empty part when the listing holds nothing.
// A listing read from a panel's replies starts with a "somas" part holding no
// items: the replies' sums, its entries' sums and the entries left out.
QCoro::Task<> escreverPartesListagem(ListagemFontePtr listagem, SaidaPartes &saida);

// Stores the listing, a batch of parts at a time, the changed parts taking their
// places in one transaction at the end; never fails: a failure prints its
// diagnostic line and the previous listing of the source stays whole. Completes
// with whether the listing is stored.
QCoro::Task<bool> gravarListagemFonte(ListagemFontePtr listagem);

// The source's cached listing; null when it has none or it cannot be read (a
// diagnostic line says why). Reads from part 0 up to the first missing one.
QCoro::Task<ListagemFontePtr> lerListagemFonte(QString idFonte);

// What the "somas" part of a stored listing holds.
struct SomasListagem {
    // The sums of the panel's replies the listing was read from.
    QString respostas;
    // The sums of its entries (`ImpressaoPorPartes::somasDaFonte`).
    QString entradas;
    qsizetype entradasIgnoradas = 0;
};

// The sums stored with the source's listing; none when it has none or they
// cannot be read.
QCoro::Task<std::optional<SomasListagem>> lerSomasListagem(QString idFonte);

} // namespace zuna

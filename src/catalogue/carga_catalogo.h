// The catalogue load: its build from the sources (connect, gather, group,
// convert) in the phases the screens show, under the controller's generation
// rule, publishing its progress.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/grupos_titulos.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/titulo.h"

#include <QCoroTask>
#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>

namespace zuna {

// What the base layer of a catalogue is made of, built from the listings of a
// load's sources.
struct CatalogoBase {
    std::vector<TituloPtr> titulos;
    ListaCanais canais;
    QList<ListagemFontePtr> listagens;
    qsizetype gruposFilmes = 0;
    qsizetype gruposSeries = 0;
};

// Gathers the accepted sources' listings (fresh first, cached through
// `lerGuardada` when given), keeps existing titles on their ids, groups the
// channels and converts the film and series groups into titles (films first).
// Pauses for a turn of the event loop every few milliseconds.
QCoro::Task<CatalogoBase> construirCatalogoBase(QStringList idsFontes, QHash<QString, ListagemFontePtr> frescas,
                                                std::function<bool(const QString &)> aceitar,
                                                ClientesPorFonte clientes, std::vector<TituloPtr> titulosAtuais,
                                                LerListagemGuardada lerGuardada = {});

} // namespace zuna

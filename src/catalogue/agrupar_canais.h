// The live streams of a load's listings made into the catalogue's channels.
#pragma once

#include "catalogue/canais_ao_vivo.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/titulo.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace zuna {

// A source left out of the channels: no client, or its client could not give the
// address of one of its streams (an M3U list not read yet, a stream it no longer holds).
struct FalhaFonteCanais {
    QString idFonte;
    QString erro;
    bool operator==(const FalhaFonteCanais &) const = default;
};

struct EmissoesPreparadas {
    QList<EmissaoAoVivo> emissoes;
    QList<FalhaFonteCanais> falhas;
};

struct CanaisAgrupados {
    ListaCanais canais;
    QList<FalhaFonteCanais> falhas;
};

// On the calling thread: every stream of every listing with its category name and
// address. A source that cannot give an address is left out whole and reported;
// the others go on.
EmissoesPreparadas prepararEmissoes(const QList<ListagemFontePtr> &listagens,
                                    const ClientesPorFonte &clientes);

// Prepares the streams here, groups them on a short-lived worker thread.
QCoro::Task<CanaisAgrupados> agruparCanais(QList<ListagemFontePtr> listagens, ClientesPorFonte clientes);
// One diagnostic line per source whose channels were left out.
void relatarFalhasCanais(const QList<FalhaFonteCanais> &falhas);

} // namespace zuna

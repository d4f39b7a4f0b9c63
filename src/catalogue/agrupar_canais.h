// The live streams of a load's listings made into the catalogue's channels.
#pragma once

#include "catalogue/canais_ao_vivo.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/titulo.h"
#include "sources/xtream/cliente_fonte.h"

#include <QCoroTask>
#include <QHash>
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

struct CanaisAgrupados {
    ListaCanais canais;
    QList<FalhaFonteCanais> falhas;
};

// Each source's live addresses, taken from its client on the thread that owns
// the clients; an empty resolver stands for a source without client.
using EnderecosCanais = QHash<QString, EnderecoCanal>;
EnderecosCanais enderecosCanaisDe(const ClientesPorFonte &clientes);

// On the calling thread, any thread: every stream of every listing with its
// category name and address, grouped into channels. A source that cannot give
// an address is left out whole and reported; the others go on.
CanaisAgrupados agruparCanaisDasListagens(const QList<ListagemFontePtr> &listagens,
                                          const EnderecosCanais &enderecos);

// Takes the resolvers here and does the rest on a short-lived worker thread.
QCoro::Task<CanaisAgrupados> agruparCanais(QList<ListagemFontePtr> listagens, ClientesPorFonte clientes);
// One diagnostic line per source whose channels were left out.
void relatarFalhasCanais(const QList<FalhaFonteCanais> &falhas);

} // namespace zuna

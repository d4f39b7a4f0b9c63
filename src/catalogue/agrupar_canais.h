// The live streams of a load's listings made into the catalogue's channels.
#pragma once

#include "catalogue/canais_ao_vivo.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/titulo.h"
#include "sources/xtream/cliente_fonte.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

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
using EnderecosCanais = QHash<QString, EnderecoCanalGuardado>;
EnderecosCanais enderecosCanaisDe(const ClientesPorFonte &clientes);

// On the calling thread, any thread: every stream of every listing with its
// category name and address, grouped into channels. A source that cannot give
// an address is left out whole and reported; the others go on.
CanaisAgrupados agruparCanaisDasListagens(const QList<ListagemFontePtr> &listagens,
                                          const EnderecosCanais &enderecos);

// Takes the resolvers here and does the rest on a short-lived worker thread.
QCoro::Task<CanaisAgrupados> agruparCanais(QList<ListagemFontePtr> listagens, ClientesPorFonte clientes);
// The same, started now and handed back as the worker's future.
QFuture<CanaisAgrupados> iniciarAgrupamentoCanais(QList<ListagemFontePtr> listagens, ClientesPorFonte clientes);

// The channels of a load grouped ahead of its build: each source's live lists
// are handed over as soon as they are read, before its films and series are
// grouped, and once every expected source has handed them the grouping starts.
// The build takes it only for the very listings it would group itself.
class CanaisAntecipados {
public:
    CanaisAntecipados(QStringList ids, ClientesPorFonte clientes);
    // Only the live streams and categories of `listagem` are read; a second
    // listing of the same source, or one not expected, stops the early start.
    void receber(const ListagemFontePtr &listagem);
    // The started grouping when `listagens` are the expected sources in their
    // order, each with the very live lists it handed over; none otherwise.
    // Given once.
    std::optional<QFuture<CanaisAgrupados>> tomarPara(const QList<ListagemFontePtr> &listagens);

private:
    QStringList ids_;
    ClientesPorFonte clientes_;
    QHash<QString, ListagemFontePtr> recebidas_;
    QList<ListagemFontePtr> emOrdem_;
    std::optional<QFuture<CanaisAgrupados>> futuro_;
    bool desfeito_ = false;
};
// One diagnostic line per source whose channels were left out.
void relatarFalhasCanais(const QList<FalhaFonteCanais> &falhas);

} // namespace zuna

// One source in or out of the catalogue on screen: switched on, refreshed from
// its server, switched off, and the start-up that finds the account's lists
// changed. Each patches the one source in or out whenever the listings it needs
// are at hand, so the rest of the catalogue keeps its titles and their TMDB
// details, and falls back to a full load otherwise.
#pragma once

#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "sources/fonte.h"
#include "catalogue/listagem_fonte.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <optional>

namespace zuna {

class Definicoes;

// False when a source kept under the same id now has another server, user
// name, password or list address: its old listing and titles cannot be reused.
// Added and removed ids do not matter.
bool fontesCompativeis(const QList<Fonte> &antigas, const QList<Fonte> &novas);

// A full load over `fontes` with the controller's TMDB client; false at once
// (nothing started) without a client or without sources. A load failure is
// passed on.
QCoro::Task<bool> ligarFontes(QPointer<ControladorCatalogo> catalogo, QList<FonteComCliente> fontes,
                              QPointer<Definicoes> definicoes, OpcoesCargaCatalogo opcoes = {});

// Each id's listing as the controller knows it (held, else cached after the
// queued saves), in the ids' order; none as soon as one id has none.
QCoro::Task<std::optional<QList<ListagemFontePtr>>> listagensDasFontes(QPointer<ControladorCatalogo> catalogo,
                                                                      QStringList ids);

// The settings already show `idFonte`: its cached listing is patched in at once
// and then it is read again from its server; without a cached listing (or the
// others' listings, or a connected catalogue) it is read from its server first.
// `opcoes.ligacao` drives that read (its filter is ignored).
QCoro::Task<bool> ativarFonte(QPointer<ControladorCatalogo> catalogo, QString idFonte,
                              QPointer<Definicoes> definicoes, OpcoesCargaCatalogo opcoes = {});

// Reads `idFonte` again from its server and patches it into the catalogue; a
// hidden source only has its listing stored. False when the read failed, a
// load overtook it or the patch was refused (an empty listing for a source
// that had entries keeps the old ones).
QCoro::Task<bool> recarregarFonte(QPointer<ControladorCatalogo> catalogo, QString idFonte,
                                  QPointer<Definicoes> definicoes, OpcoesCargaCatalogo opcoes = {});

// The settings already hide `idFonte`: its works leave the catalogue (those
// another source lists too are rebuilt from that source). Its client and its
// cached listing stay. False when the listings needed are not at hand.
QCoro::Task<bool> reaplicarListagens(QPointer<ControladorCatalogo> catalogo, QString idFonte,
                                     QPointer<Definicoes> definicoes);

// The account's lists changed after a start from the stored ones and
// `fontesCompativeis` holds: once the newest load has ended, sources that left
// are patched out and new ones read and patched in, a kept source keeping its
// connected client; a full load (`ligarFontes`) when there is no TMDB client,
// no connected catalogue, no source left, or a listing to patch with is
// missing. True when patched, else the full load's result.
QCoro::Task<bool> decidirArranque(QPointer<ControladorCatalogo> catalogo, QList<FonteComCliente> novas,
                                  QPointer<Definicoes> definicoes, OpcoesCargaCatalogo opcoes = {});

} // namespace zuna

// The catalogue's TMDB data kept in the database: resolutions per account and
// title, the details replies they point to, and the trending lists. None of
// these lets a failure reach its caller: a failed read gives an empty result,
// a failed write is dropped.
#pragma once

#include "catalogue/resolucao_tmdb.h"
#include "core/relogio.h"
#include "core/tabelas_cache.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

namespace zuna {

class ClienteTmdb;
class ControladorCatalogo;

// "movie" for a film id (prefix "xm"), else "tv".
QString tipoTmdbDoId(const QString &idTitulo);

QCoro::Task<> gravarResolucoesEDetalhes(QString conta, QHash<QString, ResolucaoTmdb> resolucoes, QString idioma);
QCoro::Task<QHash<QString, LinhaResolucao>> carregarResolucoes(QString conta);
// For the given ids that have a stored resolution: the resolution with its
// stored details reply attached (when its key is stored).
QCoro::Task<QHash<QString, ResolucaoTmdb>>
carregarResolucoesComDetalhes(QHash<QString, LinhaResolucao> guardadas, QStringList ids, QString idioma);

// Both trending lists again when either stored row is 20 hours old or missing.
QCoro::Task<> atualizarTendencias(QPointer<ControladorCatalogo> catalogo, std::shared_ptr<ClienteTmdb> tmdb,
                                  const Relogio *relogio = nullptr);
// The stored lists into the catalogue (left alone when both are empty).
QCoro::Task<> carregarTendenciasGuardadas(QPointer<ControladorCatalogo> catalogo);

} // namespace zuna

// Every read and write the application performs on the cache tables: keys,
// filters, batches in one transaction, paging, size limits and the format
// stamps that readers check (a row of another stamp is never returned).
#pragma once

#include "core/base_dados.h"
#include "core/relogio.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace zuna {

namespace limitesCache {
inline constexpr int versaoDetalhes = 4;
inline constexpr int versaoSnapshot = 9;
inline constexpr int versaoHomeRapida = 9;
inline constexpr int versaoListagem = 1;
inline constexpr qsizetype caracteresPorParte = 262'144;
inline constexpr int partesHomeRapida = 24;
inline constexpr qsizetype caracteresPorLegenda = 1'048'576;
inline constexpr int legendasGuardadas = 60;
inline constexpr int chavesPorConsultaDetalhes = 900;
inline constexpr int linhasPorPaginaResolucoes = 1500;
inline constexpr int linhasPorPaginaFichas = 200;
inline constexpr qint64 idadeTrendingExpiradoMs = 72'000'000;
} // namespace limitesCache

struct LinhaResolucao {
    QString assinatura;
    qint64 tentativas = 0;
    std::optional<qint64> tmdbId;
    std::optional<qint64> ultimaTentativa;
    friend bool operator==(const LinhaResolucao &, const LinhaResolucao &) = default;
};

struct EntradaFichaAdiada {
    QString id;
    QString motivo; // a MotivoFichaAdiada name
    std::optional<QString> base;
    friend bool operator==(const EntradaFichaAdiada &, const EntradaFichaAdiada &) = default;
};

struct LinhaAmostraFichas {
    QString fonte;
    QString tipo; // "movie" or "tv"
    qint64 pedidas = 0;
    qint64 comId = 0;
    qint64 desde = 0;
    friend bool operator==(const LinhaAmostraFichas &, const LinhaAmostraFichas &) = default;
};

using ObjetoJson = nlohmann::ordered_json;

// Snapshots. The writer runs inside the caller's transaction.
void gravarPartesSnapshot(Ligacao &transacao, const QString &conta, const QString &fingerprint,
                          const QStringList &partes, qint64 guardadoEm);
// A large set of parts stored a batch at a time, so it never sits whole in
// memory. The batches go under the key's provisional twin; the last step swaps
// them in, in one transaction, so a reader never meets a half-written set and a
// failure leaves the previous set whole. The first batch (`primeira` 0) clears
// what an interrupted earlier store left under the twin. Each runs inside the
// caller's transaction.
void gravarLoteSnapshot(Ligacao &transacao, const QString &conta, const QString &fingerprint,
                        const QList<QByteArray> &partes, int primeira, qint64 guardadoEm);
void concluirLotesSnapshot(Ligacao &transacao, const QString &conta);
// Puts `texto` in place of part `parte` of the set being stored under the
// key's provisional twin (the header, once the number of parts is known).
void substituirParteLoteSnapshot(Ligacao &transacao, const QString &conta, int parte, const QByteArray &texto);
// The key under which a set of parts waits while it is being stored.
QString chaveProvisoria(const QString &chave);
QCoro::Task<std::optional<QString>> lerParteSnapshot(std::shared_ptr<BaseDados> bd, QString conta, int parte);
// Up to `maximo` consecutive parts from `primeira` as their stored UTF-8 bytes,
// ending before the first missing one: a large read makes few trips to the
// database thread and skips two text conversions. Each holds room for
// `folga` more bytes, so a parser can read it in place.
QCoro::Task<QList<QByteArray>> lerPartesSnapshotUtf8(std::shared_ptr<BaseDados> bd, QString conta, int primeira,
                                                     int maximo, qsizetype folga = 0);
QCoro::Task<qint64> contarPartesSnapshot(std::shared_ptr<BaseDados> bd, QString conta);

// Per-source listings. The writer runs inside the caller's transaction.
void gravarPartesListagem(Ligacao &transacao, const QString &fonte, const QStringList &partes,
                          qint64 guardadoEm);
// The listing's parts a batch at a time, as for the snapshot above.
void gravarLoteListagem(Ligacao &transacao, const QString &fonte, const QList<QByteArray> &partes, int primeira,
                        qint64 guardadoEm);
void concluirLotesListagem(Ligacao &transacao, const QString &fonte);
QCoro::Task<std::optional<QString>> lerParteListagem(std::shared_ptr<BaseDados> bd, QString fonte, int parte);

// Fast home: the items cut into JSON-array parts of at most 262,144 characters, at
// most 24 parts. Never raises; an empty list leaves the stored parts alone.
QCoro::Task<> gravarHomeRapida(QString conta, std::vector<ObjetoJson> itens);
// The parts from 0 up to the first missing one.
QCoro::Task<QStringList> lerHomeRapida(std::shared_ptr<BaseDados> bd, QString conta);
// How gravarHomeRapida cuts the items (exposed for its tests).
QStringList partirHomeRapida(const std::vector<ObjetoJson> &itens);

// Downloaded subtitle texts: the 60 most recently used are kept. Never raises.
class CacheLegendas {
public:
    explicit CacheLegendas(const Relogio &relogio = Relogio::sistema()) : relogio_(relogio) {}
    QCoro::Task<> guardar(QString chave, QString texto) const;
    // Reading a text makes it the most recently used.
    QCoro::Task<std::optional<QString>> ler(QString chave) const;
    QCoro::Task<bool> existe(QString chave) const;

private:
    const Relogio &relogio_;
};

// TMDB details, looked up 900 keys per query.
QCoro::Task<> gravarDetalhes(std::shared_ptr<BaseDados> bd, QHash<QString, ObjetoJson> detalhes,
                             const Relogio &relogio = Relogio::sistema());
QCoro::Task<QHash<QString, ObjetoJson>> lerDetalhes(std::shared_ptr<BaseDados> bd, QStringList chaves);

// Title resolutions: the account's own rows win over other accounts' rows.
QCoro::Task<> gravarResolucoes(std::shared_ptr<BaseDados> bd, QString conta,
                               QHash<QString, LinhaResolucao> linhas);
QCoro::Task<QHash<QString, LinhaResolucao>> lerResolucoes(std::shared_ptr<BaseDados> bd, QString conta);

// Trending ids of one kind (rows written by the metadata subsystem).
QCoro::Task<bool> trendingExpirou(std::shared_ptr<BaseDados> bd, QString tipo,
                                  const Relogio &relogio = Relogio::sistema());
QCoro::Task<QSet<qint64>> lerTrending(std::shared_ptr<BaseDados> bd, QString tipo);

// Deferred panel records, read in keyset pages of 200 by id.
QCoro::Task<> gravarFichasAdiadas(std::shared_ptr<BaseDados> bd, QString conta,
                                  QList<EntradaFichaAdiada> entradas);
QCoro::Task<QList<EntradaFichaAdiada>> lerFichasAdiadas(std::shared_ptr<BaseDados> bd, QString conta,
                                                        std::optional<QString> ultimoId);
QCoro::Task<std::optional<QString>> lerBaseFichaAdiada(std::shared_ptr<BaseDados> bd, QString conta,
                                                       QString id);
QCoro::Task<> apagarFichasAdiadas(std::shared_ptr<BaseDados> bd, QString conta, QStringList ids);
QCoro::Task<qint64> contarFichasAdiadas(std::shared_ptr<BaseDados> bd, QString conta);

// Panel-record sampling per source and kind.
QCoro::Task<> gravarAmostrasFichas(std::shared_ptr<BaseDados> bd, QList<LinhaAmostraFichas> linhas);
QCoro::Task<QList<LinhaAmostraFichas>> lerAmostrasFichas(std::shared_ptr<BaseDados> bd);

} // namespace zuna

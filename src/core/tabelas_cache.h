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
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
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

// A large set of parts (a snapshot, a listing) stored a batch at a time, so it
// never sits whole in memory, with only what changed written:
//  - a part equal to the stored part of its number is left as it is;
//  - with no set stored under the key, the parts go straight to their places,
//    part 0 in the last step: a reader, which starts at part 0, meets no set
//    before it is complete, and a store that stopped half-way leaves none;
//  - otherwise the changed parts wait under the key's provisional twin and the
//    last step puts them in place in one transaction: a reader never meets a
//    half-written set, and a failure leaves the previous set whole.
// Part 0 is always held until the last step (the snapshot's header is only
// known then). When nothing changed, nothing is written at all; otherwise the
// set's rows all take the new time of writing (and the snapshot's fingerprint).
// Each step runs on the database's thread inside the caller's transaction, in
// order: `lote` for every batch, then `concluir`.
class GravacaoPartes {
public:
    enum class Tabela { snapshots, listagens };
    // `fingerprint`: the set's, carried by every row of a snapshot; unused for a listing.
    GravacaoPartes(Tabela tabela, QString chave, QString fingerprint, qint64 guardadoEm);

    // The batch of parts numbered from `primeira`.
    void lote(Ligacao &transacao, const QList<QByteArray> &partes, int primeira);
    // The set holds `total` parts; `parte0`, when given, takes the place of the
    // part 0 the batches held. `equivalentes` tells whether a stored part 0 and
    // the new one say the same (default: the same bytes); with every other part
    // unchanged and the same count, such a part 0 leaves the set as it is.
    void concluir(Ligacao &transacao, int total, std::optional<QByteArray> parte0 = std::nullopt,
                  const std::function<bool(QByteArrayView, QByteArrayView)> &equivalentes = {});

    // Parts written by this store (part 0 included), and whether it left the stored set as it was.
    int escritas() const { return escritas_; }
    bool nadaMudou() const { return nadaMudou_; }

private:
    // The stored part `parte` equals `texto`.
    bool igualAGuardada(Ligacao &transacao, int parte, QByteArrayView texto) const;
    void inserir(Ligacao &transacao, const QString &chave, int parte, const QByteArray &texto);

    Tabela tabela_;
    QString chave_;
    QString fingerprint_;
    qint64 guardadoEm_;
    // Decided at the first batch: no set is stored under the key.
    std::optional<bool> direto_;
    std::optional<QByteArray> parte0_;
    QList<int> mudadas_;
    int escritas_ = 0;
    bool nadaMudou_ = false;
};

// Per-source listings. The writer runs inside the caller's transaction.
void gravarPartesListagem(Ligacao &transacao, const QString &fonte, const QStringList &partes,
                          qint64 guardadoEm);
QCoro::Task<std::optional<QString>> lerParteListagem(std::shared_ptr<BaseDados> bd, QString fonte, int parte);

// Fast home: the items cut into JSON-array parts of at most 262,144 characters, at
// most 24 parts. Never raises: false when the write failed (one diagnostic line).
// An empty list leaves the stored parts alone; a write overtaken by a newer one
// of the same key before it reached the database leaves the newer in place.
QCoro::Task<bool> gravarHomeRapida(QString conta, std::vector<ObjetoJson> itens);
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

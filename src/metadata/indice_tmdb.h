// The rows of the shared title index: what one device learnt about matching a
// work of a provider list to TMDB (an id, or that there is none), and the
// batch of rows the account service keeps per list. Rows are immutable and
// shared between the pending queue, the downloaded batches and their callers.
#pragma once

// The kind and origin enumerations are the catalogue's (header only).
#include "metadata/enumeracoes.h"

#include <QHash>
#include <QString>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace zuna {

// "m" or "s".
QString codigoTipoIndice(TipoIndice tipo);

// 1, 2 or 3: a higher code is a stronger origin.
inline int codigoOrigem(OrigemIndice origem) { return static_cast<int>(origem) + 1; }

// Whole days since 1970-01-01 UTC of an epoch time in milliseconds.
qint64 diaDoEpoch(qint64 epochMs);

struct LinhaIndice {
    TipoIndice tipo = TipoIndice::filme;
    QString chave;
    std::optional<qint64> tmdbId;
    OrigemIndice origem = OrigemIndice::negacao;
    qint64 contagem = 1;
    qint64 dia = 0;

    bool operator==(const LinhaIndice &) const = default;

    // The kind code, "|" and the dedupe key.
    QString chaveLinha() const;
    // An id always holds; a negation only while counted and younger than 60 days.
    bool emVigor(qint64 hoje) const;
    // [kind code, key, id or null, origin code, count, day].
    nlohmann::ordered_json paraJson() const;
    // None unless the value is such a list and the id fits the origin.
    static std::optional<LinhaIndice> daLista(const nlohmann::ordered_json &valor);
    // "LinhaIndice([m, chave, 603, 2, 1, 20000])".
    QString texto() const;
};

using LinhaIndicePtr = std::shared_ptr<const LinhaIndice>;

// Rows by row key, in insertion order; a replaced row keeps its place.
class LinhasIndice {
public:
    void colocar(const LinhaIndicePtr &linha);
    LinhaIndicePtr linha(const QString &chave) const;
    // Removes the row under its key only when it is that very row.
    bool retirarSeIgual(const LinhaIndicePtr &linha);
    qsizetype tamanho() const { return porChave_.size(); }
    bool vazio() const { return porChave_.isEmpty(); }
    void limpar();
    // The first `n` rows in order (all when n < 0).
    std::vector<LinhaIndicePtr> primeiras(qsizetype n = -1) const;

private:
    struct Entrada {
        LinhaIndicePtr linha;
        qint64 ordem = 0;
    };
    QHash<QString, Entrada> porChave_;
    std::map<qint64, QString> ordem_;
    qint64 proxima_ = 0;
};

struct LoteIndiceTmdb {
    qint64 seq = 0;
    LinhasIndice linhas;

    LoteIndiceTmdb() = default;
    LoteIndiceTmdb(const std::vector<LinhaIndicePtr> &linhas, qint64 seq);

    // {"v": 1, "seq": …, "linhas": [...]}.
    nlohmann::ordered_json paraJson() const;
    // None unless "v" is 1, "seq" an integer and "linhas" a list; rows that do
    // not read are dropped, and of two rows with one key the later wins.
    static std::optional<LoteIndiceTmdb> deJson(const nlohmann::ordered_json &valor);
    // gzip, strict UTF-8, JSON, `deJson`; any error (or a body past the caps) gives none.
    static std::optional<LoteIndiceTmdb> deBytesComprimidos(const QByteArray &bytes);
};

// Every row of `novo` replaces or joins the row of its key; the larger seq stays.
void juntarLoteIndice(LoteIndiceTmdb &estado, const LoteIndiceTmdb &novo);

// Caps on a downloaded batch file: compressed and inflated.
inline constexpr qint64 limiteLoteComprimido = 16LL * 1024 * 1024;
inline constexpr qint64 limiteLoteInflado = 64LL * 1024 * 1024;

// A row for a work just matched; none when the panel already gave the work an
// id, or when the id does not fit the origin (or is below 1).
std::optional<LinhaIndice> criarLinhaIndice(const QString &chave, OrigemIndice origem, qint64 agoraMs,
                                            TipoIndice tipo, std::optional<qint64> tmdbId,
                                            std::optional<qint64> tmdbIdPainel);

// The list id with every character but A–Z, a–z, 0–9, "_" and "-" as "_".
QString idListaParaFicheiro(const QString &idLista);
QString nomeFicheiroLote(const QString &idLista);
QString nomeFicheiroPendentes(const QString &idLista);

// Decoders for worker threads: any error gives none / an empty list.
std::optional<LoteIndiceTmdb> lerLoteIndice(const QByteArray &texto);
std::vector<LinhaIndicePtr> lerLinhasPendentes(const QByteArray &texto);

} // namespace zuna

// The catalogue snapshot: the finished catalogue of one set of sources (titles,
// channels, the people shown with titles) stored per account key, so the next
// start shows the catalogue at once and only then checks the sources. Stored
// as a header part and capped "canais", "pessoas" and "catalogo" parts; stream
// addresses are stored without the sources' credentials (see
// credenciais_fonte.h), which the reader puts back from the current sources.
#pragma once

#include "catalogue/canal.h"
#include "catalogue/credenciais_fonte.h"
#include "catalogue/demo_catalogo.h"
#include "catalogue/indices_titulos.h"
#include "net/json_catalogo.h"
#include "catalogue/partes_json.h"
#include "catalogue/titulo.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zuna {

// Source id → fingerprint of that source's listing, in the order the caller gave.
using FingerprintsPorFonte = QList<QPair<QString, QString>>;

// The fingerprint of a whole set of sources and of each source.
struct ParFingerprint {
    QString fingerprint;
    FingerprintsPorFonte fingerprintsPorFonte;
    bool operator==(const ParFingerprint &) const = default;
    // Whether it can tell a change: an empty fingerprint (made without the
    // sealing key) equals another made the same way whatever changed.
    bool verificavel() const {
        return !fingerprint.isEmpty() && std::none_of(fingerprintsPorFonte.cbegin(), fingerprintsPorFonte.cend(),
                                                      [](const auto &f) { return f.second.isEmpty(); });
    }
};

// TMDB language of a snapshot made without a TMDB client.
inline const QString &idiomaSnapshotPredefinido() {
    static const QString s = QStringLiteral("pt-PT");
    return s;
}

struct SnapshotCatalogo {
    std::vector<TituloPtr> titulos;
    std::vector<CanalPtr> canais;
    PessoasPorChave pessoas;
    QString fingerprint;
    FingerprintsPorFonte fingerprintsPorFonte;
    QDateTime savedAt;
    qint64 comMatchFiavel = 0;
    qint64 semMatch = 0;
    // The refinement against TMDB had finished for this catalogue.
    bool completo = true;
    QString idioma = idiomaSnapshotPredefinido();
    // Source id → keyed digest of the credentials its addresses were stored
    // without; filled by the reader from the header.
    QList<QPair<QString, QString>> credenciaisPorFonte;
    // The indexes of `titulos`, made by the reader while the parts are decoded;
    // empty in a snapshot made any other way.
    IndicesTitulos indices;

    SnapshotCatalogo comoIncompleto() const;
    // The one-object form: catalogo, canais, pessoas, fingerprint,
    // fingerprintsPorFonte, savedAt, comMatchFiavel, semMatch, completo, idioma.
    JsonCatalogo paraJson() const;
    // The stored form, written to `saida`: the header, then "canais",
    // "pessoas" and "catalogo" parts. Addresses leave without the credentials
    // of `credenciais`, whose digests go into the header. Waits for a
    // zero-delay timer every 8 ms.
    QCoro::Task<> escreverPartes(SaidaPartes &saida, CredenciaisFontes credenciais) const;
};

using SnapshotPtr = std::shared_ptr<const SnapshotCatalogo>;

// Stores the snapshot under the account key, a batch of parts at a time, the
// new parts taking the place of the old in one transaction at the end; never
// fails: a failure prints its diagnostic line and the previous snapshot of the
// key stays whole.
QCoro::Task<> guardarSnapshot(QString conta, SnapshotPtr snapshot, CredenciaisFontes credenciais);

struct LeituraSnapshot {
    // The credentials put back into the stored addresses.
    CredenciaisFontes credenciais;
    // Called with the fraction of parts done, 0 to 1.
    std::function<void(double)> progresso;
    // Called once, when the header has been read.
    std::function<void()> aoLerCabecalho;
    // The wait after each part; none or zero: go on at once.
    std::function<std::chrono::milliseconds()> pausa;
};

// The account key's snapshot; null when there is none, it has no header or it
// cannot be read (a diagnostic line says why): a part nested deeper than any
// outside JSON may be, or fewer parts than the header counts, make it
// unreadable. Reads from part 0 up to the first missing one; unknown kinds of
// part are skipped. Marks are put back only for the sources whose credential
// digests the header holds. Parts are decoded on worker threads while the next
// ones are read.
QCoro::Task<SnapshotPtr> lerSnapshot(QString conta, LeituraSnapshot leitura);

// Calls `visitar` with every channel's address in channel order, then every
// entry of every title's `fontesUrl` in title order, until it returns false.
void enderecosDoSnapshot(const SnapshotCatalogo &snapshot, const std::function<bool(const QString &)> &visitar);

// Whether the snapshot was built with credentials that no current source has:
// a source whose credentials changed since (its digest differs or it has none
// now), any address still holding a credential mark, or, among the first 200
// addresses carrying a panel's user name and password, a pair no current
// source has.
bool snapshotTemCredenciaisAlheias(const SnapshotCatalogo &snapshot, const CredenciaisFontes &atuais);

} // namespace zuna

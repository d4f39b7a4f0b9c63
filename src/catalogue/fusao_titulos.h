// Titles that share a TMDB id and kind and whose names show they are one work
// are shown as one merged title carrying the sources of all of them. The
// fusion never changes titles: it gives a list where each fused group is one
// merged title, and an alias map from every fused-away id to the id standing
// for it.
#pragma once

#include "catalogue/titulo.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zuna {

// The name a title is compared by: bracketed parts dropped, accents folded,
// roman numerals and digits as numbers (1 dropped), years and release or
// language tags and short articles left out.
QString normalizarNomeFusao(const QString &texto);
// The words of a normalised name that are not numbers.
QString formaSemNumeros(const QString &nomeNormalizado);
QString nomeBaseFusao(const Titulo &titulo);
QSet<QString> calcularNomesParaFusao(const Titulo &titulo);

// Fusion names of each title object, for the object's life: entries of titles
// that are gone are recomputed when the address is reused and pruned by
// `limparParte`.
class CacheNomesFusao {
public:
    const QSet<QString> &nomes(const TituloPtr &titulo);
    // Drops the entries of titles that are gone, a part at a time: up to
    // `maximo` entries from position `desde` on; the position to go on from,
    // or nothing once every entry was seen.
    // Entries added or removed between parts may be passed over until the next
    // pruning, which only delays freeing them.
    std::optional<qsizetype> limparParte(qsizetype desde, qsizetype maximo);
    // Room for `n` titles; a table already that large is left as it is.
    void reservar(qsizetype n) {
        if (entradas_.capacity() < n) {
            entradas_.reserve(n);
        }
    }
    qsizetype tamanho() const { return entradas_.size(); }

private:
    struct Entrada {
        std::weak_ptr<const Titulo> titulo;
        QSet<QString> nomes;
    };
    QHash<const Titulo *, Entrada> entradas_;
};

using TesteEmUso = std::function<bool(const QString &id)>;

struct SubgrupoFundido {
    QList<TituloPtr> outros;
    TituloPtr fundido;
    TituloPtr principal;
};

struct GrupoFundido {
    QList<TituloPtr> membros;
    QSet<QString> elegiveis;
    QList<SubgrupoFundido> subgrupos;
};

// The last fusion of every TMDB group, shared by every run.
struct CacheFusao {
    QHash<qint64, GrupoFundido> grupos;
    CacheNomesFusao nomes;
};

qint64 chaveGrupoFusao(const Titulo &titulo);

// The sub-groups of one TMDB group (members in catalogue order) that name one
// work; sub-groups of one member are included.
QList<QList<TituloPtr>> subdividirGrupo(const QList<TituloPtr> &membros, CacheNomesFusao &nomes);
// The member that stands for the sub-group.
TituloPtr escolherPrincipal(const QList<TituloPtr> &subgrupo, const TesteEmUso &emUso);
// The merged title: the primary's details, the sources of every member.
TituloPtr fundirTitulos(const TituloPtr &principal, const QList<TituloPtr> &outros);

struct ResultadoFusao {
    std::vector<TituloPtr> titulos;
    QHash<QString, QString> aliases;
    // Primary id → merged title.
    QHash<QString, TituloPtr> fundidos;
    // The same by title object, for callers that walk their own lists: fused-away
    // members map to null, primaries to their merged title.
    QHash<const Titulo *, TituloPtr> porObjeto;
};

// The fusion over `titulos`, resumable: each `avancar` does a small unit (256
// titles, or 16 groups) and says whether work remains.
class FusaoDuplicados {
public:
    FusaoDuplicados(std::vector<TituloPtr> titulos, TesteEmUso emUso, CacheFusao &cache);
    bool avancar();
    ResultadoFusao resultado() &&;
    // For a finished job whose result nobody takes (the warm-up keeps only the
    // cache): drops part of what it holds per call, so letting go of a large
    // catalogue's lists never holds the caller long; false once all is gone.
    bool libertar();
    // How many groups were fused afresh (not taken from the cache).
    int gruposRecalculados() const { return recalculados_; }

private:
    enum class Etapa { indexar, fundir, podarGrupos, podarNomes, libertar, saida, fim };

    std::vector<TituloPtr> titulos_;
    TesteEmUso emUso_;
    CacheFusao &cache_;
    Etapa etapa_ = Etapa::indexar;
    std::size_t i_ = 0;
    QHash<qint64, QList<TituloPtr>> porChave_;
    QHash<qint64, TituloPtr> primeiroDaChave_;
    QList<qint64> chavesMultiplas_;
    QSet<qint64> vistas_;
    ResultadoFusao resultado_;
    int recalculados_ = 0;
};

ResultadoFusao fundirDuplicados(std::vector<TituloPtr> titulos, const TesteEmUso &emUso, CacheFusao &cache);

} // namespace zuna

// Texts that the listings of one load hold alike, kept once. Sources that
// serve the same works (one provider's lists sold under several accounts, the
// usual reason a catalogue merges works at all) repeat each work's name,
// artwork addresses and plot, and the listings' keys made from them: every
// listing built against the same pool takes the storage of the equal text the
// pool met first, and the copy it was read with is freed at once.
#pragma once

#include <QSet>
#include <QString>

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace zuna {

struct FilmeListagem;
struct SerieListagem;
struct CanalListagem;

// Texts gathered to be shared at once. They must stay where they are until
// shared: the batch holds their places, not copies.
class LoteTextos {
public:
    void juntar(QString &texto) {
        // An empty text holds no storage of its own.
        if (!texto.isEmpty()) {
            textos_.push_back(&texto);
        }
    }
    void juntar(std::optional<QString> &texto) {
        if (texto) {
            juntar(*texto);
        }
    }
    bool vazio() const { return textos_.empty(); }

private:
    friend class TextosComuns;
    std::vector<QString *> textos_;
};

// Safe to use from many threads at once: the listings of a load are built side
// by side. It holds a share of every text it met until it goes, so it lives
// only while the load's listings are being built.
class TextosComuns {
public:
    // Each text of the batch becomes the equal text met first, when there was
    // one; the batch is left empty.
    void partilhar(LoteTextos &lote);

private:
    // A text with its hash, worked out once outside the lock: the table
    // compares the hashes of the texts on a key's way before the texts
    // themselves, and a listing's addresses share long beginnings.
    struct Texto {
        QString texto;
        std::size_t hash = 0;
        bool operator==(const Texto &o) const { return hash == o.hash && texto == o.texto; }
        friend std::size_t qHash(const Texto &t, std::size_t semente = 0) { return t.hash ^ semente; }
    };
    struct alignas(64) Fatia {
        std::mutex mutex;
        QSet<Texto> textos;
    };
    // A batch takes each table's lock once for all its texts there, starting
    // from a table of its own: listings built side by side meet the same texts
    // at nearly the same time, and would otherwise queue at the same table.
    static constexpr std::size_t kFatias = 64;
    std::array<Fatia, kFatias> fatias_;
    std::atomic<std::size_t> proximoInicio_{0};
};

// The texts of an entry that sources repeat alike and that are long enough to
// be worth a lookup; ids, guide ids, categories (already shared within a
// listing) and the source's own id are left as they are.
void juntarTextos(FilmeListagem &filme, LoteTextos &lote);
void juntarTextos(SerieListagem &serie, LoteTextos &lote);
void juntarTextos(CanalListagem &canal, LoteTextos &lote);

} // namespace zuna

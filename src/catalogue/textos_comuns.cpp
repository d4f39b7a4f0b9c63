#include "catalogue/textos_comuns.h"

#include "sources/xtream/registos_listagem.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstdint>

namespace zuna {

namespace {

// The table from the hash's top bits: a set places a key by its low ones.
std::size_t fatiaDe(std::size_t hash, std::size_t fatias) {
    return (hash >> (sizeof(std::size_t) * 8 - 16)) % fatias;
}

} // namespace

void TextosComuns::partilhar(LoteTextos &lote) {
    std::vector<QString *> &textos = lote.textos_;
    const std::size_t n = textos.size();
    if (n == 0) {
        return;
    }
    std::vector<std::size_t> hashes(n);
    // The batch's texts by table: where each table's run starts in `ordem`.
    std::array<std::uint32_t, kFatias + 1> inicio{};
    for (std::size_t i = 0; i < n; ++i) {
        hashes[i] = qHash(QStringView(*textos[i]));
        ++inicio[fatiaDe(hashes[i], kFatias) + 1];
    }
    for (std::size_t f = 0; f < kFatias; ++f) {
        inicio[f + 1] += inicio[f];
    }
    std::vector<std::uint32_t> ordem(n);
    {
        std::array<std::uint32_t, kFatias> proxima{};
        std::copy(inicio.begin(), inicio.end() - 1, proxima.begin());
        for (std::size_t i = 0; i < n; ++i) {
            ordem[proxima[fatiaDe(hashes[i], kFatias)]++] = static_cast<std::uint32_t>(i);
        }
    }
    // The tables the batch has texts for, from one of its own. A table another
    // thread holds is passed over and come back to, so threads never queue
    // behind one another from table to table; with only busy ones left, the
    // first is waited for.
    std::array<std::uint8_t, kFatias> pendentes{};
    std::size_t nPendentes = 0;
    const std::size_t primeira = proximoInicio_.fetch_add(17, std::memory_order_relaxed);
    for (std::size_t k = 0; k < kFatias; ++k) {
        const std::size_t f = (primeira + k) % kFatias;
        if (inicio[f] != inicio[f + 1]) {
            pendentes[nPendentes++] = static_cast<std::uint8_t>(f);
        }
    }
    auto tratar = [&](std::size_t f) {
        Fatia &fatia = fatias_[f];
        for (std::uint32_t j = inicio[f]; j < inicio[f + 1]; ++j) {
            QString &texto = *textos[ordem[j]];
            // An equal text already there stays, and is the one handed back.
            const auto it = fatia.textos.insert(Texto{texto, hashes[ordem[j]]});
            texto = it->texto;
        }
    };
    while (nPendentes > 0) {
        std::size_t ficam = 0;
        for (std::size_t k = 0; k < nPendentes; ++k) {
            const std::size_t f = pendentes[k];
            std::unique_lock<std::mutex> trinco(fatias_[f].mutex, std::try_to_lock);
            if (trinco.owns_lock()) {
                tratar(f);
            } else {
                pendentes[ficam++] = static_cast<std::uint8_t>(f);
            }
        }
        if (ficam == nPendentes) {
            const std::size_t f = pendentes[0];
            {
                const std::lock_guard<std::mutex> trinco(fatias_[f].mutex);
                tratar(f);
            }
            std::copy(pendentes.begin() + 1, pendentes.begin() + std::ptrdiff_t(ficam), pendentes.begin());
            --ficam;
        }
        nPendentes = ficam;
    }
    textos.clear();
}

void juntarTextos(FilmeListagem &filme, LoteTextos &lote) {
    lote.juntar(filme.nome);
    lote.juntar(filme.icone);
    lote.juntar(filme.titulo);
}

void juntarTextos(SerieListagem &serie, LoteTextos &lote) {
    lote.juntar(serie.nome);
    lote.juntar(serie.capa);
    lote.juntar(serie.sinopse);
    lote.juntar(serie.titulo);
    lote.juntar(serie.backdrop);
}

void juntarTextos(CanalListagem &canal, LoteTextos &lote) {
    lote.juntar(canal.nome);
    lote.juntar(canal.icone);
}

} // namespace zuna

#include "sources/m3u/paginas_adiante.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
// Linux 5.14 and later; older headers lack the name, older kernels refuse it.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#endif

namespace zuna {

namespace {

// Set once the system refused: no thread is started for nothing after that.
std::atomic<bool> semSuporte{false};

std::uintptr_t tamanhoPagina() {
#if defined(__linux__)
    static const std::uintptr_t t = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return t;
#else
    return 4096;
#endif
}

// Makes the pages of [de, ate) as a write would, keeping what they hold.
// A range no longer mapped, or mapped otherwise now, is refused by the system
// without harm.
bool popular(std::uintptr_t de, std::uintptr_t ate) {
#if defined(__linux__)
    if (madvise(reinterpret_cast<void *>(de), ate - de, MADV_POPULATE_WRITE) != 0) {
        if (errno == EINVAL) {
            semSuporte.store(true, std::memory_order_relaxed);
            return false;
        }
    }
    return true;
#else
    (void)de;
    (void)ate;
    semSuporte.store(true, std::memory_order_relaxed);
    return false;
#endif
}

} // namespace

struct PaginasAdiante::Partilhado {
    std::mutex trinco;
    std::condition_variable mudou;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> fila;
    bool ativo = false;    // a thread takes from the queue
    bool aEspera = false;  // and waits for more
    bool fim = false;      // the owner is gone: what is queued is dropped
    int emCurso = 0;       // ranges taken and not yet done

    void trabalhar() {
        std::unique_lock trancado(trinco);
        while (true) {
            if (fila.empty() && !fim) {
                // A little longer than between two asks of a busy builder:
                // a thread kept over them costs no start each time, and one
                // that has nothing to do goes back to the pool.
                aEspera = true;
                mudou.wait_for(trancado, std::chrono::milliseconds(4), [&] { return fim || !fila.empty(); });
                aEspera = false;
            }
            if (fim || fila.empty()) {
                fila.clear();
                ativo = false;
                mudou.notify_all();
                return;
            }
            const auto [de, ate] = fila.front();
            fila.erase(fila.begin());
            ++emCurso;
            trancado.unlock();
            // In slices, so that an owner that is gone stops the work soon.
            constexpr std::uintptr_t fatia = 64 * 1024;
            bool segue = true;
            for (std::uintptr_t d = de; segue && d < ate; d += fatia) {
                segue = popular(d, std::min(ate, d + fatia));
                if (segue && d + fatia < ate) {
                    const std::lock_guard t(trinco);
                    segue = !fim;
                }
            }
            trancado.lock();
            --emCurso;
            if (!segue) {
                fila.clear();
            }
            mudou.notify_all();
        }
    }
};

PaginasAdiante::PaginasAdiante() : p_(std::make_shared<Partilhado>()) {}

PaginasAdiante::~PaginasAdiante() {
    const std::lock_guard trancado(p_->trinco);
    p_->fim = true;
    p_->fila.clear();
    p_->mudou.notify_all();
}

void PaginasAdiante::pedir(const void *inicio, std::size_t bytes) {
    if (bytes == 0 || semSuporte.load(std::memory_order_relaxed)) {
        return;
    }
    // Whole pages: the ones the range starts and ends in are made whole,
    // which changes nothing in them.
    const std::uintptr_t pagina = tamanhoPagina();
    const std::uintptr_t de = std::uintptr_t(inicio) & ~(pagina - 1);
    const std::uintptr_t ate = (std::uintptr_t(inicio) + bytes + pagina - 1) & ~(pagina - 1);
    std::unique_lock trancado(p_->trinco);
    p_->fila.emplace_back(de, ate);
    if (p_->ativo) {
        // Woken once for all that is asked until it takes the queue.
        if (p_->aEspera) {
            p_->aEspera = false;
            p_->mudou.notify_all();
        }
        return;
    }
    p_->ativo = true;
    trancado.unlock();
    std::shared_ptr<Partilhado> p = p_;
    if (!QThreadPool::globalInstance()->tryStart([p] { p->trabalhar(); })) {
        trancado.lock();
        p_->ativo = false;
        p_->fila.clear();
        p_->mudou.notify_all();
    }
}

void PaginasAdiante::esperar() {
    std::unique_lock trancado(p_->trinco);
    p_->mudou.wait(trancado, [&] { return !p_->ativo || (p_->fila.empty() && p_->emCurso == 0); });
}

void PaginasAdiante::avancar(const void *usado, const void *fim, const char *&ate) {
    constexpr std::ptrdiff_t passo = 256 * 1024;
    const char *const u = static_cast<const char *>(usado);
    const char *const f = static_cast<const char *>(fim);
    if (ate != nullptr && ate >= u && ate <= f && ate - u > passo / 2) {
        return;
    }
    if (ate == nullptr || ate < u || ate > f) {
        ate = u;
    }
    const char *const novo = f - u > passo ? u + passo : f;
    if (novo > ate) {
        pedir(ate, std::size_t(novo - ate));
        ate = novo;
    }
}

} // namespace zuna

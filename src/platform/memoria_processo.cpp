#include "platform/memoria_processo.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

namespace zuna {

void devolverMemoriaLivre() {
    // Under AddressSanitizer every block is its allocator's: the C library's
    // heaps hold nothing to give back, and the trim is their first use, which
    // the C library does not guard against two workers making at once.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    malloc_trim(0);
#endif
}

void fixarLimiteBlocosGrandes() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // At 4 MB the lists' storage is mapped on its own, while the many middle
    // sized blocks of a load keep reusing the heaps' pages: mapping those too
    // (the allocator's starting 128 kB) kept no less memory resident and cost
    // the load much more processor time in fresh pages.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    // The top of a heap goes back once 1 MB of it lies free. Every worker
    // thread has a heap of its own, so at 4 MB a score of heaps each kept up
    // to that much after a load, and the saves that follow it filled fresh
    // pages beside them; at 1 MB the load takes no longer.
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

void prepararHeapsDosFios() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // A thread's heap is made at its first allocation with room for that
    // and the top padding, then opened a page or so at a time as it fills,
    // each step a change of the memory map that holds up every other thread's
    // page faults: a load of three panels made some 60,000 of them. Heaps made
    // now with their whole room (64 MB, the most a heap holds), by threads
    // that run at once and end, are taken up by the threads that start after
    // them; their pages are only touched as used. The padding is then set back
    // to the C library's default, which is also what a heap keeps at its top
    // once freed.
    // Under strict overcommit the open room would count against the system's
    // limit, and the C library closes a heap's freed room again anyway.
    if (std::FILE *f = std::fopen("/proc/sys/vm/overcommit_memory", "r")) {
        const int modo = std::fgetc(f);
        std::fclose(f);
        if (modo == '2') {
            return;
        }
    }
    constexpr std::size_t kHeapInteiro = 64 * 1024 * 1024;
    constexpr std::size_t kPaddingHabitual = 128 * 1024;
    // Threads come and go all through a load (the pool's, the toolkit's,
    // short-lived ones), and one that starts while every heap made here is
    // held makes its own: with one heap per core a load still made thousands
    // of those steps, with three per core a few hundred.
    const std::size_t fios = 3 * std::size_t(std::max(1u, std::thread::hardware_concurrency())) + 4;
    mallopt(M_TOP_PAD, static_cast<int>(kHeapInteiro));
    {
        std::latch todos(static_cast<std::ptrdiff_t>(fios));
        std::vector<std::thread> threads;
        threads.reserve(fios);
        for (std::size_t i = 0; i < fios; ++i) {
            threads.emplace_back([&todos] {
                // Each holds its heap until all have one, so none takes another's.
                void *bloco = std::malloc(64);
                todos.arrive_and_wait();
                std::free(bloco);
            });
        }
        for (std::thread &t : threads) {
            t.join();
        }
    }
    mallopt(M_TOP_PAD, static_cast<int>(kPaddingHabitual));
#endif
}

} // namespace zuna

// Pages asked for ahead of a building thread's writes: they are made, what
// they hold stays as it is, a range gone meanwhile does no harm, and the
// stretch asked ahead of filled storage stays within it and near what is filled.
#include "sources/m3u/paginas_adiante.h"

#include <QTest>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace zuna;

namespace {

const std::size_t pagina = std::size_t(sysconf(_SC_PAGESIZE));

// Fresh anonymous memory, none of its pages made yet.
struct Regiao {
    explicit Regiao(std::size_t n) : tamanho(n) {
        void *p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        inicio = p == MAP_FAILED ? nullptr : static_cast<char *>(p);
    }
    ~Regiao() {
        if (inicio) {
            munmap(inicio, tamanho);
        }
    }
    // Which of its pages are made.
    std::vector<bool> feitas() const {
        std::vector<unsigned char> v((tamanho + pagina - 1) / pagina);
        mincore(inicio, tamanho, v.data());
        std::vector<bool> r;
        for (unsigned char c : v) {
            r.push_back((c & 1) != 0);
        }
        return r;
    }
    int quantasFeitas(std::size_t de, std::size_t ate) const {
        const std::vector<bool> f = feitas();
        int n = 0;
        for (std::size_t k = de / pagina; k < ate / pagina; ++k) {
            n += f[k] ? 1 : 0;
        }
        return n;
    }
    char *inicio = nullptr;
    std::size_t tamanho;
};

// Whether this system makes pages on request at all.
bool suportado() {
    Regiao r(pagina);
    return madvise(r.inicio, pagina, 23 /* MADV_POPULATE_WRITE */) == 0;
}

} // namespace

class TestePaginasAdiante : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (!suportado()) {
            QSKIP("this system makes no pages on request");
        }
    }

    // The pages of the range are made, from the one it starts in to the one
    // it ends in, with what was written before kept and the rest still zero.
    void fazAsPaginasSemMudarOQueTem() {
        Regiao r(64 * pagina);
        QVERIFY(r.inicio);
        // Written before: pages 3 and 20, which the range covers.
        std::memset(r.inicio + 3 * pagina + 100, 0x5A, 200);
        std::memset(r.inicio + 20 * pagina, 0xA5, pagina);
        QCOMPARE(r.quantasFeitas(0, r.tamanho), 2);
        PaginasAdiante paginas;
        // Starting and ending within a page: those pages are made whole.
        paginas.pedir(r.inicio + 2 * pagina + 10, 30 * pagina);
        paginas.esperar();
        QCOMPARE(r.quantasFeitas(2 * pagina, 33 * pagina), 31);
        QCOMPARE(r.quantasFeitas(33 * pagina, r.tamanho), 0);
        QCOMPARE(r.quantasFeitas(0, 2 * pagina), 0);
        for (std::size_t i = 0; i < r.tamanho; ++i) {
            const unsigned char esperado = i >= 3 * pagina + 100 && i < 3 * pagina + 300 ? 0x5A
                                           : i >= 20 * pagina && i < 21 * pagina       ? 0xA5
                                                                                       : 0;
            if (static_cast<unsigned char>(r.inicio[i]) != esperado) {
                QFAIL(qPrintable(QStringLiteral("byte %1 changed").arg(i)));
            }
        }
    }

    // A range that is no longer mapped is refused by the system, and the
    // next ask is still served.
    void umaRegiaoDesfeitaNaoPara() {
        PaginasAdiante paginas;
        char *desfeita = nullptr;
        {
            Regiao r(16 * pagina);
            desfeita = r.inicio;
        }
        paginas.pedir(desfeita, 16 * pagina);
        paginas.esperar();
        Regiao r(16 * pagina);
        QVERIFY(r.inicio);
        paginas.pedir(r.inicio, 16 * pagina);
        paginas.esperar();
        QCOMPARE(r.quantasFeitas(0, r.tamanho), 16);
    }

    // Filled storage gets a stretch asked ahead of what is filled, only again
    // once it is nearly reached, never past the storage's end; storage that
    // moved starts afresh from what is filled.
    void adiantaUmTrechoDentroDoEspaco() {
        const std::size_t trecho = 256 * 1024;
        Regiao r(4 * trecho);
        QVERIFY(r.inicio);
        char *const fim = r.inicio + r.tamanho;
        PaginasAdiante paginas;
        const char *ate = nullptr;
        paginas.avancar(r.inicio, fim, ate);
        QCOMPARE(ate - r.inicio, qptrdiff(trecho));
        paginas.esperar();
        QCOMPARE(r.quantasFeitas(0, trecho), int(trecho / pagina));
        QCOMPARE(r.quantasFeitas(trecho, r.tamanho), 0);

        // Less than half the stretch filled: nothing more asked.
        paginas.avancar(r.inicio + trecho / 4, fim, ate);
        QCOMPARE(ate - r.inicio, qptrdiff(trecho));
        // Past half of it: the next stretch from what is filled.
        paginas.avancar(r.inicio + trecho / 2 + pagina, fim, ate);
        QCOMPARE(ate - r.inicio, qptrdiff(trecho + trecho / 2 + pagina));
        paginas.esperar();
        QCOMPARE(r.quantasFeitas(0, trecho + trecho / 2 + pagina), int((trecho + trecho / 2 + pagina) / pagina));
        QCOMPARE(r.quantasFeitas(trecho + trecho / 2 + 2 * pagina, r.tamanho), 0);

        // Near the end: up to the end, not past it.
        paginas.avancar(fim - trecho / 4, fim, ate);
        QCOMPARE(ate - r.inicio, qptrdiff(r.tamanho));

        // The storage moved: how far was asked in the old room (never within
        // the new one, a mapping of its own) counts for nothing.
        Regiao outra(4 * trecho);
        QVERIFY(outra.inicio);
        const char *ateOutra = r.inicio + trecho;
        paginas.avancar(outra.inicio + pagina, outra.inicio + outra.tamanho, ateOutra);
        QCOMPARE(ateOutra - outra.inicio, qptrdiff(pagina + trecho));
        paginas.esperar();
        QCOMPARE(outra.quantasFeitas(pagina, pagina + trecho), int(trecho / pagina));
        QCOMPARE(outra.quantasFeitas(0, pagina), 0);
    }
};

QTEST_GUILESS_MAIN(TestePaginasAdiante)
#include "teste_paginas_adiante.moc"

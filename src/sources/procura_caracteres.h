// Searching outside text for single characters, at the speed the list and
// guide readers need.
#pragma once

#include <QStringView>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zuna {

// Where `a` or `b` first occurs in `t` from `de` (at least 0) on, or -1:
// eight characters at a time. The readers of outside lists and guides look
// through every character they read with it, so it stays inline.
[[gnu::always_inline]] inline qsizetype primeiroDe(QStringView t, qsizetype de, char16_t a, char16_t b) {
    const char16_t *const p = t.utf16();
    const qsizetype n = t.size();
    qsizetype i = de;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(short(a)), vb = _mm_set1_epi16(short(b));
    // Two mask bits for each of the eight characters from `k`.
    const auto marcas = [&](qsizetype k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
        return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb))));
    };
    for (; i + 16 <= n; i += 16) {
        const unsigned m = marcas(i) | (marcas(i + 8) << 16);
        if (m != 0) {
            return i + (__builtin_ctz(m) >> 1);
        }
    }
    if (i + 8 <= n) {
        if (const unsigned m = marcas(i); m != 0) {
            return i + (__builtin_ctz(m) >> 1);
        }
        i += 8;
    }
    // The last few from eight that end at the text's end, the ones already
    // looked at shifted out.
    if (i < n && n >= 8) {
        const unsigned m = marcas(n - 8) >> (2 * (i - (n - 8)));
        return m != 0 ? i + (__builtin_ctz(m) >> 1) : -1;
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == a || p[i] == b) {
            return i;
        }
    }
    return -1;
}

// Where `c` first occurs in `t` from `de` on, or -1.
[[gnu::always_inline]] inline qsizetype primeiroDe(QStringView t, qsizetype de, char16_t c) {
    return primeiroDe(t, de, c, c);
}

} // namespace zuna

// The comparison kernel 32 pixels a step, for processors with AVX2. Only the functions below are
// built for AVX2 (everything included before the target switch stays baseline code), and they run
// only where the processor reports AVX2 (see FastestCountKernel).

#include "matrix/CountKernels.h"

#if defined(KORVATH_HAVE_AVX2_KERNEL)
#include <algorithm>
#include <cstddef>
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx2")

#include "matrix/CountVector.h"

namespace {

struct Avx2 {
    using Reg = __m256i;
    static constexpr int kLanes = 32;
    static Reg Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static Reg Zero() { return _mm256_setzero_si256(); }
    static Reg Splat(uint8_t v) { return _mm256_set1_epi8(static_cast<char>(v)); }
    static Reg AbsoluteDifference(Reg x, Reg y) { return _mm256_or_si256(_mm256_subs_epu8(x, y), _mm256_subs_epu8(y, x)); }
    // 0xFF in every lane where d <= limit.
    static Reg AtMost(Reg d, Reg limit) { return _mm256_cmpeq_epi8(_mm256_min_epu8(d, limit), d); }
    static Reg Max(Reg x, Reg y) { return _mm256_max_epu8(x, y); }
    static Reg Add(Reg x, Reg y) { return _mm256_add_epi8(x, y); }
    static Reg Subtract(Reg x, Reg y) { return _mm256_sub_epi8(x, y); }
    static Reg And(Reg x, Reg y) { return _mm256_and_si256(x, y); }
    static Reg Or(Reg x, Reg y) { return _mm256_or_si256(x, y); }
    static Reg AddLaneSums(Reg total, Reg lanes) { return _mm256_add_epi64(total, _mm256_sad_epu8(lanes, Zero())); }
    static int32_t Sum(Reg total)
    {
        const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
        return _mm_cvtsi128_si32(half) + _mm_cvtsi128_si32(_mm_srli_si128(half, 8));
    }
};

} // namespace

int32_t CountHitsAvx2(const tCountJob& job)
{
    return CountHits<Avx2>(job);
}

int32_t CountNearHitsAvx2(const tCountJob& job)
{
    return CountNearHits<Avx2>(job);
}

#pragma GCC pop_options
#endif

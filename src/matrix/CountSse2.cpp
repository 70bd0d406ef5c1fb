// The comparison kernel 16 pixels a step, on every x86-64 processor.

#include "matrix/CountKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "matrix/CountVector.h"

namespace {

// The 16-lane instruction set that CountVector.h's CountHits and CountNearHits are instantiated
// with. It sits in an anonymous namespace, so these inline wrappers stay internal to this unit.
struct Sse2 {
    using Reg = __m128i;
    static constexpr int kLanes = 16;
    static Reg Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static Reg Zero() { return _mm_setzero_si128(); }
    static Reg Splat(uint8_t v) { return _mm_set1_epi8(static_cast<char>(v)); }
    // One of the two saturating subtractions is zero and the other is the difference, so their OR
    // is |x - y|; 3 and 7 give 0 | 4 = 4.
    static Reg AbsoluteDifference(Reg x, Reg y) { return _mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x)); }
    // 0xFF in every lane where d <= limit.
    static Reg AtMost(Reg d, Reg limit) { return _mm_cmpeq_epi8(_mm_min_epu8(d, limit), d); }
    static Reg Max(Reg x, Reg y) { return _mm_max_epu8(x, y); }
    static Reg Add(Reg x, Reg y) { return _mm_add_epi8(x, y); }
    static Reg Subtract(Reg x, Reg y) { return _mm_sub_epi8(x, y); }
    static Reg And(Reg x, Reg y) { return _mm_and_si128(x, y); }
    static Reg Or(Reg x, Reg y) { return _mm_or_si128(x, y); }
    // Sums each eight byte lanes into the matching 64-bit half of the running total, where the
    // sums have room to grow.
    static Reg AddLaneSums(Reg total, Reg lanes) { return _mm_add_epi64(total, _mm_sad_epu8(lanes, Zero())); }
    // Adds the low 32 bits of the two 64-bit halves into the final count.
    static int32_t Sum(Reg total) { return _mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_srli_si128(total, 8)); }
};

} // namespace

int32_t CountHitsSse2(const tCountJob& job)
{
    return CountHits<Sse2>(job);
}

int32_t CountNearHitsSse2(const tCountJob& job)
{
    return CountNearHits<Sse2>(job);
}
#endif

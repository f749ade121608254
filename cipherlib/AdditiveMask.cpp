#include "AdditiveMask.h"

#include <emmintrin.h>

namespace vmr {

namespace {

// 0xFF in each lane whose sign is a multiple of 3. 171 is 3's inverse mod 256, so
// sign * 171 mod 256 maps the 86 multiples of 3 onto exactly 0..85.
__m128i MultiplesOfThree(__m128i signs)
{
    const __m128i inverse = _mm_set1_epi16(171);
    const __m128i even = _mm_and_si128(_mm_mullo_epi16(signs, inverse), _mm_set1_epi16(0x00FF));
    const __m128i odd = _mm_slli_epi16(_mm_mullo_epi16(_mm_srli_epi16(signs, 8), inverse), 8);
    const __m128i product = _mm_or_si128(even, odd);
    return _mm_cmpeq_epi8(_mm_min_epu8(product, _mm_set1_epi8(85)), product);
}

// amount where negate is 0, -amount where it is 0xFF.
__m128i Negated(__m128i amounts, __m128i negate)
{
    return _mm_sub_epi8(_mm_xor_si128(amounts, negate), negate);
}

__m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

bool Subtracts(uint8_t sign) { return sign % 3 == 0; }

} // namespace

void AddMask(uint8_t* bytes, const uint8_t* signs, const uint8_t* amounts, int n)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i change = Negated(Load(amounts + i), MultiplesOfThree(Load(signs + i)));
        Store(bytes + i, _mm_add_epi8(Load(bytes + i), change));
    }
    for (; i < n; ++i)
        bytes[i] = uint8_t(Subtracts(signs[i]) ? bytes[i] - amounts[i] : bytes[i] + amounts[i]);
}

void BuildUndoMask(uint8_t* mask, const uint8_t* signs, const uint8_t* amounts, int n)
{
    int i = 0;
    const __m128i all = _mm_set1_epi8(char(0xFF));
    for (; i + 16 <= n; i += 16) {
        const __m128i added = _mm_xor_si128(MultiplesOfThree(Load(signs + i)), all);
        Store(mask + i, Negated(Load(amounts + i), added));
    }
    for (; i < n; ++i)
        mask[i] = uint8_t(Subtracts(signs[i]) ? amounts[i] : -amounts[i]);
}

} // namespace vmr

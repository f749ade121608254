#include "BlockKeystream.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "KeySetUp.h"
#include "Md5.h"

namespace vmr {

KeystreamState gStream;

namespace {

// x mod d for the shuffle's 16-bit numbers and moduli 2..400 without a division
// (Lemire's method: with numerator and divisor below 2^16, 32 bits of fraction make
// it exact, and both products stay within 64 bits).
struct FastModulo {
    uint32_t magic[kMaxKeystream + 1] = {};
    constexpr FastModulo()
    {
        for (uint32_t d = 1; d <= kMaxKeystream; ++d)
            magic[d] = UINT32_C(0xFFFFFFFF) / d + 1;
    }
    uint32_t operator()(uint32_t x, uint32_t d) const
    {
        const uint32_t low = magic[d] * x;
        return uint32_t((uint64_t(low) * d) >> 32);
    }
};
constexpr FastModulo kModulo;

// The shuffle takes its draws in short rounds, each put to use at once: the next
// round's chain of generator steps then runs while the processor still swaps.
constexpr int kRound = 24;

// The swap partners of a shuffle over n bytes, for idx = n-1 down to 1: A then B
// as one 16-bit number, reduced mod idx + 1. The two generators are independent,
// so each gives its draws in runs. Undoing a shuffle needs all of them before the
// first swap, so here one long run serves best.
void DrawSwapPartners(int n, uint32_t* partners)
{
    uint8_t* high = gStream.drawsA;
    uint8_t* low = gStream.drawsB;
    DrawRuns(gKey.genA, high, gKey.genB, low, n - 1);
    for (int t = 0; t < n - 1; ++t) {
        const int idx = n - 1 - t;
        partners[t] = kModulo(uint32_t(high[t]) * 256 + low[t], uint32_t(idx + 1));
    }
}

} // namespace

void StartBlockKeystream(uint8_t blockIndex)
{
    LocalGenerators generators;
    ByteGenA& a = generators.a;
    ByteGenB& b = generators.b;
    const int k = a.Draw() % 201 + 200;
    gStream.K = k;
    for (int i = 0; i < k; ++i) {
        uint8_t byte = uint8_t((blockIndex + 1) * (i + 1) + gKey.key[i % kKeyLength]);
        uint8_t p, q;
        if (a.Draw() & 1) {
            p = uint8_t(a.Draw() + blockIndex);
            q = b.Draw();
        } else {
            p = uint8_t(b.Draw() + blockIndex);
            q = a.Draw();
        }
        byte ^= uint8_t(p * q);
        gStream.BlockKeystream[i] = byte;
    }
}

void RekeySubBlock(uint8_t u)
{
    LocalGenerators generators;
    ByteGenA& a = generators.a;
    ByteGenB& b = generators.b;
    const int k = gStream.K;
    const uint8_t uu = uint8_t(u * u);
    // Sixteen pairs at a time; the last group may run past K, but not past the buffers.
    static_assert(kMaxKeystream % 16 == 0);
    const __m128i less = _mm_set1_epi8(char(u)), more = _mm_set1_epi8(char(uu));
    for (int i = 0; i < k; i += 16) {
        const __m128i previous = _mm_sub_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(gStream.previous + i)), less);
        const __m128i stream = _mm_add_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(gStream.BlockKeystream + i)), more);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(gStream.mix + 2 * i),
                         _mm_unpacklo_epi8(previous, stream));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(gStream.mix + 2 * i + 16),
                         _mm_unpackhi_epi8(previous, stream));
    }

    // Five distinct offsets below 64; a repeat is drawn again.
    int x[5];
    int sum = 0;
    for (int n = 0; n < 5; ++n) {
        bool repeat;
        do {
            x[n] = a.Draw() % 64;
            repeat = false;
            for (int m = 0; m < n; ++m)
                repeat = repeat || x[m] == x[n];
        } while (repeat);
        sum += x[n];
    }
    // Range n starts at x[n] and is sum - x[n+1] long; the longest ends at 309 < 2K.
    static_assert(63 + 62 + 61 + 60 <= kMaxLaneRun, "a range is the sum of four offsets");
    const uint8_t* ranges[5];
    size_t lengths[5];
    for (int n = 0; n < 5; ++n) {
        ranges[n] = gStream.mix + x[n];
        lengths[n] = size_t(sum - x[(n + 1) % 5]);
    }
    Md5Digests(ranges, lengths, 5, gStream.RekeyPool);

    const int next = a.Draw() % 201 + 200;
    gStream.K = next;
    uint8_t* picks = gStream.drawsB;
    b.DrawRun(picks, next);
    // Every pick read through one table instead of a remainder per byte.
    uint8_t* byPick = gStream.poolByPick;
    for (int at = 0; at < 256; at += 80)
        std::memcpy(byPick + at, gStream.RekeyPool, size_t(std::min(80, 256 - at)));
    for (int i = 0; i < next; ++i)
        gStream.BlockKeystream[i] = byPick[picks[i]];
}

void ShuffleBytes(uint8_t* p, int n)
{
    if (n < 2)
        return;
    // The swaps follow each round of draws at once.
    uint8_t* high = gStream.drawsA;
    uint8_t* low = gStream.drawsB;
    for (int idx = n - 1; idx >= 1;) {
        const int m = std::min(kRound, idx);
        DrawRuns(gKey.genA, high, gKey.genB, low, m);
        for (int t = 0; t < m; ++t, --idx) {
            const uint32_t j = kModulo(uint32_t(high[t]) * 256 + low[t], uint32_t(idx + 1));
            std::swap(p[idx], p[j]);
        }
    }
}

void UnshuffleBytes(uint8_t* p, int n)
{
    if (n < 2)
        return;
    // Same draws as the shuffle, then its swaps undone in reverse order.
    uint32_t* partners = gStream.swaps;
    DrawSwapPartners(n, partners);
    for (int idx = 1; idx <= n - 1; ++idx)
        std::swap(p[idx], p[partners[n - 1 - idx]]);
}

} // namespace vmr

#include "BlockKeystream.h"

#include <utility>

#include "KeySetUp.h"
#include "Md5.h"

namespace vmr {

KeystreamState gStream;

namespace {

// x mod d for the shuffle's moduli 2..400 without a division (Lemire's method:
// exact for every 32-bit x and d).
struct FastModulo {
    uint64_t magic[kMaxKeystream + 1] = {};
    constexpr FastModulo() {
        for (uint32_t d = 1; d <= kMaxKeystream; ++d) magic[d] = UINT64_C(0xFFFFFFFFFFFFFFFF) / d + 1;
    }
    uint32_t operator()(uint32_t x, uint32_t d) const {
        const uint64_t low = magic[d] * x;
        return uint32_t((static_cast<unsigned __int128>(low) * d) >> 64);
    }
};
constexpr FastModulo kModulo;

// The swap partners of a shuffle over n bytes, for idx = n-1 down to 1: A then B
// as one 16-bit number, reduced mod idx + 1. The two generators are independent,
// so each gives its n-1 draws in one run.
void DrawSwapPartners(int n, uint32_t* partners) {
    uint8_t* high = gStream.drawsA;
    uint8_t* low = gStream.drawsB;
    DrawRuns(gKey.genA, high, gKey.genB, low, n - 1);
    for (int t = 0; t < n - 1; ++t) {
        const int idx = n - 1 - t;
        partners[t] = kModulo(uint32_t(high[t]) * 256 + low[t], uint32_t(idx + 1));
    }
}

}  // namespace

void StartBlockKeystream(uint8_t blockIndex) {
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

void RekeySubBlock(uint8_t u) {
    LocalGenerators generators;
    ByteGenA& a = generators.a;
    ByteGenB& b = generators.b;
    const int k = gStream.K;
    const uint8_t uu = uint8_t(u * u);
    for (int i = 0; i < k; ++i) {
        gStream.mix[2 * i] = uint8_t(gStream.previous[i] - u);
        gStream.mix[2 * i + 1] = uint8_t(gStream.BlockKeystream[i] + uu);
    }

    // Five distinct offsets below 64; a repeat is drawn again.
    int x[5];
    int sum = 0;
    for (int n = 0; n < 5; ++n) {
        bool repeat;
        do {
            x[n] = a.Draw() % 64;
            repeat = false;
            for (int m = 0; m < n; ++m) repeat = repeat || x[m] == x[n];
        } while (repeat);
        sum += x[n];
    }
    // Range n starts at x[n] and is sum - x[n+1] long; the longest ends at 309 < 2K.
    for (int n = 0; n < 5; ++n) {
        Md5Digest(gStream.mix + x[n], size_t(sum - x[(n + 1) % 5]), gStream.RekeyPool + 16 * n);
    }

    const int next = a.Draw() % 201 + 200;
    gStream.K = next;
    uint8_t* picks = gStream.drawsB;
    b.DrawRun(picks, next);
    for (int i = 0; i < next; ++i) gStream.BlockKeystream[i] = gStream.RekeyPool[picks[i] % 80];
}

void ShuffleBytes(uint8_t* p, int n) {
    if (n < 2) return;
    uint32_t* partners = gStream.swaps;
    DrawSwapPartners(n, partners);
    for (int idx = n - 1; idx >= 1; --idx) std::swap(p[idx], p[partners[n - 1 - idx]]);
}

void UnshuffleBytes(uint8_t* p, int n) {
    if (n < 2) return;
    // Same draws as the shuffle, then its swaps undone in reverse order.
    uint32_t* partners = gStream.swaps;
    DrawSwapPartners(n, partners);
    for (int idx = 1; idx <= n - 1; ++idx) std::swap(p[idx], p[partners[n - 1 - idx]]);
}

}  // namespace vmr

#pragma once
// LZW codec of the compressed blocks: code width 10, 11 or 12 bits, codes packed
// most significant bit first, a fresh dictionary per block that freezes when full.
#include <cstdint>

namespace vmr {

constexpr int kExpansionLimit = 20480;
constexpr int kMaxPrefixLinks = 4094;

// Compresses s[0..n) into out with the output limit n. Returns the byte count,
// or -1 when the result would not be shorter than the limit allows.
int LzwCompress(const uint8_t* s, int n, int width, uint8_t* out);

struct LzwExpansion {
    int result;   // byte count, or -1 (output limit), -2 (too many prefix links)
    int produced; // bytes written to out, also when the expansion failed
};

// Expands in[0..inLength); bytes past the end read as zero. Writes at most limit bytes.
LzwExpansion LzwExpand(const uint8_t* in, int inLength, int width, uint8_t* out, int limit);

} // namespace vmr

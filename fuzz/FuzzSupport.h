#pragma once
// What the fuzz targets share: the fixed key their seed messages are made under, and
// the contract checks that end a run when the library breaks its word.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

// The key phrase the seed corpus is encrypted under, and the 64-character cipher key the
// program makes of it (the reduced key doubled and cut to 64).
inline constexpr char KeyPhrase[] = "Fuzzing key for Velmora";
inline constexpr char CipherKey[] =
    "FUZZINGKEYFORVELMORAFUZZINGKEYFORVELMORAFUZZINGKEYFORVELMORAFUZZ";
static_assert(sizeof CipherKey == 65);

// The program's output area for every library call.
inline constexpr int32_t WorkBufferSize = 153600;

// Room _eb always needs: the input, the check value and per block the largest filler
// and payload overhead.
inline int32_t EncryptRoom(int64_t n) { return int32_t(n + 16 + 385 * ((n + 6151) / 6152)); }

// A broken promise: say which, then abort so libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what, long long value = 0)
{
    std::fprintf(stderr, "contract broken: %s (%lld)\n", what, value);
    std::abort();
}

inline void check(bool ok, const char* what, long long value = 0)
{
    if (!ok)
        fail(what, value);
}

} // namespace fuzz

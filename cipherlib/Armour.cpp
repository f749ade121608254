#include "Armour.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "ByteGen.h"
#include "KeySetUp.h"

namespace vmr {

uint8_t ArmourAlphabet[64] = {};
int8_t ArmourReverseIndex[256] = {};
uint16_t ArmourPairs[4096] = {};

namespace {

// All four characters are looked up before the one store: byte stores one by one
// could overwrite the alphabet as far as the compiler knows, so each forced reloads.
void EncodeGroup(const uint8_t* b, uint8_t* out)
{
    const uint8_t* alphabet = ArmourAlphabet;
    const uint32_t group = uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
    const uint32_t characters = uint32_t(alphabet[group >> 18])
                                | uint32_t(alphabet[(group >> 12) & 63]) << 8
                                | uint32_t(alphabet[(group >> 6) & 63]) << 16
                                | uint32_t(alphabet[group & 63]) << 24;
    std::memcpy(out, &characters, 4);
}

// Long inputs look up two characters at a time; building their table costs about as
// much as armouring this many bytes with single characters.
constexpr int64_t kPairsWorthBuilding = 16384;

void BuildArmourPairs()
{
    for (uint32_t bits = 0; bits < 4096; ++bits)
        ArmourPairs[bits] = uint16_t(ArmourAlphabet[bits >> 6] | ArmourAlphabet[bits & 63] << 8);
}

void EncodeGroupByPairs(const uint8_t* b, uint8_t* out)
{
    const uint32_t group = uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
    const uint32_t characters = uint32_t(ArmourPairs[group >> 12])
                                | uint32_t(ArmourPairs[group & 0xFFF]) << 16;
    std::memcpy(out, &characters, 4);
}

void DecodeGroup(const uint8_t* s, uint8_t* out)
{
    out[0] = uint8_t((s[0] << 2) | (s[1] >> 4));
    out[1] = uint8_t((s[1] << 4) | (s[2] >> 2));
    out[2] = uint8_t((s[2] << 6) | s[3]);
}

// One bit for each CR or LF among the sixteen bytes at p.
uint32_t LineBreaksIn16(const uint8_t* p)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    return uint32_t(_mm_movemask_epi8(breaks));
}

// The first CR or LF in p[from..n), or n.
int32_t NextLineBreak(const uint8_t* p, int32_t from, int32_t n)
{
    int32_t i = from;
    for (; i + 16 <= n; i += 16) {
        const uint32_t breaks = LineBreaksIn16(p + i);
        if (breaks != 0)
            return i + __builtin_ctz(breaks);
    }
    while (i < n && p[i] != '\r' && p[i] != '\n')
        ++i;
    return i;
}

// to[j] = the alphabet position of from[j] for j < n, where to <= from: the squeezed
// text overlaps the run, so eight characters are read before their positions are written.
void PositionsOf(const uint8_t* from, int32_t n, uint8_t* to)
{
    int32_t j = 0;
    for (; j + 8 <= n; j += 8) {
        // Gathered in a register: eight byte stores read back as one word would stall.
        uint64_t characters;
        std::memcpy(&characters, from + j, 8);
        const auto at = [characters](int k) {
            return uint64_t(uint8_t(ArmourReverseIndex[(characters >> k) & 0xFF])) << k;
        };
        const uint64_t positions = at(0) | at(8) | at(16) | at(24) | at(32) | at(40) | at(48)
                                   | at(56);
        std::memcpy(to + j, &positions, 8);
    }
    for (; j < n; ++j)
        to[j] = uint8_t(ArmourReverseIndex[from[j]]);
}

// CR and LF bytes in p[0..n): sixteen compared at a time, each match counting one in
// its lane, and the lanes summed before any of them could overflow.
int64_t CountLineBreaks(const uint8_t* p, int32_t n)
{
    int64_t breaks = 0;
    int32_t i = 0;
    while (i + 16 <= n) {
        __m128i lanes = _mm_setzero_si128();
        for (int round = 0; round < 255 && i + 16 <= n; ++round, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        breaks += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
    for (; i < n; ++i)
        breaks += (p[i] == '\r' || p[i] == '\n');
    return breaks;
}

} // namespace

void BuildArmourAlphabet(const uint8_t digest[16], uint8_t alphabet[64])
{
    for (int i = 0; i < 26; ++i) {
        alphabet[2 * i] = uint8_t('A' + i);
        alphabet[2 * i + 1] = uint8_t('a' + i);
    }
    for (int i = 0; i < 10; ++i)
        alphabet[52 + i] = uint8_t('0' + i);
    alphabet[62] = '.';
    alphabet[63] = '!';
    for (int round = 0; round < 3; ++round) {
        for (int n = 63; n >= 1; --n) {
            const int j = (digest[n % 16] * (n + round)) % (n + 1);
            std::swap(alphabet[n], alphabet[j]);
        }
    }
}

void RebuildArmourAlphabet()
{
    BuildArmourAlphabet(gKey.KeyDigest, ArmourAlphabet);
    std::memset(ArmourReverseIndex, -1, sizeof ArmourReverseIndex);
    for (int i = 0; i < 64; ++i)
        ArmourReverseIndex[ArmourAlphabet[i]] = int8_t(i);
}

int32_t ArmourCharacterIndex(int32_t c)
{
    if (ArmourAlphabet[0] == 0)
        return -2;
    return ArmourReverseIndex[c & 0xFF];
}

int32_t ArmourBytes(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen)
{
    RebuildArmourAlphabet();
    int64_t length = std::max<int32_t>(inLen, 0);
    const int64_t room = std::max<int32_t>(outLen, 0);

    uint8_t padding = 0;
    while (length % 3 != 0) {
        in[length++] = uint8_t(LibRand());
        ++padding;
    }
    if (length == 0)
        return 0;

    const bool byPairs = length >= kPairsWorthBuilding;
    if (byPairs)
        BuildArmourPairs();

    int64_t remaining = length, position = 0, written = 0;
    while (remaining > 0) {
        int64_t take = (LibRand() % 4 + 11) * 3;
        if (take >= remaining) {
            // Last line: the trailer tells the reader how much padding to drop.
            in[length] = padding;
            in[length + 1] = uint8_t(LibRand());
            in[length + 2] = uint8_t(LibRand());
            take = remaining + 3;
        }
        const int64_t characters = take * 4 / 3;
        if (characters + written + 2 > room)
            return -1;
        uint8_t* line = out + written;
        if (byPairs) {
            for (int64_t i = 0; i < take; i += 3, line += 4)
                EncodeGroupByPairs(in + position + i, line);
        } else {
            for (int64_t i = 0; i < take; i += 3, line += 4)
                EncodeGroup(in + position + i, line);
        }
        written += characters;
        out[written++] = '\r';
        out[written++] = '\n';
        position += take;
        remaining -= take;
    }
    return static_cast<int32_t>(written);
}

int32_t UnarmourText(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen)
{
    RebuildArmourAlphabet();
    if (inLen <= 0)
        return -1;

    // Count first, so text that cannot fit leaves the caller's buffer as it was.
    const int64_t breaks = CountLineBreaks(in, inLen);
    const int64_t characters = inLen - breaks;
    if (characters == 0)
        return -1; // no trailer to read
    const int64_t total = (characters + 3) / 4 * 3;
    if (total > outLen)
        return -1;

    // Line by line: each run of characters up to the next line break goes to the front as
    // alphabet positions, and the breaks after it are skipped. A character outside the
    // alphabet becomes 255 and simply yields wrong bytes.
    int64_t kept = 0;
    for (int32_t i = 0; i < inLen;) {
        const int32_t end = NextLineBreak(in, i, inLen);
        PositionsOf(in + i, end - i, in + kept);
        kept += end - i;
        for (i = end; i < inLen && (in[i] == '\r' || in[i] == '\n');)
            ++i;
    }
    const int64_t whole = kept / 4 * 4;
    for (int64_t g = 0; g < whole; g += 4)
        DecodeGroup(in + g, out + g / 4 * 3);
    if (kept > whole) {
        // A last group cut short (only damaged text) is completed as if by foreign characters.
        uint8_t last[4] = {255, 255, 255, 255};
        std::memcpy(last, in + whole, size_t(kept - whole));
        DecodeGroup(last, out + whole / 4 * 3);
    }
    // The trailer's first byte is the padding count. Whatever it holds, the result stays
    // below the bytes written; a wrong key or damaged text only gives a length that the
    // decryption refuses (and may be 0 or negative).
    const uint8_t padding = out[total - 3];
    return static_cast<int32_t>(total - padding - 3);
}

} // namespace vmr

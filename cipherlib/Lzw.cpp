#include "Lzw.h"

#include <algorithm>
#include <cstring>

#include "WorkAreas.h"

namespace vmr {

namespace {

// Packs codes most significant bit first through a 64-bit accumulator, four
// finished bytes at a time; Count() is what a byte-at-a-time writer would have output.
struct CodeWriter {
    uint8_t* out;
    int width;
    int stored = 0;      // bytes already in out
    uint64_t buffer = 0; // pending bits, left-aligned
    int pending = 0;

    int Count() const { return stored + pending / 8; }
    int64_t Bits() const { return int64_t(stored) * 8 + pending; }
    void Put(uint32_t code)
    {
        buffer |= uint64_t(code) << (64 - width - pending);
        pending += width;
        if (pending >= 32) {
            const uint32_t word = __builtin_bswap32(uint32_t(buffer >> 32));
            std::memcpy(out + stored, &word, 4);
            stored += 4;
            buffer <<= 32;
            pending -= 32;
        }
    }
    // Writes the whole bytes still pending; the bits of a last partial byte are dropped.
    void Finish()
    {
        for (; pending >= 8; pending -= 8, buffer <<= 8)
            out[stored++] = uint8_t(buffer >> 56);
    }
};

struct BitReader {
    const uint8_t* in;
    int length;
    int position = 0;
    uint32_t buffer = 0;
    int count = 0;

    uint32_t Get(int width)
    {
        while (count <= 24) {
            const uint32_t next = position < length ? in[position] : 0;
            ++position;
            buffer |= next << (24 - count);
            count += 8;
        }
        const uint32_t code = buffer >> (32 - width);
        buffer <<= width;
        count -= width;
        return code;
    }
};

} // namespace

namespace {

// Every code the compressor writes stands for a string its dictionary already holds,
// and every string of two or more bytes there was read earlier in the block. So where
// two neighbouring bytes meet for the first time, no code can span them and one code
// ends between them: the number of such first pairs is a floor on the codes written
// before the last. Noise meets nearly every pair for the first time, and that floor
// alone overruns the limit; text repeats its pairs early, and the count stops there.
bool CertainToFail(const uint8_t* s, int n, int width)
{
    const int pairs = n - 1;
    if (pairs < 1)
        return false;
    uint64_t* seen = gAreas.pairsSeen;
    constexpr int kWindow = 256;
    int64_t firstPairs = 0;
    bool certain = false;
    for (int start = 0; start < pairs && !certain; start += kWindow) {
        const int end = std::min(pairs, start + kWindow);
        int firstHere = 0;
        for (int i = start; i < end; ++i) {
            uint16_t pair; // the two bytes as one number, whichever byte is higher
            std::memcpy(&pair, s + i, 2);
            uint64_t& word = seen[pair >> 6];
            const uint64_t before = word;
            word = before | uint64_t(1) << (pair & 63);
            firstHere += word != before;
        }
        firstPairs += firstHere;
        certain = firstPairs * width / 8 + 3 > n;
        // A stretch that repeats a quarter of its pairs may well compress: stop counting.
        if (firstHere * 4 < (end - start) * 3)
            break;
    }
    std::memset(seen, 0, kPairBitmapBytes);
    return certain;
}

// The slot where the search for the pair (current, ch) starts: ch spread over all the
// slot bits and mixed with current by one exclusive or, so that little more than a
// table load stands between one byte's lookup and the next.
inline uint32_t FirstSlot(uint32_t current, uint32_t ch)
{
    return (current ^ (ch * 0x9E3779B1u >> (32 - kDictionaryBits))) & (kDictionarySlots - 1);
}

} // namespace

int LzwCompress(const uint8_t* s, int n, int width, uint8_t* out)
{
    if (CertainToFail(s, n, width))
        return -1;
    const uint32_t lastCode = (1u << width) - 2;
    const int limit = n;
    // A slot packs code (12 bits), prefix (12 bits) and appended byte; 0 is empty,
    // since no assigned code is below 256.
    uint32_t* slots = gAreas.dictionary;
    uint16_t* used = gAreas.dictionaryUsed;
    constexpr uint32_t kSlotMask = kDictionarySlots - 1;

    CodeWriter writer{out, width};
    uint32_t nextCode = 256;
    uint32_t current = s[0];
    bool failed = false;
    for (int k = 1; k < n; ++k) {
        const uint32_t ch = s[k];
        const uint32_t pair = current << 8 | ch;
        uint32_t index = FirstSlot(current, ch);
        uint32_t slot;
        while ((slot = slots[index]) != 0 && (slot & 0xFFFFF) != pair)
            index = (index + 1) & kSlotMask;
        if (slot != 0) {
            current = slot >> 20;
            continue;
        }
        if (nextCode <= lastCode) {
            slots[index] = nextCode << 20 | pair;
            used[nextCode - 256] = uint16_t(index);
            ++nextCode;
        }
        // The output only grows: once the end codes can no longer fit, the block goes
        // uncompressed whatever follows, so stop at once.
        if (writer.Count() + 3 > limit) {
            failed = true;
            break;
        }
        writer.Put(current);
        current = ch;
    }
    // The dictionary is private to this call: clear the slots it used.
    for (uint32_t code = 256; code < nextCode; ++code) {
        slots[used[code - 256]] = 0;
        used[code - 256] = 0;
    }
    if (failed || writer.Count() + 3 > limit)
        return -1;
    writer.Put(current);
    writer.Put((1u << width) - 1); // the end code
    writer.Put(0);                 // only pushes the end code's bits out
    writer.Finish();
    return writer.stored;
}

namespace {

// Copies out[from, from + length) to out[to, to + length), from + length <= to, sixteen
// bytes at a time while the chunks stay inside the limit. The last chunk may carry up
// to fifteen bytes past the string; the strings after it overwrite them.
void CopyEarlierBytes(uint8_t* out, int from, int to, int length, int limit)
{
    if (to + length + 15 <= limit) {
        for (int j = 0; j < length; j += 16) {
            uint8_t chunk[16];
            std::memcpy(chunk, out + from + j, 16);
            std::memcpy(out + to + j, chunk, 16);
        }
        return;
    }
    for (int j = 0; j < length; ++j)
        out[to + j] = out[from + j];
}

// The expansion proper; nextCode reports how far the tables were filled.
//
// A sound stream names only codes already assigned, or the one about to be, and every
// code's string was written out whole when the code was assigned: the string of the
// code before it, then that string's successor's first byte. So a string is copied
// from where it was first written instead of being collected link by link. A damaged
// stream can name a code before it exists, which later assignments may turn into a
// loop of links; from the first such code on, strings are collected link by link.
LzwExpansion Expand(const uint8_t* in, int inLength, int width, uint8_t* out, int limit,
                    uint32_t& nextCode, int& deepest)
{
    const uint32_t endCode = (1u << width) - 1;
    const uint32_t lastCode = endCode - 1;
    int32_t* prefixes = gAreas.prefixTable;
    uint8_t* appended = gAreas.appendTable;
    uint8_t* stack = gAreas.decodeStack;
    uint16_t* starts = gAreas.stringStarts;
    uint16_t* lengths = gAreas.stringLengths;

    BitReader reader{in, inLength};
    int produced = 0;
    if (limit <= 0)
        return {-1, 0};

    uint32_t old = reader.Get(width);
    uint8_t character = uint8_t(old);
    out[produced++] = character;
    // A first code above 255 names an empty entry, whose string is not the byte written.
    bool copying = old <= 255;
    int oldStart = 0, oldLength = 1;

    for (;;) {
        const uint32_t code = reader.Get(width);
        if (code == endCode)
            break;

        if (copying && code > nextCode)
            copying = false;
        if (copying) {
            // The string is out[from, from + length), then, for the code about to be
            // assigned, that string's first byte once more.
            int from = 0, length = 1;
            if (code >= 256) {
                const bool assigned = code < nextCode;
                from = assigned ? starts[code] : oldStart;
                length = assigned ? lengths[code] : oldLength;
            }
            const int total = length + (code == nextCode);
            const int at = produced;
            if (total > limit - produced) {
                for (int j = 0; produced < limit; ++j)
                    out[produced++] = out[from + j];
                return {-1, produced};
            }
            if (code < 256) {
                out[produced++] = uint8_t(code);
            } else {
                CopyEarlierBytes(out, from, produced, length, limit);
                produced += length;
                if (code == nextCode)
                    out[produced++] = out[from];
            }
            character = out[at];
            if (nextCode <= lastCode) {
                prefixes[nextCode] = int32_t(old);
                appended[nextCode] = character;
                starts[nextCode] = uint16_t(oldStart);
                lengths[nextCode] = uint16_t(oldLength + 1);
                ++nextCode;
            }
            old = code;
            oldStart = at;
            oldLength = total;
            continue;
        }

        // The string is collected last byte first.
        int depth = 0;
        uint32_t walk = code;
        if (code >= nextCode) {
            stack[depth++] = character;
            walk = old;
        }
        int links = 0;
        while (walk > 255) {
            if (++links > kMaxPrefixLinks) {
                deepest = std::max(deepest, depth);
                return {-2, produced};
            }
            stack[depth++] = appended[walk];
            walk = uint32_t(prefixes[walk]);
        }
        stack[depth++] = uint8_t(walk);
        character = uint8_t(walk);
        deepest = std::max(deepest, depth);

        if (depth > limit - produced) {
            while (produced < limit)
                out[produced++] = stack[--depth];
            return {-1, produced};
        }
        while (depth > 0)
            out[produced++] = stack[--depth];
        if (nextCode <= lastCode) {
            prefixes[nextCode] = int32_t(old);
            appended[nextCode] = character;
            ++nextCode;
        }
        old = code;
    }
    return {produced, produced};
}

} // namespace

LzwExpansion LzwExpand(const uint8_t* in, int inLength, int width, uint8_t* out, int limit)
{
    // Entries are cleared after every expansion, so a damaged stream that names codes
    // this block never assigned finds them empty, whatever ran before.
    uint32_t nextCode = 256;
    int deepest = 0;
    const LzwExpansion result = Expand(in, inLength, width, out, limit, nextCode, deepest);
    const size_t assigned = nextCode - 256;
    std::memset(gAreas.prefixTable + 256, 0, sizeof(int32_t) * assigned);
    std::memset(gAreas.appendTable + 256, 0, assigned);
    std::memset(gAreas.stringStarts + 256, 0, sizeof(uint16_t) * assigned);
    std::memset(gAreas.stringLengths + 256, 0, sizeof(uint16_t) * assigned);
    std::memset(gAreas.decodeStack, 0, size_t(deepest));
    // Nothing of the copies' spill stays past the bytes reported.
    if (result.produced < limit)
        std::memset(out + result.produced, 0, size_t(std::min(15, limit - result.produced)));
    return result;
}

} // namespace vmr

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

// True when the codes still to come cannot fit: the bytes left (with the string being
// matched) need at least one code per longestString bytes, and the end of the stream
// needs three more bytes.
bool FailureIsCertain(const CodeWriter& writer, int bytesLeft, int longestString, int limit)
{
    const int64_t codes = (bytesLeft + longestString - 1) / longestString
                          - 1; // the last goes out at the end
    return (writer.Bits() + codes * writer.width) / 8 + 3 > limit;
}

} // namespace

int LzwCompress(const uint8_t* s, int n, int width, uint8_t* out)
{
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
    int currentLength = 1; // bytes of the string being matched
    int longestString = 1; // longest string the dictionary holds
    int nextCheck = 64;
    bool failed = false;
    for (int k = 1; k < n; ++k) {
        const uint32_t ch = s[k];
        const uint32_t pair = current << 8 | ch;
        uint32_t index = (pair * 0x9E3779B1u) >> (32 - kDictionaryBits);
        uint32_t slot;
        while ((slot = slots[index]) != 0 && (slot & 0xFFFFF) != pair)
            index = (index + 1) & kSlotMask;
        if (slot != 0) {
            current = slot >> 20;
            ++currentLength;
            continue;
        }
        if (nextCode <= lastCode) {
            slots[index] = nextCode << 20 | pair;
            used[nextCode - 256] = uint16_t(index);
            ++nextCode;
            if (currentLength + 1 > longestString)
                longestString = currentLength + 1;
        }
        // The output only grows: once the end codes can no longer fit, the block goes
        // uncompressed whatever follows, so stop at once.
        if (writer.Count() + 3 > limit) {
            failed = true;
            break;
        }
        writer.Put(current);
        current = ch;
        currentLength = 1;
        if (k >= nextCheck) {
            nextCheck = k + 64;
            // Later strings are at most one byte longer per code still to assign.
            const int longest = longestString + int(lastCode + 1 - nextCode);
            if (FailureIsCertain(writer, 1 + n - (k + 1), longest, limit)) {
                failed = true;
                break;
            }
        }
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

// The expansion proper; nextCode reports how far the tables were filled.
LzwExpansion Expand(const uint8_t* in, int inLength, int width, uint8_t* out, int limit,
                    uint32_t& nextCode, int& deepest)
{
    const uint32_t endCode = (1u << width) - 1;
    const uint32_t lastCode = endCode - 1;
    int32_t* prefixes = gAreas.prefixTable;
    uint8_t* appended = gAreas.appendTable;
    uint8_t* stack = gAreas.decodeStack;

    BitReader reader{in, inLength};
    int produced = 0;
    if (limit <= 0)
        return {-1, 0};

    uint32_t old = reader.Get(width);
    uint8_t character = uint8_t(old);
    out[produced++] = character;

    for (;;) {
        const uint32_t code = reader.Get(width);
        if (code == endCode)
            break;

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
    std::memset(gAreas.prefixTable + 256, 0, sizeof(int32_t) * (nextCode - 256));
    std::memset(gAreas.appendTable + 256, 0, nextCode - 256);
    std::memset(gAreas.decodeStack, 0, size_t(deepest));
    return result;
}

} // namespace vmr

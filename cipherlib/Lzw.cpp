#include "Lzw.h"

#include <cstring>

#include "WorkAreas.h"

namespace vmr {

namespace {

struct BitWriter {
    uint8_t* out;
    int count = 0;  // bytes written
    uint32_t buffer = 0;
    int pending = 0;  // bits waiting, left-aligned in buffer

    void Put(uint32_t code, int width) {
        buffer |= code << (32 - width - pending);
        pending += width;
        while (pending >= 8) {
            out[count++] = uint8_t(buffer >> 24);
            buffer <<= 8;
            pending -= 8;
        }
    }
};

struct BitReader {
    const uint8_t* in;
    int length;
    int position = 0;
    uint32_t buffer = 0;
    int count = 0;

    uint32_t Get(int width) {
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

}  // namespace

int LzwCompress(const uint8_t* s, int n, int width, uint8_t* out) {
    const int32_t endCode = (1 << width) - 1;
    const int32_t lastCode = endCode - 1;
    const int limit = n;
    // Each slot packs code (12 bits), prefix (12 bits) and appended byte in one word,
    // so a probe is a single read; all ones marks an empty slot (code 4095 is never
    // assigned: it is the end code of width 12).
    uint32_t* slots = reinterpret_cast<uint32_t*>(gAreas.codeTable);
    constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    std::memset(slots, 0xFF, sizeof(uint32_t) * kLzwSlots);

    BitWriter writer{out};
    int32_t nextCode = 256;
    int32_t current = s[0];
    for (int k = 1; k < n; ++k) {
        const uint8_t ch = s[k];
        const uint32_t pair = uint32_t(current) << 8 | ch;
        int index = (ch << (width - 8)) ^ current;
        const int step = index == 0 ? 1 : kLzwSlots - index;
        uint32_t slot;
        while ((slot = slots[index]) != kEmpty && (slot & 0xFFFFF) != pair) {
            index -= step;
            if (index < 0) index += kLzwSlots;
        }
        if (slot != kEmpty) {
            current = int32_t(slot >> 20);
            continue;
        }
        if (nextCode <= lastCode) slots[index] = uint32_t(nextCode++) << 20 | pair;
        // Reaching the limit means no saving: the block goes uncompressed. Once past
        // it the final test fails anyway, so stopping here changes no result.
        if (writer.count >= limit) return -1;
        writer.Put(uint32_t(current), width);
        current = ch;
    }
    if (writer.count + 3 > limit) return -1;
    writer.Put(uint32_t(current), width);
    writer.Put(uint32_t(endCode), width);
    writer.Put(0, width);  // only pushes the end code's bits out
    return writer.count;
}

LzwExpansion LzwExpand(const uint8_t* in, int inLength, int width, uint8_t* out, int limit) {
    static uint8_t decodeStack[kMaxPrefixLinks + 2];
    const uint32_t endCode = (1u << width) - 1;
    const uint32_t lastCode = endCode - 1;
    int32_t* prefixes = gAreas.prefixTable;
    uint8_t* appended = gAreas.appendTable;

    // A damaged stream may name codes this block never assigned; clearing them first
    // keeps what it expands to independent of earlier blocks.
    std::memset(prefixes + 256, 0, sizeof(int32_t) * (4096 - 256));
    std::memset(appended + 256, 0, 4096 - 256);

    BitReader reader{in, inLength};
    int produced = 0;
    if (limit <= 0) return {-1, 0};

    uint32_t old = reader.Get(width);
    uint8_t character = uint8_t(old);
    out[produced++] = character;
    uint32_t nextCode = 256;

    for (;;) {
        const uint32_t code = reader.Get(width);
        if (code == endCode) break;

        // The string is collected last byte first.
        int depth = 0;
        uint32_t walk = code;
        if (code >= nextCode) {
            decodeStack[depth++] = character;
            walk = old;
        }
        int links = 0;
        while (walk > 255) {
            if (++links > kMaxPrefixLinks) return {-2, produced};
            decodeStack[depth++] = appended[walk];
            walk = uint32_t(prefixes[walk]);
        }
        decodeStack[depth++] = uint8_t(walk);
        character = uint8_t(walk);

        while (depth > 0) {
            if (produced >= limit) return {-1, produced};
            out[produced++] = decodeStack[--depth];
        }
        if (nextCode <= lastCode) {
            prefixes[nextCode] = int32_t(old);
            appended[nextCode] = character;
            ++nextCode;
        }
        old = code;
    }
    return {produced, produced};
}

}  // namespace vmr

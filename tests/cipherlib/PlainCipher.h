#pragma once
// A plain, unhurried copy of the cipher: every step written the obvious way,
// with state of its own. The library's fast paths must give exactly its bytes.
#include <cstddef>
#include <cstdint>

namespace plain {

void Md5Digest(const uint8_t* data, size_t length, uint8_t digest[16]);

// The five-thousand-and-three-slot chained hash of the format's description;
// -1 when compression fails.
int LzwCompress(const uint8_t* s, int n, int width, uint8_t* out);

struct Expansion {
    int result;   // byte count, -1 (output limit) or -2 (too many prefix links)
    int produced; // bytes written, also on failure
};
// The expander followed link by link, with its own tables.
Expansion LzwExpand(const uint8_t* in, int inLength, int width, uint8_t* out, int limit);

// Key set-up with its own key context, generators and LibRand.
void KeySetUp(const uint8_t* key, int32_t seed);
// The shuffle on the reference's own generators.
void ShuffleBytes(uint8_t* p, int n);

int32_t EncryptBytes(const uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen);
// Changes in, as the library does.
int32_t DecryptBytes(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen);

} // namespace plain

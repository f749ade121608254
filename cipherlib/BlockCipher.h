#pragma once
// The block cipher: plaintext in chunks of at most 10232 bytes, each behind a
// random filler that hides its two length bytes, with the check value after
// the first block.
#include <cstddef>
#include <cstdint>

#include "Md5.h"

namespace vmr {

constexpr int kChunkStart = 8192;
constexpr int kMaxPayload = 10232;
constexpr int kMaxBadBlocks = 9;

// The check value read from the last ciphertext decrypted.
extern uint8_t gStoredDigest[16];

struct EncryptedPayload {
    int length; // L
    int flag;   // 1 when compressed
};

// Plaintext still to be digested, hashed a little at a time while a block's mask is
// drawn: the digest's chain of steps and the generators' chain then run side by side.
struct DigestAlong {
    Md5* md5 = nullptr;
    const uint8_t* data = nullptr;
    size_t left = 0;
};

// Transforms the chunk PayloadArea[0..c), already rotated, in place: compression,
// additive mask, keystream and shuffle per sub-block.
EncryptedPayload EncryptBlockPayload(int chunkLength, int width, DigestAlong& along);

struct DecryptedPayload {
    bool good;  // false when expansion failed: a bad block
    int length; // bytes in PayloadArea (good) or bytes the expansion made in AuxArea (bad)
};

// Undoes EncryptBlockPayload on PayloadArea[0..L); rotation is the raw B*256+A draw.
DecryptedPayload DecryptBlockPayload(int payloadLength, int flag, int width, uint32_t rotation,
                                     DigestAlong& along);

// Where one block landed in the ciphertext; its payload follows the filler.
struct BlockLayout {
    int32_t fillerStart;
    int32_t fillerLength;
    int32_t payloadLength;
    int flag;
};
using BlockObserver = void (*)(void* context, const BlockLayout& block);

// observer (optional) hears of every block once its transformation is done.
int32_t EncryptBytes(const uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen,
                     BlockObserver observer = nullptr, void* context = nullptr);
int32_t DecryptBytes(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen);

} // namespace vmr

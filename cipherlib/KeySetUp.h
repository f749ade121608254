#pragma once
// The library's one key context: key copy, key digest and the two byte
// generators positioned by the key set-up.
#include <cstdint>

#include "ByteGen.h"

namespace vmr {

constexpr int kKeyLength = 64;

struct KeyContext {
    uint8_t key[kKeyLength] = {}; // wiped after every encryption and decryption
    uint8_t KeyDigest[16] = {};   // kept for the armour alphabet
    ByteGenA genA;
    ByteGenB genB;
};

extern KeyContext gKey;

// Register copies of the two generators for a hot loop, put back when it ends:
// the loop's stores through byte pointers would otherwise make the compiler
// reload both generators after every byte. No other code may draw meanwhile.
struct LocalGenerators {
    ByteGenA a = gKey.genA;
    ByteGenB b = gKey.genB;
    ~LocalGenerators()
    {
        gKey.genA = a;
        gKey.genB = b;
    }
};

// Starting state of ByteGenA from digest words w1 and w3 and the key's first bytes.
uint32_t ByteGenAStartState(uint32_t w1, uint32_t w3, const uint8_t* key);

// Copies the key, derives the digest, positions both generators, builds the
// armour alphabet and, for a non-zero seed, reseeds LibRand.
void KeySetUp(const uint8_t* key, int32_t seed);

// Overwrites the key copy in a way the compiler may not drop.
void WipeKeyCopy();

} // namespace vmr

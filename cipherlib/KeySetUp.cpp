/*
 * Turns a 64-byte key into the shared key context: the key is copied and digested, sums of digest
 * words start both generators, and 16 to 78 paired draws advance them before the armour alphabet
 * is rebuilt. A non-zero seed then mixes further draws into LibRand's seed and discards up to 126
 * LibRand values.
 */
#include "KeySetUp.h"

#include <cstring>

#include "Armour.h"
#include "Md5.h"

namespace vmr {

KeyContext gKey;

namespace {
uint32_t DigestWord(const uint8_t* digest, int index)
{
    const uint8_t* p = digest + 4 * index;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
} // namespace

uint32_t ByteGenAStartState(uint32_t w1, uint32_t w3, const uint8_t* key)
{
    uint32_t t = w3 + w1;
    // A zero sum becomes the product of the first three key bytes; a sum above 0x7FFFFFFE is
    // divided by 3 to 6, chosen by the first key byte.
    if (t == 0) {
        t = uint32_t(key[0]) * uint32_t(key[1]) * uint32_t(key[2]);
    } else if (t > 0x7FFFFFFEu) {
        t = t / (uint32_t(key[0] % 4) + 3);
    }
    return t;
}

void KeySetUp(const uint8_t* key, int32_t seed)
{
    std::memcpy(gKey.key, key, kKeyLength);
    Md5Digest(gKey.key, kKeyLength, gKey.KeyDigest);
    const uint32_t w0 = DigestWord(gKey.KeyDigest, 0), w1 = DigestWord(gKey.KeyDigest, 1);
    const uint32_t w2 = DigestWord(gKey.KeyDigest, 2), w3 = DigestWord(gKey.KeyDigest, 3);

    ByteGenA& a = gKey.genA;
    ByteGenB& b = gKey.genB;
    b.state = w2 + w0;
    b.position = 4;
    a.state = ByteGenAStartState(w1, w3, gKey.key);
    a.position = 3;

    const int warmUpA = a.Draw() % 32;
    const int warmUp = warmUpA + b.Draw() % 32 + 16;
    for (int i = 0; i < warmUp; ++i) {
        b.Draw();
        a.Draw();
    }

    RebuildArmourAlphabet();

    if (seed != 0) {
        // Setting the low bit makes both factors odd, so their product is never zero.
        const uint32_t x = a.Draw() | 1u;
        const uint32_t y = b.Draw() | 1u;
        SeedLibRand(x * y + 3u * static_cast<uint32_t>(seed) + 12420u);
        const int skipA = a.Draw() % 64;
        const int skip = skipA + b.Draw() % 64;
        for (int i = 0; i < skip; ++i)
            LibRand();
    }
}

void WipeKeyCopy() { explicit_bzero(gKey.key, sizeof gKey.key); }

} // namespace vmr

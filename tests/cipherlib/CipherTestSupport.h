#pragma once
// Shared helpers of the cipher library tests: keys, sample data, and the
// encrypt / decrypt / armour round trips through the exported calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "BlockCipher.h"
#include "vmr.h"

namespace vmrtest {

using Bytes = std::vector<uint8_t>;

inline Bytes RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = uint8_t(rng());
    return b;
}

// A 64-character key of printable characters, as the program makes them.
inline Bytes MakeKey(uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes k(64);
    for (auto& x : k)
        x = uint8_t('!' + rng() % 94);
    return k;
}

// Text-like data that compresses: words from a small vocabulary.
inline Bytes TextBytes(size_t n, uint32_t seed)
{
    static const char* const words[] = {"the ",  "cipher ", "message ", "key ",     "velmora ",
                                        "mail ", "and ",    "block ",   "text\r\n", "of ",
                                        "a ",    "secret ", "friend ",  "letter "};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n)
        s += words[rng() % std::size(words)];
    s.resize(n);
    return Bytes(s.begin(), s.end());
}

inline Bytes Repeated(size_t n, uint8_t value) { return Bytes(n, value); }

inline int32_t EncryptRoom(size_t n) { return int32_t(n + 16 + 385 * ((n + 6151) / 6152) + 8); }

struct Encrypted {
    int32_t result;
    Bytes bytes;
    std::vector<vmr::BlockLayout> blocks;
};

// _oi then _eb into a buffer of the given room (default: always enough).
inline Encrypted Encrypt(const Bytes& key, const Bytes& plain, int32_t seed, int32_t room = -1)
{
    if (room < 0)
        room = EncryptRoom(plain.size());
    Bytes k = key, in = plain;
    Encrypted e{0, Bytes(size_t(room) + 1, 0xEE), {}};
    vmr_oi(k.data(), 1, seed);
    e.result = vmr::EncryptBytes(
        in.data(), int32_t(in.size()), e.bytes.data(), room,
        [](void* c, const vmr::BlockLayout& b) {
            static_cast<std::vector<vmr::BlockLayout>*>(c)->push_back(b);
        },
        &e.blocks);
    EXPECT_EQ(in, plain) << "encryption changed its input";
    EXPECT_EQ(e.bytes[size_t(room)], 0xEE) << "encryption wrote past its room";
    // On failure the whole room stays, to show what was written.
    e.bytes.resize(size_t(e.result >= 0 ? e.result : room));
    return e;
}

struct Decrypted {
    int32_t result;
    Bytes bytes; // what was written, up to the room or the result
    Bytes input; // the caller's input after the call
};

inline Decrypted Decrypt(const Bytes& key, const Bytes& cipher, int32_t room = 120000)
{
    Bytes k = key;
    Decrypted d{0, Bytes(size_t(room) + 1, 0xEE), cipher};
    vmr_oi(k.data(), 1, 1);
    d.result = vmr_db(d.input.data(), int32_t(d.input.size()), d.bytes.data(), room);
    EXPECT_EQ(d.bytes[size_t(room)], 0xEE) << "decryption wrote past its room";
    d.bytes.resize(size_t(room));
    if (d.result >= 0)
        d.bytes.resize(size_t(d.result));
    return d;
}

// Every test works with ready work areas.
class CipherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(vmr_alb(), 1); }
};

} // namespace vmrtest

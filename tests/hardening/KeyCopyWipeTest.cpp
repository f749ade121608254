// The library's copy of the 64-byte key is gone after every encryption and decryption,
// whichever way the call ends: no later fault can leak it.
#include "KeySetUp.h"
#include "vmr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// 64 upper-case letters stepping by 7 through the alphabet from the start offset: Key(1) begins B,
// I, P. Other starts give other keys, so Key(3) is a wrong key for what Key(2) encrypted.
Bytes Key(uint8_t start)
{
    Bytes k(64);
    for (size_t i = 0; i < k.size(); ++i)
        k[i] = uint8_t('A' + (start + i * 7) % 26);
    return k;
}

// The 40-character phrase repeated to n bytes, so lengths such as 500 or 900 come out exact.
Bytes Text(size_t n)
{
    Bytes t(n);
    for (size_t i = 0; i < n; ++i)
        t[i] = uint8_t("velmora keeps the key copy short-lived. "[i % 40]);
    return t;
}

bool KeyCopyIsZero()
{
    return std::all_of(vmr::gKey.key, vmr::gKey.key + 64, [](uint8_t b) { return b == 0; });
}

// _oi with the key, then the call; the key copy must be there before and zero after.
int32_t RunUnderKey(const Bytes& key, const std::function<int32_t()>& call)
{
    // vmr_oi gets a copy, so key remains the untouched reference for the check that the library
    // now holds it.
    Bytes k = key;
    vmr_oi(k.data(), 1, 77);
    EXPECT_TRUE(std::equal(key.begin(), key.end(), vmr::gKey.key));
    const int32_t r = call();
    EXPECT_TRUE(KeyCopyIsZero()) << "result " << r;
    return r;
}

int32_t Encrypt(const Bytes& key, Bytes plain, int32_t room, Bytes* out = nullptr)
{
    // At least one byte, so data() points at storage even when room is zero.
    Bytes buffer(size_t(std::max(room, 1)));
    const int32_t r = RunUnderKey(
        key, [&] { return vmr_eb(plain.data(), int32_t(plain.size()), buffer.data(), room); });
    // Only a positive result is a ciphertext length, and only that many bytes are copied out.
    if (out != nullptr && r > 0)
        *out = Bytes(buffer.begin(), buffer.begin() + r);
    return r;
}

int32_t Decrypt(const Bytes& key, Bytes cipher, int32_t room)
{
    Bytes buffer(size_t(std::max(room, 1)));
    return RunUnderKey(
        key, [&] { return vmr_db(cipher.data(), int32_t(cipher.size()), buffer.data(), room); });
}

class KeyCopy : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(vmr_alb(), 1); }
};

} // namespace

TEST_F(KeyCopy, IsWipedAfterEveryEncryption)
{
    const Bytes key = Key(1), plain = Text(500);
    Bytes cipher;
    // full is the exact ciphertext length for this text, so room full-1 must fail at the last
    // stage and room full must just succeed.
    const int32_t full = Encrypt(key, plain, 100000, &cipher);
    ASSERT_GT(full, 0);
    const struct {
        const char* what;
        Bytes plain;
        int32_t room;
        int32_t result;
    } cases[] = {
        {"empty plaintext", {}, 100, 0},
        {"no room for the filler", plain, 10, -1},
        {"no room for the payload", plain, 400, -2},
        {"no room for the check value", plain, full - 1, -3},
        {"enough room", plain, full, full},
    };
    // Every path, whether success, refusal or empty input, goes through RunUnderKey and so is
    // checked for a zeroed key copy.
    for (const auto& c : cases)
        EXPECT_EQ(Encrypt(key, c.plain, c.room), c.result) << c.what;
}

TEST_F(KeyCopy, IsWipedAfterEveryDecryption)
{
    const Bytes key = Key(2), plain = Text(900);
    Bytes cipher;
    ASSERT_GT(Encrypt(key, plain, 100000, &cipher), 0);
    Bytes cut(cipher.begin(), cipher.end() - 20);
    Bytes noise(600);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 131 + 7);
    // A valid ciphertext gives back its 900 plaintext bytes; each failure has its own negative
    // code, and the key copy is checked after each.
    const struct {
        const char* what;
        Bytes key;
        Bytes cipher;
        int32_t room;
        int32_t result;
    } cases[] = {
        {"valid", key, cipher, 100000, 900},
        {"cut short", key, cut, 100000, -6},
        {"no room for the plaintext", key, cipher, 100, -7},
        {"empty", key, {}, 100, -9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decrypt(c.key, c.cipher, c.room), c.result) << c.what;
    // Whatever a wrong key or noise decodes to, the result is a refusal.
    EXPECT_LT(Decrypt(Key(3), cipher, 100000), 0);
    EXPECT_LT(Decrypt(key, noise, 100000), 0);
}

/*
 * Checks the MD5 adapter against the standard test vectors and against Qt's MD5, including updates
 * split in two and a refused negative length. The one-shot md5 and the init, update, final
 * sequence over a caller-owned context must give the same digest.
 */
#include "outside/DigestLib.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <array>

namespace {

// RFC 1321's test suite, and the three letters whose digest the key checksum starts from.
TEST(DigestLib, GivesTheRfc1321Digests)
{
    const struct {
        const char* input;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"ABC", "902fbdd2b1df0c4f70b4a5d23525e932"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(DigestLib::md5(QByteArray(c.input)).toHex(), QByteArray(c.hex));
    }
}

// Lengths around the 56- and 64-byte block edges, all byte values, against Qt's MD5.
TEST(DigestLib, AgreesWithAnotherMd5AtEveryBlockEdge)
{
    // 55 bytes is the longest input whose padding and 8-byte length fit in one 64-byte block, and
    // 56 forces a second block.
    for (int length : {1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 70000}) {
        QByteArray data(length, '\0');
        for (int i = 0; i < length; ++i)
            data[i] = char((i * 131 + length) & 0xFF);
        EXPECT_EQ(DigestLib::md5(data), QCryptographicHash::hash(data, QCryptographicHash::Md5))
            << "length " << length;
    }
}

TEST(DigestLib, UpdatesInPiecesGiveTheSameDigest)
{
    const QByteArray data(300, 'x');
    // Split 0 feeds an empty first update, 299 leaves a single byte for the second, and 55 and 64
    // fall on block edges.
    for (int split : {0, 1, 55, 64, 100, 299}) {
        std::array<uint8_t, DigestLib::ContextSize> context{};
        std::array<uint8_t, DigestLib::DigestSize> digest{};
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
        DigestLib::init(context.data());
        DigestLib::update(context.data(), bytes, split);
        DigestLib::update(context.data(), bytes + split, int32_t(data.size() - split));
        DigestLib::final(digest.data(), context.data());
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest.data()), DigestLib::DigestSize),
                  DigestLib::md5(data))
            << "split " << split;
    }
}

TEST(DigestLib, RefusesANegativeLengthWithoutTouchingTheDigest)
{
    std::array<uint8_t, DigestLib::ContextSize> context{};
    std::array<uint8_t, DigestLib::DigestSize> digest{};
    const uint8_t byte = 'a';
    DigestLib::init(context.data());
    // The refused update must leave the context as init left it, so the final digest equals that
    // of empty input.
    EXPECT_LT(DigestLib::update(context.data(), &byte, -1), 0);
    DigestLib::final(digest.data(), context.data());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest.data()), 16), DigestLib::md5({}));
}

} // namespace

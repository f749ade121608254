// The wrapper around the cipher library's key set-up, encryption and decryption.
#include "CodecFixture.h"

#include "crypt/CryptData.h"

// Adds nothing to CodecTest. The fixture's buffers supply MessageWorkBuffer, the work area that
// every CryptData call here is given.
class CryptDataTest : public CodecTest {};

TEST_F(CryptDataTest, RoundTripsDataOfEverySize)
{
    const QString key = TestCipherKey();
    // TestCipherKey yields exactly 64 characters, the only key length CryptData accepts.
    ASSERT_EQ(key.size(), 64);
    // The sizes cover the smallest inputs, the neighbouring sizes 6152 and 6153, and one above
    // MaxMessageSize. This shows that CryptData itself is not bound to the message limit.
    for (qsizetype size : {1, 2, 100, 6152, 6153, 40000, MaxMessageSize + 500}) {
        const QByteArray data = PatternBytes(size, static_cast<unsigned>(size));
        QByteArray cipher;
        const int r = CryptData(buffers.MessageWorkBuffer, data, cipher, key, true);
        ASSERT_GT(r, 0) << size;
        // On success the return value is the output length, and the output array is sized to match
        // it.
        EXPECT_EQ(cipher.size(), r);
        EXPECT_NE(cipher.left(data.size()), data);
        QByteArray plain;
        // Decryption returns the plaintext length, so the result must equal the original size.
        EXPECT_EQ(CryptData(buffers.MessageWorkBuffer, cipher, plain, key, false), size);
        EXPECT_EQ(plain, data) << size;
    }
}

TEST_F(CryptDataTest, SameDataAndKeyGiveTheSameCiphertext)
{
    const QByteArray data = PatternBytes(5000);
    QByteArray first, second;
    ASSERT_GT(CryptData(buffers.MessageWorkBuffer, data, first, TestCipherKey(), true), 0);
    ASSERT_GT(CryptData(buffers.MessageWorkBuffer, data, second, TestCipherKey(), true), 0);
    // Encryption is deterministic for a given key and data. EncDecMsgTest relies on the same
    // property when it compares armour.
    EXPECT_EQ(first, second);
}

TEST_F(CryptDataTest, WrongKeyOrDamagedCiphertextIsRefused)
{
    const QByteArray data = PatternBytes(3000);
    QByteArray cipher;
    ASSERT_GT(CryptData(buffers.MessageWorkBuffer, data, cipher, TestCipherKey(), true), 0);

    QByteArray out = "left over";
    const QString otherKey = QString(64, u'Q');
    // Refusal is a negative return, and the output loses its earlier content instead of keeping
    // it.
    EXPECT_LT(CryptData(buffers.MessageWorkBuffer, cipher, out, otherKey, false), 0);
    EXPECT_TRUE(out.isEmpty());

    QByteArray damaged = cipher;
    // XOR with 0x40 flips a single bit of the middle byte.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x40);
    out = "left over";
    EXPECT_LT(CryptData(buffers.MessageWorkBuffer, damaged, out, TestCipherKey(), false), 0);
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(CryptDataTest, AKeyThatIsNotSixtyFourSingleByteCharactersIsARunTimeFailure)
{
    const QString cases[] = {QString(), QString(63, u'K'), QString(65, u'K'),
                             QString(63, u'K') + QChar(0x0141)};
    for (const QString& key : cases) {
        QByteArray out = "left over";
        // Each bad key gives CryptOtherFailure: an empty key, 63 characters, 65 characters, and 64
        // characters whose last one (U+0141) lies outside Windows-1252.
        EXPECT_EQ(CryptData(buffers.MessageWorkBuffer, "data", out, key, true), CryptOtherFailure)
            << key.size();
        EXPECT_TRUE(out.isEmpty());
    }
    // Windows-1252 characters above 127 are key characters like any other.
    QByteArray cipher, plain;
    const QString euroKey = QString(32, QChar(0x20AC)) + QString(32, QChar(0x00DF));
    ASSERT_GT(CryptData(buffers.MessageWorkBuffer, "data", cipher, euroKey, true), 0);
    EXPECT_EQ(CryptData(buffers.MessageWorkBuffer, cipher, plain, euroKey, false), 4);
    EXPECT_EQ(plain, QByteArray("data"));
}

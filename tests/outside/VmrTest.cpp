#include "outside/Vmr.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// The program's whole road through the cipher library, by name, via the adapter.
TEST(Vmr, MessageRoundTripThroughTheLoadedLibrary)
{
    ASSERT_NO_THROW(Vmr::bindAll());
    EXPECT_EQ(Vmr::cci('A'), -2); // no alphabet before the first key set-up
    ASSERT_EQ(Vmr::alb(), 1);

    // Every key set-up gets a fresh copy, as the program passes them.
    std::vector<uint8_t> key(64);
    auto freshKey = [&] {
        for (int i = 0; i < 64; ++i)
            key[i] = uint8_t('A' + i % 26);
        return key.data();
    };
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "Adapter round trip line " + std::to_string(i) + "\r\n";
    const int32_t len = int32_t(text.size());

    std::vector<uint8_t> in = bytesOf(text);
    std::vector<uint8_t> cipher(len + 16 + 385 * (len / 6152 + 1));
    Vmr::oi(freshKey(), 1, len);
    const int32_t cipherLen = Vmr::eb(in.data(), len, cipher.data(), int32_t(cipher.size()));
    ASSERT_GT(cipherLen, 0);

    cipher.resize(cipherLen + 5); // armouring writes up to 5 bytes past the data
    std::vector<uint8_t> armour(cipherLen * 2 + 1024);
    const int32_t armourLen = Vmr::cob(cipher.data(), cipherLen, armour.data(),
                                       int32_t(armour.size()));
    ASSERT_GT(armourLen, 0);

    Vmr::oi(freshKey(), 1, 0); // builds the armour alphabet
    EXPECT_GE(Vmr::cci(armour[0]), 0);
    std::vector<uint8_t> unarmoured(armourLen);
    const int32_t dataLen = Vmr::dcob(armour.data(), armourLen, unarmoured.data(),
                                      int32_t(unarmoured.size()));
    ASSERT_EQ(dataLen, cipherLen);

    Vmr::oi(freshKey(), 1, dataLen); // decryption needs a non-zero seed, as encryption had
    std::vector<uint8_t> plain(len + 10232);
    const int32_t plainLen = Vmr::db(unarmoured.data(), dataLen, plain.data(),
                                     int32_t(plain.size()));
    ASSERT_EQ(plainLen, len);
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + plainLen), text);

    std::vector<uint8_t> sentences(411, 0xFF);
    const int32_t sentencesLen = Vmr::mt(7, sentences.data());
    ASSERT_GT(sentencesLen, 0);
    ASSERT_LT(sentencesLen, 411);
    EXPECT_EQ(sentences[sentencesLen], 0);

    Vmr::dalb();
    Vmr::dalb(); // a second release does nothing
}

} // namespace

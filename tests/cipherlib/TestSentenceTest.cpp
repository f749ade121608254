// The test sentence generator: the worked example, the layout of every text,
// and the bounds the self-test relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ByteGen.h"
#include "vmr.h"

namespace {

// Runs vmr_mt into a buffer of 0xEE bytes and checks that a single zero follows the returned
// length. This shows the text is exactly n bytes and nothing is written after its terminator.
std::string Sentences(int32_t seed, int32_t* length = nullptr)
{
    uint8_t out[1024];
    std::memset(out, 0xEE, sizeof out);
    const int32_t n = vmr_mt(seed, out);
    if (length)
        *length = n;
    EXPECT_GE(n, 0);
    EXPECT_EQ(out[n], 0) << "terminating zero";
    EXPECT_EQ(out[n + 1], 0xEE) << "nothing after the terminating zero";
    return std::string(reinterpret_cast<char*>(out), size_t(n));
}

TEST(TestSentences, SeedOneGivesTheWorkedExample)
{
    const std::string expected =
        "By the way, conniving drinkers usually imitate reckless landlords\r\n"
        "because zealous lawyers and politicians usually frolic with female company\r\n"
        "and tipsy actors usually chase ambitious con artists!!\r\n";
    // The 199 bytes include the three CR LF pairs.
    ASSERT_EQ(expected.size(), 199u);
    int32_t length = 0;
    EXPECT_EQ(Sentences(1, &length), expected);
    EXPECT_EQ(length, 199);
}

TEST(TestSentences, EverySeedGivesThreeLinesWithinTheBoundsAndReseedsLibRand)
{
    size_t shortest = 1000, longest = 0;
    // Checks every seed from 0 to 32000: three CR LF lines, the last one ending the text, no
    // doubled spaces, and a length from 112 to 410 bytes.
    for (int32_t seed = 0; seed <= 32000; ++seed) {
        const std::string text = Sentences(seed);
        shortest = std::min(shortest, text.size());
        longest = std::max(longest, text.size());
        ASSERT_EQ(text.substr(text.size() - 2), "\r\n") << seed;
        size_t lines = 0;
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
            ++lines;
        ASSERT_EQ(lines, 3u) << seed;
        ASSERT_EQ(text.find("  "), std::string::npos) << seed;
    }
    EXPECT_GE(shortest, 112u);
    EXPECT_LE(longest, 410u);

    // The same seed, the same text; the generator leaves LibRand after its 21 draws.
    EXPECT_EQ(Sentences(31999), Sentences(31999));
    // After vmr_mt(77), LibRand must be where seeding it with 77 and drawing 21 values leaves it,
    // so the next values agree.
    Sentences(77);
    const int32_t next = vmr::LibRand();
    vmr::SeedLibRand(77);
    for (int i = 0; i < 21; ++i)
        vmr::LibRand();
    EXPECT_EQ(vmr::LibRand(), next);
}

} // namespace

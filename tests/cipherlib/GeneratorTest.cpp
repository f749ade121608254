// Byte generators, LibRand and MD5 against values worked out from their
// definitions and from the published MD5 test suite.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "ByteGen.h"
#include "KeySetUp.h"
#include "Md5.h"

namespace {

struct StepCase {
    uint32_t state;
    uint32_t next;
};

// Step keeps unsigned 32-bit wrap-around, so a negative formula value stays as its
// two's-complement pattern. Only a result of exactly 0 becomes 0x7FFFFFFF.
TEST(ByteGenA, StepsTheMinimalStandardFormulaAndReplacesOnlyAnExactZero)
{
    // next = 16807 * (s mod 127773) - 2836 * (s div 127773), worked by hand.
    const StepCase cases[] = {
        {1, 16807},
        {0, 0x7FFFFFFF},          // 0 gives exactly 0: replaced
        {0x7FFFFFFF, 0x7FFFFFFF}, // 16807 * 2836 - 2836 * 16807 = 0: replaced
        {127773, 0xFFFFF4EC},     // -2836 keeps its two's-complement pattern
        {0xFFFFFFFF, 16807},      // 16807 * 5673 - 2836 * 33614
        {2 * 127773 + 5, 84035 - 5672},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vmr::ByteGenA::Step(c.state), c.next) << c.state;
}

TEST(ByteGenA, StepDividesExactlyAtEveryQuotientBoundary)
{
    // A reciprocal that rounds wrongly shows first just below a multiple of 127773.
    const auto formula = [](uint32_t s) {
        // The unsigned expression wraps exactly like the case table. For example, s = 127773 gives
        // 0 - 2836 = 0xFFFFF4EC.
        const uint32_t next = 16807u * (s % 127773u) - 2836u * (s / 127773u);
        return next == 0 ? 0x7FFFFFFFu : next;
    };
    // multiple is 64-bit so that adding 127773 past 0xFFFFFFFF ends the loop instead of wrapping.
    // That gives 33614 multiples, each checked together with the value just below it.
    for (uint64_t multiple = 127773; multiple <= 0xFFFFFFFFu; multiple += 127773) {
        for (uint64_t s : {multiple - 1, multiple})
            ASSERT_EQ(vmr::ByteGenA::Step(uint32_t(s)), formula(uint32_t(s))) << s;
    }
    // The last 1001 states up to 0xFFFFFFFF. The loop ends when s wraps to 0.
    for (uint32_t s = 0xFFFFFFFFu - 1000; s != 0; ++s)
        ASSERT_EQ(vmr::ByteGenA::Step(s), formula(s)) << s;
}

TEST(ByteGenA, YieldsTheThreeLowBytesOfEachNewStateLowestFirst)
{
    vmr::ByteGenA a;
    a.state = 1;
    // Position 3 marks the current state as used up, so the first Draw steps the state before
    // taking a byte.
    a.position = 3;
    // 16807 = 0x41A7; then 16807 * 16807 = 282475249 = 0x10D63AF1.
    const uint8_t expected[] = {0xA7, 0x41, 0x00, 0xF1, 0x3A, 0xD6};
    for (uint8_t e : expected)
        EXPECT_EQ(a.Draw(), e);
}

TEST(ByteGenB, YieldsTheThreeHighBytesOfEachNewStateLowestFirst)
{
    vmr::ByteGenB b;
    b.state = 0;
    // For this generator, position 4 marks the state as used up. The next state is s * 2956221 +
    // 4796144 mod 2^32, and bytes 1, 2 and 3 are taken: 0x00492EF0 yields 2E, 49, 00.
    b.position = 4;
    // 0 -> 4796144 = 0x00492EF0; then 4796144 * 2956221 + 4796144 mod 2^32.
    const uint32_t second = uint32_t(uint64_t(4796144) * 2956221 + 4796144);
    const uint8_t expected[] = {
        0x2E, 0x49, 0x00, uint8_t(second >> 8), uint8_t(second >> 16), uint8_t(second >> 24)};
    for (uint8_t e : expected)
        EXPECT_EQ(b.Draw(), e);
}

TEST(ByteGenerators, RunsOfDrawsGiveTheSingleDrawsAndLeaveTheSameState)
{
    // Runs start at every position within a step and end before, inside and after the
    // stretches that are taken several steps at a time.
    for (int start = 0; start < 3; ++start) {
        for (int n : {0, 1, 2, 3, 5, 11, 12, 13, 24, 26, 35, 400}) {
            vmr::ByteGenA a, singleA;
            vmr::ByteGenB b, singleB;
            a.state = singleA.state = 0x9E3779B9u + uint32_t(n);
            b.state = singleB.state = 0x7F4A7C15u + uint32_t(n);
            // Single draws first move both copies to the same offset within a step.
            for (int i = 0; i < start; ++i) {
                a.Draw(), singleA.Draw();
                b.Draw(), singleB.Draw();
            }
            uint8_t runA[400], runB[400], bothA[400], bothB[400];
            // Copies taken before the runs, so that DrawRuns starts from the same state as
            // DrawRun.
            vmr::ByteGenA a2 = a;
            vmr::ByteGenB b2 = b;
            a.DrawRun(runA, n);
            b.DrawRun(runB, n);
            vmr::DrawRuns(a2, bothA, b2, bothB, n);
            for (int i = 0; i < n; ++i) {
                const uint8_t expectedA = singleA.Draw(), expectedB = singleB.Draw();
                ASSERT_EQ(runA[i], expectedA) << start << " " << n << " " << i;
                ASSERT_EQ(bothA[i], expectedA) << start << " " << n << " " << i;
                ASSERT_EQ(runB[i], expectedB) << start << " " << n << " " << i;
                ASSERT_EQ(bothB[i], expectedB) << start << " " << n << " " << i;
            }
            // After a run, state and position must match the single-draw generators too, so later
            // draws continue the same sequence.
            for (const vmr::ByteGenA& run : {a, a2})
                EXPECT_TRUE(run.state == singleA.state && run.position == singleA.position)
                    << start << " " << n;
            for (const vmr::ByteGenB& run : {b, b2})
                EXPECT_TRUE(run.state == singleB.state && run.position == singleB.position)
                    << start << " " << n;
        }
    }
}

TEST(LibRand, MatchesTheClassicSequenceAndStartsAtOneInEveryThread)
{
    // state = state * 214013 + 2531011, and the output is (state >> 16) & 0x7FFF. From seed 1 this
    // gives 41, 18467 and 6334.
    vmr::SeedLibRand(1);
    EXPECT_EQ(vmr::LibRand(), 41);
    EXPECT_EQ(vmr::LibRand(), 18467);
    EXPECT_EQ(vmr::LibRand(), 6334);

    vmr::SeedLibRand(12345);
    int32_t inOtherThread[2] = {};
    // The new thread sees the starting seed of 1, not the 12345 set here, so each thread keeps its
    // own state.
    std::thread([&] {
        inOtherThread[0] = vmr::LibRand();
        inOtherThread[1] = vmr::LibRand();
    }).join();
    EXPECT_EQ(inOtherThread[0], 41);
    EXPECT_EQ(inOtherThread[1], 18467);

    // A large seed wraps in 32 bits: state = seed * 214013 + 2531011.
    vmr::SeedLibRand(0xFFFFFFFFu);
    EXPECT_EQ(vmr::LibRand(), int32_t(((0xFFFFFFFFu * 214013u + 2531011u) >> 16) & 0x7FFF));
}

struct StartCase {
    uint32_t w1, w3;
    uint8_t key0, key1, key2;
    uint32_t expected;
};

TEST(KeySetUp, ByteGenAStartStateCoversZeroLargeAndOrdinarySums)
{
    const StartCase cases[] = {
        {0, 0, 7, 11, 13, 7 * 11 * 13}, // zero sum: product of the first three key bytes
        {0x80000000u, 0x80000000u, 200, 200, 200, 8000000}, // wraps to zero
        {0, 0, 0, 50, 60, 0},
        {0x7FFFFFFFu, 0, 0, 1, 1, 0x7FFFFFFFu / 3}, // above 0x7FFFFFFE: divided by key[0] mod 4 + 3
        {0x7FFFFFFFu, 0, 7, 1, 1, 0x7FFFFFFFu / 6},
        {0xFFFFFFF0u, 0x0000000Fu, 5, 1, 1, 0xFFFFFFFFu / 4},
        {0x7FFFFFFEu, 0, 3, 1, 1, 0x7FFFFFFEu}, // at the bound: unchanged
        {123, 456, 3, 1, 1, 579},
    };
    // The start state is w1 + w3 mod 2^32, worked per case. A zero sum gives key[0] * key[1] *
    // key[2], for example 200 * 200 * 200 = 8000000 after 0x80000000 twice wraps to 0. A sum above
    // 0x7FFFFFFE is divided by key[0] mod 4 + 3: key[0] 7 gives 6, and key[0] 5 gives 4.
    for (const auto& c : cases) {
        const uint8_t key[3] = {c.key0, c.key1, c.key2};
        EXPECT_EQ(vmr::ByteGenAStartState(c.w1, c.w3, key), c.expected) << c.w1 << " " << c.w3;
    }
}

std::string Hex(const uint8_t* d, size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        // High nibble first, so a byte of 0x0c prints as "0c".
        s += digits[d[i] >> 4];
        s += digits[d[i] & 15];
    }
    return s;
}

TEST(Md5, MatchesThePublishedTestSuite)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases) {
        uint8_t d[16];
        vmr::Md5Digest(reinterpret_cast<const uint8_t*>(text.data()), text.size(), d);
        EXPECT_EQ(Hex(d, 16), digest) << text;

        // Fed in uneven pieces, the digest is the same.
        vmr::Md5 md5;
        // Pieces of 7 bytes, the last one shorter. The empty text makes no Update call at all
        // before Final.
        for (size_t i = 0; i < text.size(); i += 7)
            md5.Update(reinterpret_cast<const uint8_t*>(text.data()) + i,
                       std::min<size_t>(7, text.size() - i));
        md5.Final(d);
        EXPECT_EQ(Hex(d, 16), digest) << text;
    }
}

} // namespace

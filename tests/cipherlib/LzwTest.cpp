// The LZW codec: a hand-worked code stream, round trips at every width, the
// frozen dictionary, and expansion of damaged streams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CipherTestSupport.h"
#include "Lzw.h"
#include "WorkAreas.h"

namespace {

using vmrtest::Bytes;

// Packs codes most significant bit first; bits after the last whole byte are dropped.
Bytes Pack(const std::vector<uint32_t>& codes, int width)
{
    Bytes out;
    uint64_t bits = 0;
    int count = 0;
    for (uint32_t code : codes) {
        bits = (bits << width) | code;
        count += width;
        while (count >= 8) {
            out.push_back(uint8_t(bits >> (count - 8)));
            count -= 8;
        }
    }
    return out;
}

class Lzw : public vmrtest::CipherTest {
protected:
    Bytes Compress(const Bytes& s, int width)
    {
        Bytes out(vmr::kWorkAreaSize);
        const int n = vmr::LzwCompress(s.data(), int(s.size()), width, out.data());
        out.resize(size_t(std::max(n, 0)));
        lastResult = n;
        return out;
    }
    vmr::LzwExpansion Expand(const Bytes& in, int width, Bytes& out,
                             int limit = vmr::kExpansionLimit)
    {
        out.assign(size_t(limit) + 1, 0xEE);
        const auto e = vmr::LzwExpand(in.data(), int(in.size()), width, out.data(), limit);
        EXPECT_EQ(out[size_t(limit)], 0xEE) << "expansion wrote past its limit";
        out.resize(size_t(e.produced));
        return e;
    }
    int lastResult = 0;
};

TEST_F(Lzw, CompressesAClassicExampleToTheHandWorkedCodes)
{
    const std::string text = "ABABABA"; // A, B, AB(256), ABA(258) then END and the flushing 0
    const Bytes s(text.begin(), text.end());
    for (int width : {10, 11, 12}) {
        const uint32_t end = (1u << width) - 1;
        EXPECT_EQ(Compress(s, width), Pack({'A', 'B', 256, 258, end, 0}, width)) << width;
    }
}

TEST_F(Lzw, FailsWhenTheOutputWouldNotBeShorterThanTheLimit)
{
    const Bytes cases[] = {Bytes{'x'}, Bytes{'x', 'y'}, vmrtest::RandomBytes(100, 1),
                           vmrtest::RandomBytes(8000, 2)};
    for (const auto& s : cases) {
        for (int width : {10, 11, 12}) {
            Compress(s, width);
            EXPECT_EQ(lastResult, -1) << s.size() << " bytes, width " << width;
        }
    }
}

TEST_F(Lzw, RoundTripsAtEveryWidthIncludingAFullFrozenDictionary)
{
    Bytes mixed = vmrtest::TextBytes(6000, 3);
    const Bytes noise = vmrtest::RandomBytes(1500, 4);
    mixed.insert(mixed.begin() + 3000, noise.begin(), noise.end()); // fills the dictionary early
    const Bytes cases[] = {vmrtest::Repeated(12, 'a'), vmrtest::TextBytes(10232, 5),
                           vmrtest::Repeated(10232, 0), mixed, vmrtest::TextBytes(400, 6)};
    for (const auto& s : cases) {
        for (int width : {10, 11, 12}) {
            const Bytes packed = Compress(s, width);
            ASSERT_GT(lastResult, 0) << s.size() << " bytes, width " << width;
            EXPECT_LE(packed.size(), s.size() + 2);
            Bytes out;
            const auto e = Expand(packed, width, out);
            EXPECT_EQ(e.result, int(s.size()));
            EXPECT_EQ(out, s) << s.size() << " bytes, width " << width;
        }
    }
}

TEST_F(Lzw, ExpansionOfDamagedStreamsStaysInsideItsLimit)
{
    // Nothing but zero codes never reaches the end code: the limit stops it.
    Bytes out;
    auto e = Expand(Bytes{}, 10, out);
    EXPECT_EQ(e.result, -1);
    EXPECT_EQ(e.produced, vmr::kExpansionLimit);

    // Bytes past the stream read as zero: "A" then zeros also runs into the limit.
    e = Expand(Pack({'A', 0}, 12), 12, out, 100);
    EXPECT_EQ(e.result, -1);
    EXPECT_EQ(out[0], 'A');
    EXPECT_EQ(out.size(), 100u);

    // A stream ending right after its end code expands without reading further.
    e = Expand(Pack({'h', 'i', 1023, 0}, 10), 10, out);
    EXPECT_EQ(e.result, 2);
    EXPECT_EQ(out, (Bytes{'h', 'i'}));
}

TEST_F(Lzw, ExpansionStopsAtALoopOfPrefixLinks)
{
    // 257 before it exists, then 256 = (257, 0), then 257 = (256, 'x'): 256 and 257
    // now name each other, and expanding 256 follows the loop.
    Bytes out;
    for (int round = 0; round < 2; ++round) { // the same result whatever ran before
        const auto e = Expand(Pack({257, 256, 'x', 256, 1023, 0}, 10), 10, out);
        EXPECT_EQ(e.result, -2);
        EXPECT_EQ(out, (Bytes{1, 0, 0, 1, 'x'}));
    }
}

} // namespace

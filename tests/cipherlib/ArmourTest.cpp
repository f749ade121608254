// The printable armour: alphabet, line layout, the bit layout of the groups,
// the trailer, and unarmouring of damaged or reflowed text.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "Armour.h"
#include "CipherTestSupport.h"
#include "KeySetUp.h"

namespace {

using namespace vmrtest;

const std::string kBaseOrder = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789.!";

std::string Alphabet(const uint8_t digest[16])
{
    uint8_t a[64];
    vmr::BuildArmourAlphabet(digest, a);
    return std::string(a, a + 64);
}

struct Armoured {
    int32_t result;
    std::string text;
    Bytes input; // the caller's buffer after the call, with its 5 bytes of room
};

// Copies the data into a buffer with five spare bytes set to 0xEE, because vmr_cob writes the
// padding and trailer after the data. The output has one guard byte past the room, which must
// still be 0xEE after the call. A negative result leaves the text empty.
Armoured Armour(const Bytes& data, int32_t room = 200000)
{
    Armoured a{0, {}, data};
    // Five bytes hold the largest tail: at most 2 bytes of padding plus the 3-byte trailer.
    a.input.resize(data.size() + 5, 0xEE);
    std::string out(size_t(room) + 1, '\xEE');
    a.result = vmr_cob(a.input.data(), int32_t(data.size()), reinterpret_cast<uint8_t*>(out.data()),
                       room);
    EXPECT_EQ(out[size_t(room)], '\xEE') << "armour wrote past its room";
    // A failed call (-1) gives an empty text, not a resize to a negative length.
    out.resize(size_t(std::max(a.result, 0)));
    a.text = out;
    return a;
}

// The text is copied into a mutable byte buffer because vmr_dcob rewrites its input in place. The
// output gets a guard byte at index room and is cut to the result, or emptied when the result is
// negative.
int32_t Unarmour(const std::string& text, Bytes& out, int32_t room = 200000)
{
    Bytes in(text.begin(), text.end());
    out.assign(size_t(room) + 1, 0xEE);
    const int32_t n = vmr_dcob(in.data(), int32_t(in.size()), out.data(), room);
    EXPECT_EQ(out[size_t(room)], 0xEE) << "unarmour wrote past its room";
    out.resize(size_t(std::max(n, 0)));
    return n;
}

// Splits on CR LF only. Text after the last CR LF fails the expectation and is dropped.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Every test here starts with key 77 installed by vmr_oi(k, 0, 0), so vmr::ArmourAlphabet and
// vmr_cci follow that key's order.
class ArmourTest : public CipherTest {
protected:
    void SetUp() override
    {
        CipherTest::SetUp();
        Bytes k = MakeKey(77);
        vmr_oi(k.data(), 0, 0);
    }
};

TEST(ArmourAlphabet, ZeroDigestRotatesTheBaseOrderByThree)
{
    // Every j is 0, so each round moves every character one place to the front.
    const uint8_t zero[16] = {};
    // The expected order begins "bCc" and ends "!AaB": the first three characters of the base
    // order move to the back.
    EXPECT_EQ(Alphabet(zero), kBaseOrder.substr(3) + kBaseOrder.substr(0, 3));
}

// Twenty random digests must each give the same alphabet twice, a reordering of exactly the base
// characters, and all twenty different orders.
TEST(ArmourAlphabet, IsAPermutationOfTheBaseOrderThatFollowsTheDigest)
{
    std::set<std::string> seen;
    for (uint32_t s = 1; s <= 20; ++s) {
        const Bytes d = RandomBytes(16, s);
        std::string a = Alphabet(d.data());
        EXPECT_EQ(Alphabet(d.data()), a);
        seen.insert(a);
        // Sorting both strings compares them as multisets, so any duplicate or missing character
        // fails.
        std::sort(a.begin(), a.end());
        std::string base = kBaseOrder;
        std::sort(base.begin(), base.end());
        EXPECT_EQ(a, base);
    }
    EXPECT_EQ(seen.size(), 20u);
}

// vmr_cci gives a character's position in the current key's alphabet, and -1 for anything outside
// it.
TEST_F(ArmourTest, CharacterIndexFollowsTheKeysAlphabet)
{
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(vmr_cci(vmr::ArmourAlphabet[i]), i);
    // None of these is in the base order; '+' and '/' from standard base64 are replaced there by
    // '.' and '!'.
    for (int c :
         {0, int(' '), int(','), int('='), int('+'), int('/'), int('\r'), int('\n'), 0x80, 0xFF})
        EXPECT_EQ(vmr_cci(c), -1) << c;
    // Only the low 8 bits count.
    EXPECT_EQ(vmr_cci(0x100 + vmr::ArmourAlphabet[5]), 5);
    // In two's complement, -256 + c has the same low 8 bits as c, so it maps to the same position.
    EXPECT_EQ(vmr_cci(-256 + vmr::ArmourAlphabet[9]), 9);

    // Another key, another order; the same key, the same order.
    const std::string first(vmr::ArmourAlphabet, vmr::ArmourAlphabet + 64);
    // Installing key 78 reorders the alphabet. Installing key 77 again restores the first order,
    // so the order depends on the key alone.
    Bytes other = MakeKey(78);
    vmr_oi(other.data(), 0, 0);
    EXPECT_NE(std::string(vmr::ArmourAlphabet, vmr::ArmourAlphabet + 64), first);
    Bytes same = MakeKey(77);
    vmr_oi(same.data(), 0, 0);
    EXPECT_EQ(std::string(vmr::ArmourAlphabet, vmr::ArmourAlphabet + 64), first);
}

// The sizes straddle multiples of 3 and the one-line and multi-line boundaries. Each output's
// length must equal the result. Every line except the last is 44, 48, 52 or 56 characters, and the
// last is 8 to 60.
TEST_F(ArmourTest, LinesCarryTheBytesPaddingAndTrailerInBase64BitOrder)
{
    for (size_t n : {size_t(1), size_t(2), size_t(3), size_t(4), size_t(32), size_t(33), size_t(42),
                     size_t(43), size_t(1000), size_t(50000)}) {
        const Bytes data = RandomBytes(n, uint32_t(n));
        const Armoured a = Armour(data);
        ASSERT_GT(a.result, 0) << n;
        EXPECT_EQ(a.result, int32_t(a.text.size()));

        const auto lines = Lines(a.text);
        ASSERT_FALSE(lines.empty());
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            const size_t len = lines[i].size();
            EXPECT_TRUE(len == 44 || len == 48 || len == 52 || len == 56)
                << n << " line " << i << ": " << len;
        }
        // Eight is the shortest possible line: 1 byte plus 2 bytes of padding plus the 3-byte
        // trailer is 6 bytes, or 8 characters.
        EXPECT_GE(lines.back().size(), 8u);
        EXPECT_LE(lines.back().size(), 60u);

        // Decode the characters by their positions and unpack six bits each.
        Bytes stream;
        // Characters are unpacked most significant bit first. Only the low count bits (never more
        // than 13) are read, so bits shifted past bit 31 do not matter.
        uint32_t bits = 0;
        int count = 0;
        for (const auto& line : lines) {
            for (char c : line) {
                const int32_t v = vmr_cci(uint8_t(c));
                ASSERT_GE(v, 0) << "character outside the alphabet";
                bits = (bits << 6) | uint32_t(v);
                count += 6;
                if (count >= 8) {
                    stream.push_back(uint8_t(bits >> (count - 8)));
                    count -= 8;
                }
            }
        }
        // Padding makes the data a multiple of 3 bytes. For example, n = 4 gives padding 2 and a
        // 9-byte stream of 12 characters.
        const size_t padding = (3 - n % 3) % 3;
        ASSERT_EQ(stream.size(), n + padding + 3) << n;
        EXPECT_TRUE(std::equal(data.begin(), data.end(), stream.begin()));
        EXPECT_EQ(stream[n + padding], padding) << "trailer starts with the padding count";
        // Padding and trailer were written into the caller's buffer after the data.
        EXPECT_TRUE(std::equal(stream.begin(), stream.end(), a.input.begin())) << n;
    }
}

TEST_F(ArmourTest, ShortInputsGiveOneLineAndUnarmourToTheirLength)
{
    struct Case {
        size_t n;
        size_t characters; // including CR LF
    };
    // n = 1: 1 + 2 + 3 = 6 bytes, 8 characters plus CR LF = 10. n = 6: 6 + 0 + 3 = 9 bytes, 12
    // characters, so 14.
    const Case cases[] = {{1, 10}, {2, 10}, {3, 10}, {4, 14}, {6, 14}};
    for (const auto& c : cases) {
        const Bytes data = RandomBytes(c.n, 5);
        const Armoured a = Armour(data);
        EXPECT_EQ(a.result, int32_t(c.characters)) << c.n;
        Bytes out;
        EXPECT_EQ(Unarmour(a.text, out), int32_t(c.n));
        out.resize(c.n);
        EXPECT_EQ(out, data);
    }
}

// 42 bytes need no padding, so 45 bytes make 60 characters. Where the line breaks fall depends on
// vmr::LibRand. Across the 40 seeds there must be either one 60-character line or a 44, 48 or
// 52-character first line followed by the rest. All four first-line lengths must occur.
TEST_F(ArmourTest, FortyTwoBytesGiveOneLongLineOrAShorterFirstLine)
{
    std::set<size_t> firstLines;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        vmr::SeedLibRand(seed);
        const auto lines = Lines(Armour(RandomBytes(42, seed)).text);
        if (lines.size() == 1) {
            EXPECT_EQ(lines[0].size(), 60u);
        } else {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0].size() + lines[1].size(), 60u);
        }
        firstLines.insert(lines[0].size());
    }
    EXPECT_EQ(firstLines, (std::set<size_t>{44, 48, 52, 60}));
}

// An empty input returns 0 and takes no vmr::LibRand draw: the next draw after the call equals the
// first draw of the same seed.
TEST_F(ArmourTest, EmptyInputWritesNothingAndDrawsNothing)
{
    vmr::SeedLibRand(4321);
    const int32_t firstDraw = vmr::LibRand();
    vmr::SeedLibRand(4321);
    const Armoured a = Armour(Bytes{});
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(vmr::LibRand(), firstDraw);
}

// The same seed before each call gives the same line layout, so the first result is the exact room
// needed. That room reproduces the same text, and one byte less gives -1.
TEST_F(ArmourTest, OutputRoomExactlyEnoughSucceedsOneLessFails)
{
    for (size_t n : {size_t(1), size_t(100), size_t(5000)}) {
        const Bytes data = RandomBytes(n, 9);
        vmr::SeedLibRand(55);
        const Armoured a = Armour(data);
        vmr::SeedLibRand(55);
        EXPECT_EQ(Armour(data, a.result).text, a.text);
        vmr::SeedLibRand(55);
        const Armoured shortOne = Armour(data, a.result - 1);
        EXPECT_EQ(shortOne.result, -1);
    }
}

TEST_F(ArmourTest, UnarmourIgnoresWhereTheLineBreaksFall)
{
    const Bytes data = RandomBytes(777, 3);
    const std::string text = Armour(data).text;
    std::string chars;
    for (char c : text)
        if (c != '\r' && c != '\n')
            chars += c;
    // The variants are: no breaks at all, LF only, breaks moved (a leading CR LF and "\n\r\n"
    // after every 17th character), and a lone CR after every 50 characters.
    std::string lfOnly, moved = "\r\n", crOnly;
    for (char c : text)
        if (c != '\r')
            lfOnly += c;
    for (size_t i = 0; i < chars.size(); ++i) {
        moved += chars[i];
        if (i % 17 == 3)
            moved += "\n\r\n";
        crOnly += chars[i];
        if (i % 50 == 49)
            crOnly += '\r';
    }
    for (const std::string& variant : {text, chars, lfOnly, moved, crOnly}) {
        Bytes out;
        EXPECT_EQ(Unarmour(variant, out), 777);
        out.resize(777);
        EXPECT_EQ(out, data);
    }
}

TEST_F(ArmourTest, UnarmourSqueezesCharactersToTheFrontAndLeavesTheRestOfItsInput)
{
    // The input keeps, at its front, each character's alphabet position in order, and
    // past that front its own bytes, wherever the line breaks fall (at the very end too).
    const std::string text = Armour(RandomBytes(300, 4)).text;
    std::string chars;
    for (char c : text)
        if (c != '\r' && c != '\n')
            chars += c;
    // The variants add 35 trailing LFs, a leading LF with a trailing CR LF, and a run of 40 LFs
    // after 37 characters.
    for (const std::string& variant :
         {text, text + std::string(35, '\n'), "\n" + chars + "\r\n",
          chars.substr(0, 37) + std::string(40, '\n') + chars.substr(37)}) {
        Bytes in(variant.begin(), variant.end()), out(1000);
        ASSERT_GT(vmr_dcob(in.data(), int32_t(in.size()), out.data(), 1000), 0);
        for (size_t i = 0; i < chars.size(); ++i)
            ASSERT_EQ(in[i], uint8_t(vmr_cci(uint8_t(chars[i])))) << i;
        // The bytes past the squeezed characters are compared with the variant's own bytes at the
        // same offsets.
        EXPECT_TRUE(std::equal(in.begin() + long(chars.size()), in.end(),
                               variant.begin() + long(chars.size())));
    }
}

// What the trailer of any character run says, decoded here without the library's
// lookup table: a missing character of a last group counts as a foreign one (255).
int32_t TrailerLength(const std::string& chars)
{
    // One group per started four characters. For example, 44 characters make 11 groups and 33
    // bytes.
    const size_t groups = (chars.size() + 3) / 4;
    auto value = [&](size_t i) -> uint32_t {
        if (i >= chars.size())
            return 255;
        const uint8_t* at = std::find(vmr::ArmourAlphabet, vmr::ArmourAlphabet + 64,
                                      uint8_t(chars[i]));
        return at == vmr::ArmourAlphabet + 64 ? 255 : uint32_t(at - vmr::ArmourAlphabet);
    };
    const size_t last = (groups - 1) * 4;
    // The padding count is the first byte of the last group: six bits from its first character and
    // the top two bits of its second. The uint8_t keeps only the low 8 bits when a value is 255.
    const uint8_t padding = uint8_t((value(last) << 2) | (value(last + 1) >> 4));
    return int32_t(groups * 3) - padding - 3;
}

TEST_F(ArmourTest, UnarmourRefusesOnlyLackOfRoomAndOtherwiseGivesWhatTheTrailerSays)
{
    const std::string good =
        Armour(RandomBytes(30, 4)).text; // 30 bytes, no padding, trailer: 44 characters
    std::string chars;
    for (char c : good)
        if (c != '\r' && c != '\n')
            chars += c;
    ASSERT_EQ(chars.size(), 44u);

    // A trailer whose padding count is above 2 only comes from damage (or a wrong key);
    // the result is still the trailer's, for the decryption to refuse.
    std::string badTrailer = chars;
    Bytes probe;
    // The second character of the last group carries the padding count's low two bits.
    for (int v = 0; v < 64; ++v) {
        badTrailer[41] = char(vmr::ArmourAlphabet[v]);
        EXPECT_EQ(Unarmour(badTrailer, probe), 30 - (v >> 4)) << v;
    }

    // Nothing to read, or no room: -1, the caller's buffers untouched.
    struct Refused {
        const char* what;
        std::string text;
        int32_t room;
    };
    // A cut to 41 characters still starts 11 groups, which need 33 bytes of room. The full 44
    // characters need 33 bytes as well, so a room of 32 is one short.
    const Refused refused[] = {
        {"empty", "", 100},
        {"only line breaks", "\r\n\r\n\n", 100},
        {"room one short", chars, 32},
        {"a cut group needs a whole group's room", chars.substr(0, 41), 30},
        {"negative room", chars, -5},
    };
    for (const auto& c : refused) {
        Bytes out;
        Bytes in(c.text.begin(), c.text.end());
        const Bytes before = in;
        // Clamping keeps the buffer sizing valid for the negative room; the call itself still
        // receives the negative value.
        const size_t room = size_t(std::max(c.room, 0));
        out.assign(room + 1, 0xEE);
        EXPECT_EQ(vmr_dcob(in.data(), int32_t(in.size()), out.data(), c.room), -1) << c.what;
        EXPECT_EQ(in, before) << c.what << ": input left as it was";
        // Every output byte, the guard byte included, must still be 0xEE.
        EXPECT_EQ(size_t(std::count(out.begin(), out.end(), 0xEE)), room + 1)
            << c.what << ": nothing written";
    }

    // Any other content, however short or cut: the trailer's length, written within the
    // room of 3 bytes per started group of 4 characters.
    const std::string foreign = "  ,=+/\t\x01\xFF";
    std::vector<std::string> texts = {chars.substr(0, 4), chars.substr(0, 43), chars + "A",
                                      foreign};
    for (size_t n = 1; n <= 12; ++n)
        texts.push_back(chars.substr(0, n));
    for (size_t n = 1; n <= 9; ++n)
        texts.push_back(foreign.substr(0, n));
    // Lengths run from 8 to 281 characters, all taken from the key's own alphabet.
    for (uint32_t seed = 1; seed <= 40;
         ++seed) { // runs of alphabet characters, as a wrong key sees them
        const Bytes r = RandomBytes(1 + seed * 7, seed);
        std::string run;
        for (uint8_t b : r)
            run += char(vmr::ArmourAlphabet[b % 64]);
        texts.push_back(run);
    }
    for (const std::string& text : texts) {
        // Room is 3 bytes per started group. For example, 9 characters make 3 groups and 9 bytes.
        const int32_t room = int32_t((text.size() + 3) / 4 * 3);
        Bytes out;
        const int32_t n = Unarmour(text, out, room);
        EXPECT_EQ(n, TrailerLength(text)) << text.size() << " characters";
        // The result is the room minus the padding byte (0 to 255) minus 3, so it always lies
        // between room - 258 and room - 3.
        EXPECT_LE(n, room - 3);
        EXPECT_GE(n, room - 258);
    }
    Bytes out;
    // A room of exactly 33 bytes is enough for 44 characters and gives 30.
    EXPECT_EQ(Unarmour(chars, out, 33), 30);
}

TEST_F(ArmourTest, ForeignCharactersYieldWrongBytesNotErrors)
{
    const Bytes data = RandomBytes(60, 8);
    std::string text = Armour(data).text;
    // Positions 5 and 6 lie in the first line, in the second group (characters 4 to 7). That group
    // holds bytes 3 to 5, so the first three bytes survive.
    text[5] = ' ';
    text[6] = '=';
    Bytes out;
    EXPECT_EQ(Unarmour(text, out), 60);
    out.resize(60);
    EXPECT_NE(out, data);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 3, out.begin()));
}

TEST_F(ArmourTest, EncryptArmourUnarmourDecryptRoundTrip)
{
    const Bytes key = MakeKey(90);
    for (size_t n : {size_t(1), size_t(4000), size_t(102400)}) {
        const Bytes plain = TextBytes(n, uint32_t(n));
        const Encrypted e = Encrypt(key, plain, int32_t(n));
        const Armoured a = Armour(e.bytes);
        ASSERT_GT(a.result, 0);

        Bytes k = key;
        // The receiver only installs the alphabet from the key before unarmouring. Decrypt then
        // uses the key itself.
        vmr_oi(k.data(), 0, 0); // as the receiver: alphabet only
        Bytes cipher;
        const int32_t length = Unarmour(a.text, cipher);
        ASSERT_EQ(length, int32_t(e.bytes.size()));
        cipher.resize(size_t(length));
        EXPECT_EQ(cipher, e.bytes);
        const Decrypted d = Decrypt(key, cipher);
        EXPECT_EQ(d.result, int32_t(n));
        EXPECT_EQ(d.bytes, plain);
    }
}

} // namespace

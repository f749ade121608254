// The library's fast paths against the plain reference: the same bytes and the
// same results for random sizes, kinds of data, keys, seeds and output rooms, in
// both directions and for damaged ciphertext.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "AdditiveMask.h"
#include "BlockKeystream.h"
#include "CipherTestSupport.h"
#include "Lzw.h"
#include "Md5.h"
#include "PlainCipher.h"
#include "WorkAreas.h"

namespace {

using namespace vmrtest;

// Data of every kind the compressor meets: noise, prose, long runs, a small
// alphabet that compresses a little, and blends that fail or succeed near the limit.
Bytes SampleData(std::mt19937& rng, size_t n)
{
    // Each call picks one of six kinds of data. The size is fixed by the caller, and every case
    // returns exactly n bytes.
    switch (rng() % 6) {
    case 0: return RandomBytes(n, rng());
    case 1: return TextBytes(n, rng());
    case 2: return Repeated(n, uint8_t(rng()));
    case 3: {
        Bytes b(n);
        // Between 2 and 41 distinct letters, so repetition, and with it compressibility, varies
        // from round to round.
        const uint32_t letters = 2 + rng() % 40;
        for (auto& x : b)
            x = uint8_t('a' + rng() % letters);
        return b;
    }
    case 4: {
        // Roughly 40 in 100 bytes of prose are overwritten with random values, which puts the
        // result between text and noise.
        Bytes b = TextBytes(n, rng());
        for (size_t i = 0; i < n; ++i)
            if (rng() % 100 < 40)
                b[i] = uint8_t(rng());
        return b;
    }
    default: {
        Bytes b = TextBytes(n, rng());
        // With n of 0 the start is 0 and the noise length is min(0, ...) = 0, so nothing is
        // copied. Otherwise the noise is clipped to n - at, so it always ends inside b.
        const size_t at = n == 0 ? 0 : rng() % n;
        const Bytes noise = RandomBytes(std::min<size_t>(n - at, rng() % 12000), rng());
        std::copy(noise.begin(), noise.end(), b.begin() + long(at));
        return b;
    }
    }
}

size_t SampleSize(std::mt19937& rng)
{
    // Fixed sizes: empty, tiny, and pairs around boundaries. EncryptRoom counts ceil(n / 6152)
    // blocks, so 6152 gives one block and 6153 two. 10232 is the largest input the compressor
    // tests below use.
    const size_t edges[] = {0, 1, 2, 3, 6151, 6152, 10232, 10233, 20464, 102400};
    switch (rng() % 4) {
    case 0: return edges[rng() % std::size(edges)];
    case 1: return rng() % 600;
    case 2: return rng() % 12000;
    default: return rng() % 60000;
    }
}

class FastPath : public CipherTest {};

TEST_F(FastPath, Md5MatchesThePlainDigestForEveryLengthAndSplit)
{
    std::mt19937 rng(1);
    for (int round = 0; round < 300; ++round) {
        // The first 200 rounds use every length from 0 to 199, which covers each place the padding
        // can fall across one to four 64-byte blocks. Later rounds use random lengths below 5000.
        const Bytes data = RandomBytes(round < 200 ? size_t(round) : rng() % 5000, rng());
        uint8_t plainDigest[16], fast[16], pieces[16];
        plain::Md5Digest(data.data(), data.size(), plainDigest);
        vmr::Md5Digest(data.data(), data.size(), fast);
        vmr::Md5 md5;
        for (size_t at = 0; at < data.size();) {
            // A piece can be 0 bytes, so Update must accept empty input. The loop still ends,
            // because any nonzero draw advances at.
            const size_t n = std::min<size_t>(data.size() - at, rng() % 150);
            md5.Update(data.data() + at, n);
            at += n;
        }
        md5.Final(pieces);
        ASSERT_EQ(0, std::memcmp(plainDigest, fast, 16)) << data.size();
        ASSERT_EQ(0, std::memcmp(plainDigest, pieces, 16)) << data.size();
    }
}

TEST_F(FastPath, Md5RunsSideBySideMatchThePlainDigestOfEachRun)
{
    // Lanes of different lengths finish after different numbers of blocks.
    std::mt19937 rng(5);
    for (int round = 0; round < 400; ++round) {
        const int count = 1 + int(rng() % 8);
        std::vector<Bytes> runs;
        const uint8_t* starts[8];
        size_t lengths[8];
        for (int lane = 0; lane < count; ++lane) {
            // MD5 padding adds one byte and an 8-byte length. So 55 bytes fit in one block while
            // 56 need two, and 119 fit in two while 120 need three. Lanes of these lengths stop
            // after different block counts.
            const size_t edges[] = {0, 1, 55, 56, 63, 64, 119, 120, 128, size_t(vmr::kMaxLaneRun)};
            const size_t n = rng() % 3 == 0 ? edges[rng() % std::size(edges)]
                                            : rng() % (vmr::kMaxLaneRun + 1);
            runs.push_back(RandomBytes(n, rng()));
        }
        for (int lane = 0; lane < count; ++lane) {
            starts[lane] = runs[size_t(lane)].data();
            lengths[lane] = runs[size_t(lane)].size();
        }
        uint8_t digests[16 * 8];
        // All lanes are hashed in one call, with digest i written at offset 16 * i. Each is then
        // compared with the plain digest of its own run.
        vmr::Md5Digests(starts, lengths, count, digests);
        for (int lane = 0; lane < count; ++lane) {
            uint8_t plainDigest[16];
            plain::Md5Digest(starts[lane], lengths[lane], plainDigest);
            ASSERT_EQ(0, std::memcmp(plainDigest, digests + 16 * lane, 16))
                << count << " lanes, lane " << lane << " of " << lengths[lane] << " bytes";
        }
    }
}

TEST_F(FastPath, CompressorGivesThePlainCodesAndFailsWhereItFails)
{
    std::mt19937 rng(2);
    int compressed = 0, failed = 0;
    for (int round = 0; round < 400; ++round) {
        // Lengths are at least 1. One round in three uses short inputs under 301 bytes, and the
        // rest go up to 10232.
        const size_t n = 1 + (round % 3 == 0 ? rng() % 300 : rng() % 10232);
        const Bytes s = SampleData(rng, n);
        const int width = 10 + int(rng() % 3);
        // Both output areas start filled with 0xEE. When the compressor succeeds, only the first p
        // bytes are compared.
        Bytes fast(vmr::kWorkAreaSize, 0xEE), slow(vmr::kWorkAreaSize, 0xEE);
        const int f = vmr::LzwCompress(s.data(), int(n), width, fast.data());
        const int p = plain::LzwCompress(s.data(), int(n), width, slow.data());
        // A negative result means the compressor gave up. The fast and plain code must give up on
        // the same inputs with the same value.
        ASSERT_EQ(f, p) << n << " bytes, width " << width;
        if (p >= 0) {
            ASSERT_TRUE(std::equal(fast.begin(), fast.begin() + p, slow.begin()))
                << n << " bytes, width " << width;
            ++compressed;
        } else {
            ++failed;
        }
    }
    // Both counts must be well above zero, so the sample data reaches the success path and the
    // failure path alike.
    EXPECT_GT(compressed, 50);
    EXPECT_GT(failed, 50);
}

TEST_F(FastPath, CompressorNearTheLimitAfterNoiseAgreesWithThePlainCodes)
{
    // Noise meets nearly every byte pair for the first time, so the compressor can tell
    // early that it will fail; a run after the noise compresses to almost nothing. The
    // noise lengths here put the whole block on both sides of the limit.
    for (int width : {10, 11, 12}) {
        int compressed = 0, failed = 0;
        // Noise lengths from 400 to 1600 in steps of 7 give 172 inputs per width. Each is padded
        // with 'z' to 2000 bytes.
        for (int noise = 400; noise <= 1600; noise += 7) {
            Bytes s = RandomBytes(size_t(noise), uint32_t(noise));
            s.resize(2000, 'z');
            Bytes fast(vmr::kWorkAreaSize, 0xEE), slow(vmr::kWorkAreaSize, 0xEE);
            const int f = vmr::LzwCompress(s.data(), int(s.size()), width, fast.data());
            const int p = plain::LzwCompress(s.data(), int(s.size()), width, slow.data());
            ASSERT_EQ(f, p) << noise << " bytes of noise, width " << width;
            ASSERT_TRUE(p < 0 || std::equal(fast.begin(), fast.begin() + p, slow.begin()));
            ++(p < 0 ? failed : compressed);
        }
        EXPECT_GT(compressed, 10) << width;
        EXPECT_GT(failed, 10) << width;
    }
}

TEST_F(FastPath, ExpanderGivesThePlainBytesForSoundAndDamagedStreams)
{
    // Damage makes a stream name codes before they exist and, later, loops of links:
    // from there on strings can no longer be copied from earlier output.
    std::mt19937 rng(7);
    for (int round = 0; round < 600; ++round) {
        const int width = 10 + int(rng() % 3);
        const Bytes s = SampleData(rng, 1 + rng() % 10232);
        Bytes stream(vmr::kWorkAreaSize);
        const int n = vmr::LzwCompress(s.data(), int(s.size()), width, stream.data());
        stream.resize(size_t(std::max(n, 0)));
        // Round mod 4 picks the stream: 0 leaves it sound, 1 flips one to three bytes, 2 replaces
        // it with random bytes, and 3 cuts it to a random shorter length. A failed compression
        // gives an empty stream, through max(n, 0).
        switch (round % 4) {
        case 1:
            for (int flips = 1 + int(rng() % 3); flips > 0 && !stream.empty(); --flips)
                stream[rng() % stream.size()] ^= uint8_t(1 + rng() % 255);
            break;
        case 2: stream = RandomBytes(rng() % 3000, rng()); break;
        case 3: stream.resize(stream.empty() ? 0 : rng() % stream.size()); break;
        default: break;
        }
        // One round in four uses an output limit below 2000, so expansion also runs into a limit
        // that is too small.
        const int limit = rng() % 4 == 0 ? int(rng() % 2000) : vmr::kExpansionLimit;
        // Each buffer has one byte past the limit. It must still read 0xEE afterwards, which shows
        // nothing was written beyond the limit.
        Bytes fast(size_t(limit) + 1, 0xEE), slow = fast;
        const auto f = vmr::LzwExpand(stream.data(), int(stream.size()), width, fast.data(), limit);
        const auto p = plain::LzwExpand(stream.data(), int(stream.size()), width, slow.data(),
                                        limit);
        ASSERT_EQ(f.result, p.result) << "round " << round;
        ASSERT_EQ(f.produced, p.produced) << "round " << round;
        ASSERT_TRUE(std::equal(fast.begin(), fast.begin() + p.produced, slow.begin()))
            << "round " << round;
        ASSERT_EQ(fast[size_t(limit)], 0xEE) << "round " << round;
    }
}

TEST_F(FastPath, ShuffleMovesBytesAsThePlainShuffle)
{
    std::mt19937 rng(3);
    Bytes key = MakeKey(3);
    // The library and the plain code are keyed with the same key and seed 1. Both are then called
    // once per round, so any state their shuffles keep advances in step.
    vmr_oi(key.data(), 1, 1);
    plain::KeySetUp(key.data(), 1);
    for (int round = 0; round < 500; ++round) {
        // Sizes run from 0 to 400, the empty buffer included.
        const int n = int(rng() % 401);
        Bytes fast = RandomBytes(size_t(n), rng()), slow = fast;
        vmr::ShuffleBytes(fast.data(), n);
        plain::ShuffleBytes(slow.data(), n);
        ASSERT_EQ(fast, slow) << n;
    }
}

TEST(FastMask, AddsAndUndoesAsThePlainRuleForEverySignAndAmount)
{
    // Every sign meets every amount, in lanes of sixteen and in the tail after them.
    constexpr int n = 256 * 256 + 7;
    std::vector<uint8_t> signs(n), amounts(n), bytes(n), masked(n), undo(n);
    std::mt19937 rng(6);
    for (int i = 0; i < n; ++i) {
        signs[size_t(i)] = uint8_t(i);
        // For block i >> 8 from 0 to 255 the amount is 37k + 11 mod 256, and every residue comes
        // up once. The 7 tail bytes have k = 256, which gives 9483 mod 256 = 11.
        amounts[size_t(i)] = uint8_t((i >> 8) * 37
                                     + 11); // 37 is odd: all 256 amounts, none 0 in the tail
        bytes[size_t(i)] = uint8_t(rng());
    }
    masked = bytes;
    vmr::AddMask(masked.data(), signs.data(), amounts.data(), n);
    vmr::BuildUndoMask(undo.data(), signs.data(), amounts.data(), n);
    for (size_t i = 0; i < size_t(n); ++i) {
        const uint8_t sign = signs[i], amount = amounts[i];
        // The rule: when sign mod 3 is nonzero, the amount is added, otherwise it is subtracted,
        // all mod 256. The undo mask holds the opposite amount, so adding it restores the byte.
        ASSERT_EQ(masked[i], uint8_t(sign % 3 != 0 ? bytes[i] + amount : bytes[i] - amount))
            << int(sign) << " " << int(amount);
        ASSERT_EQ(undo[i], uint8_t(sign % 3 != 0 ? -amount : amount))
            << int(sign) << " " << int(amount);
    }
}

TEST_F(FastPath, EncryptionWritesThePlainCiphertext)
{
    std::mt19937 rng(4);
    for (int round = 0; round < 80; ++round) {
        const Bytes key = MakeKey(rng());
        const Bytes data = SampleData(rng, SampleSize(rng));
        // Half the rounds use data size + 1 as the seed, the others a random value.
        const int32_t seed = int32_t(rng() % 2 ? data.size() + 1 : rng());
        if (seed == 0)
            continue; // without a seed the filler continues earlier draws
        const int32_t full = EncryptRoom(data.size());
        // One round in five gives a random room from 0 to the full size, so a room that is too
        // small must fail the same way on both sides.
        const int32_t room = rng() % 5 == 0 ? int32_t(rng() % uint32_t(full + 1)) : full;

        // k is a copy because vmr_oi takes a writable pointer, while the plain set-up reads key
        // directly. Comparing the whole buffers also covers the 0xEE byte at index room.
        Bytes k = key, in = data, fast(size_t(room) + 1, 0xEE), slow = fast;
        vmr_oi(k.data(), 1, seed);
        const int32_t f = vmr_eb(in.data(), int32_t(in.size()), fast.data(), room);
        plain::KeySetUp(key.data(), seed);
        const int32_t p = plain::EncryptBytes(data.data(), int32_t(data.size()), slow.data(), room);
        ASSERT_EQ(f, p) << data.size() << " bytes, room " << room;
        ASSERT_TRUE(fast == slow) << data.size() << " bytes, room " << room;
    }
}

TEST_F(FastPath, DecryptionGivesThePlainResultForSoundAndDamagedCiphertext)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 80; ++round) {
        const Bytes key = MakeKey(rng());
        const Bytes data = SampleData(rng, SampleSize(rng));
        Bytes cipher(size_t(EncryptRoom(data.size())));
        Bytes k = key, in = data;
        vmr_oi(k.data(), 1, int32_t(data.size()) + 1);
        cipher.resize(size_t(std::max(
            0, vmr_eb(in.data(), int32_t(in.size()), cipher.data(), int32_t(cipher.size())))));

        // Sound, flipped bytes, a cut, or noise of its own.
        switch (round % 4) {
        case 1:
            for (int flips = 1 + int(rng() % 4); flips > 0 && !cipher.empty(); --flips)
                cipher[rng() % cipher.size()] ^= uint8_t(1 + rng() % 255);
            break;
        case 2: cipher.resize(cipher.empty() ? 0 : rng() % cipher.size()); break;
        case 3: cipher = RandomBytes(rng() % 30000, rng()); break;
        default: break;
        }
        // One round in four uses a room that can be smaller than the plaintext.
        const int32_t room = rng() % 4 == 0 ? int32_t(rng() % (data.size() + 100))
                                            : int32_t(data.size() + 2000);

        // Decryption can alter its input buffer, so each side gets its own copy. Both copies must
        // end alike.
        Bytes fastIn = cipher, slowIn = cipher, fast(size_t(room) + 1, 0xEE), slow = fast;
        vmr_oi(k.data(), 1, 1);
        const int32_t f = vmr_db(fastIn.data(), int32_t(fastIn.size()), fast.data(), room);
        plain::KeySetUp(key.data(), 1);
        const int32_t p = plain::DecryptBytes(slowIn.data(), int32_t(slowIn.size()), slow.data(),
                                              room);
        ASSERT_EQ(f, p) << "round " << round << ", " << data.size() << " bytes";
        ASSERT_TRUE(fast == slow) << "round " << round;
        ASSERT_TRUE(fastIn == slowIn) << "round " << round;
    }
}

} // namespace

namespace {

using namespace vmrtest;

// Ciphertexts made before any speed work, kept as their length and MD5: stored
// keyfiles and exchanged messages depend on every one of these bytes.
TEST_F(FastPath, FixedMessagesKeepTheirCiphertext)
{
    // Each case gives the MakeKey seed, the plaintext, the encryption seed, the expected
    // ciphertext length and the hex MD5 of the whole ciphertext.
    struct Case {
        uint32_t key;
        Bytes plain;
        int32_t seed;
        int32_t length;
        const char* md5;
    };
    const Case cases[] = {
        {1, TextBytes(102400, 7), 102400, 31149, "a43e07f94788d33c49ae72e12475f7d8"},
        {2, RandomBytes(30000, 8), 30000, 31203, "cc5e62523f523859618b1858aa506433"},
        {3, Bytes{'x'}, 1, 341, "b82fcc424b8a50791dcd093b919021bf"},
        {4, Repeated(20000, 'a'), 5, 1576, "0f50ca85a5ba73bd2d7da771b34be288"},
    };
    for (const auto& c : cases) {
        // Encrypt uses the default room, which is always enough, so the result should be the full
        // ciphertext length.
        const Encrypted e = Encrypt(MakeKey(c.key), c.plain, c.seed);
        ASSERT_EQ(e.result, c.length) << c.key;
        uint8_t digest[16];
        plain::Md5Digest(e.bytes.data(), e.bytes.size(), digest);
        char hex[33];
        for (int i = 0; i < 16; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
        EXPECT_STREQ(hex, c.md5) << c.key;
        // The fixed ciphertext must also decrypt back to its plaintext.
        EXPECT_EQ(Decrypt(MakeKey(c.key), e.bytes).bytes, c.plain) << c.key;
    }
}

} // namespace

// Encryption and decryption: round trips, the layout of the ciphertext, the
// hidden length bytes, determinism, and every failure result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "BlockKeystream.h"
#include "CipherTestSupport.h"
#include "KeySetUp.h"
#include "Md5.h"

namespace {

using namespace vmrtest;

// The 16-byte MD5 digest, used as the expected check value.
Bytes Md5Of(const Bytes& b)
{
    Bytes d(16);
    vmr::Md5Digest(b.data(), b.size(), d.data());
    return d;
}

std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Block 0's header worked out from the draw order alone: where the two hidden
// length bytes sit in the filler and what they are masked with.
struct FirstHeader {
    int fillerLength;
    int loAt, hiAt;
    uint8_t loMask, hiMask; // stored = value ^ mask
};

// Installs the key, starts block 0's keystream, and replays the draws from genA and genB in the
// order the encryptor is expected to use. The filler length comes out as 256 + g % 128, giving 256
// to 383. The low byte sits in the first 128 bytes and the high byte in bytes 128 to 255, so both
// fall inside the filler and never coincide.
FirstHeader ReplayFirstHeader(const Bytes& key)
{
    Bytes k = key;
    vmr_oi(k.data(), 1, 7);
    vmr::StartBlockKeystream(0);
    auto& a = vmr::gKey.genA;
    auto& b = vmr::gKey.genB;
    for (int i = 0; i < 8; ++i)
        b.Draw();
    for (int i = 0; i < 8; ++i)
        a.Draw();
    b.Draw(); // rotation
    a.Draw();
    b.Draw(); // code width
    const uint8_t g = a.Draw(), h = b.Draw(), l = a.Draw(), m = b.Draw(), o = a.Draw(),
                  r = b.Draw(), t = a.Draw();
    return {g % 128 + 256, m % 128, 128 + r % 128, uint8_t(h ^ o), uint8_t(l ^ t)};
}

class BlockCipher : public CipherTest {};

// The sizes sit on and just past the smallest and largest chunk lengths. Each plaintext is
// encrypted with three seeds, one of them negative, and a fresh key each time. Every round trip
// must give back the exact length and bytes.
TEST_F(BlockCipher, RoundTripsEverySizeClassAndKindOfData)
{
    struct Case {
        const char* kind;
        Bytes plain;
    };
    const Case cases[] = {
        {"one byte", Bytes{'x'}},
        {"two bytes", Bytes{'x', 'y'}},
        {"three bytes", Bytes{'a', 'a', 'a'}},
        {"short text", TextBytes(100, 1)},
        {"smallest chunk", RandomBytes(6152, 2)},
        {"smallest chunk plus one", TextBytes(6153, 3)},
        {"largest chunk", TextBytes(10232, 4)},
        {"largest chunk plus one", RandomBytes(10233, 5)},
        {"random 100 KiB", RandomBytes(102400, 6)},
        {"text 100 KiB", TextBytes(102400, 7)},
        {"zeros 100 KiB", Repeated(102400, 0)},
        {"mixed",
         [] {
             Bytes b = TextBytes(30000, 8);
             const Bytes r = RandomBytes(20000, 9);
             b.insert(b.begin() + 12000, r.begin(), r.end());
             return b;
         }()},
    };
    int keySeed = 0;
    for (const auto& c : cases) {
        for (int32_t seed : {int32_t(c.plain.size()), 1, -5}) {
            const Bytes key = MakeKey(uint32_t(++keySeed));
            const Encrypted e = Encrypt(key, c.plain, seed);
            ASSERT_GT(e.result, 0) << c.kind;
            const Decrypted d = Decrypt(key, e.bytes);
            EXPECT_EQ(d.result, int32_t(c.plain.size())) << c.kind;
            EXPECT_TRUE(d.bytes == c.plain) << c.kind;
        }
    }
}

// The blocks are walked in order. Each filler starts where the previous part ended, and the
// 16-byte MD5 of the whole plaintext follows block 0's payload only.
TEST_F(BlockCipher, CiphertextIsFillerPayloadCheckValueThenFurtherBlocks)
{
    const Bytes plains[] = {Bytes{'q'}, RandomBytes(5000, 11), TextBytes(5000, 12),
                            TextBytes(40000, 13), RandomBytes(30000, 14)};
    for (const auto& plain : plains) {
        const Encrypted e = Encrypt(MakeKey(99), plain, 3);
        ASSERT_FALSE(e.blocks.empty());
        int32_t at = 0, chunks = 0;
        for (size_t i = 0; i < e.blocks.size(); ++i) {
            const auto& b = e.blocks[i];
            EXPECT_EQ(b.fillerStart, at);
            EXPECT_GE(b.fillerLength, 256);
            EXPECT_LE(b.fillerLength, 383);
            EXPECT_GE(b.payloadLength, 1);
            EXPECT_LE(b.payloadLength, 10232);
            at = b.fillerStart + b.fillerLength + b.payloadLength;
            if (i == 0) {
                const Bytes check(e.bytes.begin() + at, e.bytes.begin() + at + 16);
                EXPECT_EQ(check, Md5Of(plain)) << "check value after block 0";
                at += 16;
            }
            // Only stored (flag 0) payloads add to chunks, so chunks equals the plaintext size
            // exactly when nothing was compressed.
            chunks += b.flag ? 0 : b.payloadLength;
        }
        EXPECT_EQ(at, e.result) << "nothing after the last payload";
        if (plain.size() == 1) {
            // One byte gives 256 + 1 + 16 = 273 at least and 383 + 1 + 16 = 400 at most.
            EXPECT_GE(e.result, 273);
            EXPECT_LE(e.result, 400);
            EXPECT_EQ(e.blocks[0].flag, 0);
        }
        // Random data never compresses: every chunk is stored as it is.
        if (plain == RandomBytes(plain.size(), 11) || plain == RandomBytes(plain.size(), 14)) {
            EXPECT_EQ(chunks, int32_t(plain.size()));
        }
    }
}

TEST_F(BlockCipher, PlaintextOfExactlyTheFirstChunkIsOneBlockOneMoreAddsATinyBlock)
{
    for (uint32_t keySeed : {21u, 22u, 23u}) {
        const Bytes key = MakeKey(keySeed);
        // Random data is stored as it is, so block 0's payload shows the chunk length.
        const int32_t chunk = Encrypt(key, RandomBytes(20000, keySeed), 1).blocks[0].payloadLength;
        EXPECT_GE(chunk, 6152);
        EXPECT_LE(chunk, 10232);
        for (int32_t extra : {-1, 0, 1}) {
            const Bytes plain = RandomBytes(size_t(chunk + extra), keySeed + 1);
            const Encrypted e = Encrypt(key, plain, 1);
            // chunk - 1 and chunk bytes fit in one block. chunk + 1 spills a single stored byte
            // into a second block.
            ASSERT_EQ(e.blocks.size(), extra == 1 ? 2u : 1u) << extra;
            if (extra == 1) {
                EXPECT_EQ(e.blocks[1].payloadLength, 1);
                EXPECT_EQ(e.blocks[1].flag, 0);
            }
            EXPECT_EQ(Decrypt(key, e.bytes).bytes, plain);
        }
    }
}

TEST_F(BlockCipher, FirstBlockHidesItsLengthAndFlagInTheFiller)
{
    struct Case {
        Bytes plain;
        int flag;
    };
    // Random data and the short byte are stored (flag 0). Text and a run of 'a' compress (flag 1).
    const Case cases[] = {{Bytes{'z'}, 0},
                          {RandomBytes(4000, 21), 0},
                          {TextBytes(4000, 22), 1},
                          {Repeated(9000, 'a'), 1}};
    for (int keySeed = 1; keySeed <= 3; ++keySeed) {
        for (const auto& c : cases) {
            const Bytes key = MakeKey(uint32_t(keySeed * 100));
            const Encrypted e = Encrypt(key, c.plain, 7);
            const FirstHeader h = ReplayFirstHeader(key);
            ASSERT_EQ(e.blocks[0].fillerLength, h.fillerLength);
            const int length = e.blocks[0].payloadLength;
            EXPECT_EQ(e.blocks[0].flag, c.flag);
            EXPECT_EQ(e.bytes[size_t(h.loAt)] ^ h.loMask, length & 0xFF);
            // The high byte holds bits 8 and up of the length, with the flag in bit 7. The largest
            // chunk, 10232, has 39 there, so the length never reaches the flag bit.
            EXPECT_EQ(e.bytes[size_t(h.hiAt)] ^ h.hiMask, (length >> 8) | (c.flag << 7));
            if (c.flag == 0) {
                EXPECT_EQ(length, int(c.plain.size()));
            }
        }
    }
}

// The same seed must repeat the bytes exactly. Seed 1001 must keep the sizes, the block layout and
// every payload byte, changing only filler.
TEST_F(BlockCipher, SameKeyAndSeedGiveTheSameCiphertextAnotherSeedChangesOnlyFiller)
{
    const Bytes key = MakeKey(5);
    for (const Bytes& plain : {RandomBytes(3000, 31), TextBytes(25000, 32)}) {
        const Encrypted first = Encrypt(key, plain, 1000);
        EXPECT_EQ(Encrypt(key, plain, 1000).bytes, first.bytes);
        const Encrypted other = Encrypt(key, plain, 1001);
        ASSERT_EQ(other.bytes.size(), first.bytes.size());
        ASSERT_EQ(other.blocks.size(), first.blocks.size());
        size_t fillerBytes = 0, changed = 0;
        for (size_t i = 0; i < first.blocks.size(); ++i) {
            const auto& b = first.blocks[i];
            const size_t start = size_t(b.fillerStart), payload = start + size_t(b.fillerLength);
            for (size_t j = start; j < payload; ++j)
                changed += first.bytes[j] != other.bytes[j];
            fillerBytes += size_t(b.fillerLength);
            const size_t end = i + 1 < first.blocks.size() ? size_t(first.blocks[i + 1].fillerStart)
                                                           : first.bytes.size();
            EXPECT_TRUE(std::equal(first.bytes.begin() + long(payload),
                                   first.bytes.begin() + long(end),
                                   other.bytes.begin() + long(payload)))
                << "payload of block " << i;
        }
        // Three quarters leaves room for filler bytes that match by chance and for the hidden
        // length bytes, whose masks come from the key alone.
        EXPECT_GT(changed, fillerBytes * 3 / 4);
    }
}

TEST_F(BlockCipher, DifferentKeysGiveDifferentCiphertextAndFailToDecrypt)
{
    const Bytes plain = TextBytes(20000, 41);
    const Encrypted e = Encrypt(MakeKey(1), plain, 20000);
    for (uint32_t other = 2; other < 12; ++other) {
        EXPECT_NE(Encrypt(MakeKey(other), plain, 20000).bytes, e.bytes);
        EXPECT_LT(Decrypt(MakeKey(other), e.bytes).result, 0);
    }
    // A key differing in its last byte only.
    Bytes near = MakeKey(1);
    near[63] ^= 1;
    EXPECT_LT(Decrypt(near, e.bytes).result, 0);
}

TEST_F(BlockCipher, EmptyPlaintextAndCiphertext)
{
    const Bytes key = MakeKey(3);
    const Encrypted e = Encrypt(key, Bytes{}, 0);
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(e.blocks.empty());
    // -9 is the check failure: an empty ciphertext has no check value to pass.
    EXPECT_EQ(Decrypt(key, Bytes{}).result, -9);

    // A check value read by an earlier call is not taken over: one that happens to be
    // the digest of nothing must not make an empty ciphertext pass.
    Bytes forged = Encrypt(key, Bytes{'a'}, 1).bytes;
    const Bytes empty = Md5Of(Bytes{});
    // For a one-block ciphertext the check value is its last 16 bytes, since nothing follows block
    // 0's check.
    std::copy(empty.begin(), empty.end(), forged.end() - 16);
    EXPECT_EQ(Decrypt(key, forged).result, -9);
    EXPECT_EQ(Decrypt(key, Bytes{}).result, -9);
}

// After encryption or decryption the global key copy is all zeros. vmr_oi must fill it with the
// key again before vmr_db runs.
TEST_F(BlockCipher, KeyCopyIsWipedAfterEncryptionAndDecryption)
{
    const Bytes key = MakeKey(4), plain = TextBytes(500, 1);
    const Encrypted e = Encrypt(key, plain, 500);
    EXPECT_EQ(std::count(vmr::gKey.key, vmr::gKey.key + 64, 0), 64);
    Bytes k = key;
    vmr_oi(k.data(), 1, 1);
    EXPECT_TRUE(std::equal(k.begin(), k.end(), vmr::gKey.key));
    Bytes in = e.bytes, out(1000);
    EXPECT_EQ(vmr_db(in.data(), int32_t(in.size()), out.data(), 1000), 500);
    EXPECT_EQ(std::count(vmr::gKey.key, vmr::gKey.key + 64, 0), 64);
}

// Decryption rewrites its input. A one-block ciphertext is left as it was, since its check value
// is already last.
TEST_F(BlockCipher, DecryptionRemovesTheCheckValueFromItsInput)
{
    const Bytes key = MakeKey(6);
    for (const Bytes& plain : {RandomBytes(700, 1), RandomBytes(30000, 2)}) {
        const Encrypted e = Encrypt(key, plain, 9);
        const Decrypted d = Decrypt(key, e.bytes);
        ASSERT_EQ(d.result, int32_t(plain.size()));
        const size_t at = size_t(e.blocks[0].fillerLength + e.blocks[0].payloadLength);
        Bytes expected = e.bytes;
        if (e.blocks.size() > 1) {
            // The rest moved down by 16; the last 16 bytes of the buffer keep what was there.
            std::copy(e.bytes.begin() + long(at + 16), e.bytes.end(), expected.begin() + long(at));
        }
        EXPECT_EQ(d.input, expected);
    }
}

TEST_F(BlockCipher, EncryptionFailsWhenOutputRoomEndsInsideAPart)
{
    const Bytes key = MakeKey(7), plain = TextBytes(15000, 3);
    const Encrypted full = Encrypt(key, plain, 15000);
    ASSERT_EQ(full.blocks.size(), 2u);
    const auto& b0 = full.blocks[0];
    const auto& b1 = full.blocks[1];
    // payload0 is the offset where block 0's payload starts, and check the offset where the check
    // value starts.
    const int32_t payload0 = b0.fillerLength, check = payload0 + b0.payloadLength;
    const int32_t filler1 = b1.fillerStart, payload1 = filler1 + b1.fillerLength;
    struct Case {
        int32_t room;
        int32_t result;
    };
    // The result names where the room ends: -1 in a filler, -2 in a payload, -3 in the check
    // value. The exact size succeeds.
    const Case cases[] = {
        {0, -1},
        {payload0 - 1, -1},
        {check - 1, -2},
        {check + 15, -3},
        {filler1 + 10, -1},
        {payload1 - 1, -1},
        {full.result - 1, -2},
        {full.result, full.result},
    };
    for (const auto& c : cases) {
        const Encrypted e = Encrypt(key, plain, 15000, c.room);
        EXPECT_EQ(e.result, c.result) << "room " << c.room;
        // On failure, the bytes written so far must match the start of the full ciphertext.
        if (c.result < 0) {
            EXPECT_TRUE(std::equal(e.bytes.begin(), e.bytes.end(), full.bytes.begin()))
                << "the bytes that fitted are written, room " << c.room;
        }
    }
}

TEST_F(BlockCipher, DecryptionOfTruncatedOrShortenedCiphertext)
{
    const Bytes key = MakeKey(8), plain = TextBytes(15000, 4);
    const Encrypted full = Encrypt(key, plain, 1);
    ASSERT_EQ(full.blocks.size(), 2u);
    const int32_t check = full.blocks[0].fillerLength + full.blocks[0].payloadLength;
    const int32_t filler1 = full.blocks[1].fillerStart,
                  payload1 = filler1 + full.blocks[1].fillerLength;
    struct Case {
        int32_t length;
        int32_t result;
    };
    // Cuts fall inside block 0's filler, its payload, the check value, block 1's filler and its
    // payload. Each gives -6.
    const Case cases[] = {
        {1, -6},
        {200, -6},
        {check - 1, -6},
        {check + 8, -6},
        {filler1, -9}, // the whole last block removed: the check value covers all chunks
        {filler1 + 5, -6},
        {payload1 + 1, -6},
        {full.result - 1, -6},
        {full.result, int32_t(plain.size())},
    };
    for (const auto& c : cases) {
        const Bytes cut(full.bytes.begin(), full.bytes.begin() + c.length);
        EXPECT_EQ(Decrypt(key, cut).result, c.result) << "length " << c.length;
    }
}

// 2000 random bytes make one stored block. With too little room the result is -7, but the first
// room bytes are still written correctly.
TEST_F(BlockCipher, DecryptionFailsWhenAGoodBlockDoesNotFit)
{
    const Bytes key = MakeKey(9), plain = RandomBytes(2000, 5);
    const Encrypted e = Encrypt(key, plain, 2);
    for (int32_t room : {0, 1, 1999}) {
        const Decrypted d = Decrypt(key, e.bytes, room);
        EXPECT_EQ(d.result, -7) << room;
        EXPECT_TRUE(std::equal(d.bytes.begin(), d.bytes.begin() + room, plain.begin())) << room;
    }
    EXPECT_EQ(Decrypt(key, e.bytes, 2000).result, 2000);
}

TEST_F(BlockCipher, LengthFieldsOutsideOneToTheLargestChunkEndDecryption)
{
    const Bytes key = MakeKey(10), plain = TextBytes(3000, 6);
    const Encrypted e = Encrypt(key, plain, 3);
    const FirstHeader h = ReplayFirstHeader(key);
    // 0 and 10233 lie just outside 1 to 10232, and 0x7FFF is the largest value the 15 bits can
    // hold. Each is masked as the encryptor would mask it, so decryption reads exactly these
    // values.
    for (int length : {0, 10233, 0x7FFF}) {
        for (int flag : {0, 1}) {
            Bytes bad = e.bytes;
            bad[size_t(h.loAt)] = uint8_t((length & 0xFF) ^ h.loMask);
            bad[size_t(h.hiAt)] = uint8_t(((length >> 8) | (flag << 7)) ^ h.hiMask);
            EXPECT_EQ(Decrypt(key, bad).result, -8) << length << " flag " << flag;
        }
    }
}

// Random data is stored, so every block has flag 0. A flipped bit at the first, middle or last
// payload byte is only caught by the check value (-9).
TEST_F(BlockCipher, DamageToAnUncompressedBlockShowsOnlyInTheCheck)
{
    const Bytes key = MakeKey(11), plain = RandomBytes(20000, 7);
    const Encrypted e = Encrypt(key, plain, 4);
    for (const auto& b : e.blocks) {
        ASSERT_EQ(b.flag, 0);
        for (int32_t at : {0, b.payloadLength / 2, b.payloadLength - 1}) {
            Bytes bad = e.bytes;
            bad[size_t(b.fillerStart + b.fillerLength + at)] ^= 0x10;
            EXPECT_EQ(Decrypt(key, bad).result, -9) << "byte " << at;
        }
    }
}

struct Markers {
    // The first value is where the start marker begins; the second is just past the end marker.
    std::vector<std::pair<size_t, size_t>> blocks; // start and end marker positions
    std::string text;
};

// Markers are searched from #1 upward using their first occurrences. The search stops at the first
// number that lacks either its start or its end marker.
Markers FindMarkers(const Bytes& out)
{
    Markers m{{}, AsText(out)};
    for (int n = 1;; ++n) {
        const std::string start = "\n\n!!! START OF BAD BLOCK #" + std::to_string(n) + " !!!\n\n";
        const std::string end = "\n\n!!! END OF BAD BLOCK #" + std::to_string(n) + " !!!\n\n";
        const size_t s = m.text.find(start), e = m.text.find(end);
        if (s == std::string::npos || e == std::string::npos)
            break;
        m.blocks.push_back({s, e + end.size()});
    }
    return m;
}

// Garbles the part of a compressed block's payload that holds its end code, so
// that expansion runs on into the zeros past the payload.
void DamageEndCode(Bytes& cipher, const vmr::BlockLayout& b)
{
    const int32_t start = b.fillerStart + b.fillerLength;
    const int32_t centre = b.payloadLength * 2 / 3; // the end code sits there after the wrap
    // Up to 1000 bytes around two thirds of the payload are changed, clamped to the payload. For
    // example, a 3000-byte payload has bytes 1500 to 2499 XORed with a mask that changes from byte
    // to byte.
    for (int32_t i = std::max(0, centre - 500); i < std::min(b.payloadLength, centre + 500); ++i)
        cipher[size_t(start + i)] ^= uint8_t(0x5A + i);
}

TEST_F(BlockCipher, DamagedCompressedBlockIsMarkedAndLaterBlocksStillDecode)
{
    const Bytes key = MakeKey(12), plain = TextBytes(30000, 8);
    const Encrypted e = Encrypt(key, plain, 5);
    // Block 1 must be compressed, and there must be at least one block after it to show that
    // decoding resumes.
    ASSERT_GE(e.blocks.size(), 3u);
    ASSERT_EQ(e.blocks[1].flag, 1);
    Bytes bad = e.bytes;
    DamageEndCode(bad, e.blocks[1]);
    const Decrypted d = Decrypt(key, bad, 200000);
    ASSERT_EQ(d.result, -21);
    const Markers m = FindMarkers(d.bytes);
    ASSERT_EQ(m.blocks.size(), 1u);
    // Before the markers: the first chunk; after them: every later chunk, intact.
    const std::string text = AsText(plain);
    const size_t before = m.blocks[0].first;
    EXPECT_EQ(m.text.substr(0, before), text.substr(0, before));
    const std::string after = m.text.substr(m.blocks[0].second);
    const std::string tail = after.substr(0,
                                          after.find('\xEE')); // up to the first byte never written
    ASSERT_GT(tail.size(), 0u);
    EXPECT_EQ(tail, text.substr(text.size() - tail.size()));
}

TEST_F(BlockCipher, SingleByteDamageToACompressedBlockIsMarkedOrFailsTheCheck)
{
    const Bytes key = MakeKey(13), plain = TextBytes(9000, 9);
    const Encrypted e = Encrypt(key, plain, 6);
    const auto& b = e.blocks[0];
    ASSERT_EQ(b.flag, 1);
    // About 24 positions spread over the payload get their lowest bit flipped. Each must be either
    // marked as bad (-21) or caught by the check (-9), never accepted.
    for (int32_t at = 0; at < b.payloadLength; at += b.payloadLength / 23 + 1) {
        Bytes bad = e.bytes;
        bad[size_t(b.fillerStart + b.fillerLength + at)] ^= 0x01;
        const int32_t result = Decrypt(key, bad, 200000).result;
        EXPECT_TRUE(result == -21 || result == -9) << "byte " << at << " gave " << result;
    }
}

TEST_F(BlockCipher, NinthBadBlockStopsDecryption)
{
    const Bytes key = MakeKey(14), plain = TextBytes(102400, 10);
    const Encrypted e = Encrypt(key, plain, 7);
    // 100 KiB of text give at least 11 blocks, all compressed. All of them are damaged, so more
    // than nine are bad.
    ASSERT_GE(e.blocks.size(), 11u);
    Bytes bad = e.bytes;
    for (const auto& b : e.blocks) {
        ASSERT_EQ(b.flag, 1);
        DamageEndCode(bad, b);
    }
    const Decrypted d = Decrypt(key, bad, 400000);
    EXPECT_EQ(d.result, -29);
    const Markers m = FindMarkers(d.bytes);
    ASSERT_EQ(m.blocks.size(), 9u);
    // Nothing is written after the ninth end marker, however much input follows.
    EXPECT_EQ(d.bytes[m.blocks[8].second], 0xEE);
}

// The same key, plaintext and seed as the damaged-block test give the same damaged ciphertext.
TEST_F(BlockCipher, BadBlockMarkersThatDoNotFitStopDecryption)
{
    const Bytes key = MakeKey(12), plain = TextBytes(30000, 8);
    const Encrypted e = Encrypt(key, plain, 5);
    Bytes bad = e.bytes;
    DamageEndCode(bad, e.blocks[1]);
    const Decrypted roomy = Decrypt(key, bad, 200000);
    ASSERT_EQ(roomy.result, -21);
    const size_t startMarker = FindMarkers(roomy.bytes).blocks[0].first;
    // The start marker is 33 characters, so a room of start + 5 ends inside it and start + 40 ends
    // past it. Both outputs must be a prefix of the roomy output and still give -21.
    for (int32_t room : {int32_t(startMarker) + 5, int32_t(startMarker) + 40}) {
        const Decrypted d = Decrypt(key, bad, room);
        EXPECT_EQ(d.result, -21) << room;
        const auto diff = std::mismatch(d.bytes.begin(), d.bytes.end(), roomy.bytes.begin());
        EXPECT_EQ(diff.first, d.bytes.end())
            << room << " differs at " << (diff.first - d.bytes.begin());
    }
}

TEST_F(BlockCipher, HostileInputNeverCrashesOrOverruns)
{
    const Bytes key = MakeKey(15);
    // Sixty noise inputs of up to 24999 bytes (seed 1 gives 397) must never decrypt successfully.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        const Bytes noise = RandomBytes(seed * 397 % 25000, seed);
        const Decrypted d = Decrypt(key, noise, 30000);
        EXPECT_LT(d.result, 0) << seed;
    }
    // Negative lengths are taken as empty.
    Bytes k = key, in(10), out(10);
    // The key is installed again before each call because every call wipes the global copy.
    vmr_oi(k.data(), 1, 1);
    EXPECT_EQ(vmr_eb(in.data(), -5, out.data(), 10), 0);
    vmr_oi(k.data(), 1, 1);
    // A negative input length decrypts like an empty ciphertext: -9, whatever the room.
    EXPECT_EQ(vmr_db(in.data(), -5, out.data(), -1), -9);
}

} // namespace

// _dalb forgets: after it every byte of the library's state is zero, the work
// areas included (they are zeroed before they are released).
#include <gtest/gtest.h>

#include <algorithm>

#include "CipherTestSupport.h"
#include "LibraryState.h"
#include "WorkAreas.h"

namespace {

using namespace vmrtest;

// True for an empty range as well, since all_of over nothing holds.
bool AllZero(const void* start, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(start);
    return std::all_of(p, p + size, [](uint8_t b) { return b == 0; });
}

// The release observer is a lambda without captures, so it reports through these globals.
size_t releasedBytes = 0;
bool releasedZero = false;

TEST(Forget, DalbLeavesEveryByteOfTheLibraryStateZero)
{
    ASSERT_EQ(vmr_alb(), 1);
    // Leave traces everywhere: an encryption, an armouring, a decryption with a bad block.
    const Bytes key = MakeKey(17), plain = TextBytes(30000, 3);
    Encrypted e = Encrypt(key, plain, 30000);
    ASSERT_GT(e.result, 0);
    // Long enough for the armour's table of character pairs.
    Bytes armourIn = RandomBytes(20000, 5), text(armourIn.size() * 2 + 100);
    armourIn.resize(armourIn.size() + 5);
    ASSERT_GT(vmr_cob(armourIn.data(), 20000, text.data(), int32_t(text.size())), 0);
    Bytes bad = e.bytes;
    // Every seventh payload byte of the second block is changed, starting just after its filler.
    // That decryption must fail, and afterwards the sound ciphertext must still decrypt.
    const auto& b = e.blocks[1];
    for (int32_t i = 0; i < b.payloadLength; i += 7)
        bad[size_t(b.fillerStart + b.fillerLength + i)] ^= 0x33;
    EXPECT_LT(Decrypt(key, bad).result, 0);
    ASSERT_EQ(Decrypt(key, e.bytes).result, int32_t(plain.size()));
    // Every state region must hold some nonzero byte first; otherwise the zero check after _dalb
    // would prove nothing.
    for (const auto& region : vmr::LibraryStateRegions())
        EXPECT_FALSE(AllZero(region.start, region.size)) << region.name << " was never used";

    // Records the size and contents of the areas at the moment they are released. The observer is
    // removed again right after _dalb.
    vmr::ObserveRelease([](const uint8_t* areas, size_t bytes) {
        releasedBytes = bytes;
        releasedZero = AllZero(areas, bytes);
    });
    vmr_dalb();
    vmr::ObserveRelease(nullptr);

    EXPECT_EQ(releasedBytes, vmr::WorkAreaBytes());
    EXPECT_TRUE(releasedZero) << "work areas released with data in them";
    for (const auto& region : vmr::LibraryStateRegions())
        EXPECT_TRUE(AllZero(region.start, region.size)) << region.name;
    EXPECT_EQ(vmr_cci('A'), -2) << "no alphabet after _dalb";

    // Back in service: results are unchanged.
    ASSERT_EQ(vmr_alb(), 1);
    // With the same key, plaintext and seed, encryption after a fresh _alb must give exactly the
    // same bytes as before the release.
    EXPECT_EQ(Encrypt(key, plain, 30000).bytes, e.bytes);
}

TEST(Forget, CompressorAndExpanderTablesAreClearAfterEachUse)
{
    ASSERT_EQ(vmr_alb(), 1);
    const Bytes key = MakeKey(18), plain = TextBytes(25000, 4);
    const Encrypted e = Encrypt(key, plain, 25000);
    // The test requires flag 1 on the first block before it checks the tables.
    ASSERT_EQ(e.blocks[0].flag, 1);
    const auto tablesClear = [] {
        return AllZero(vmr::gAreas.dictionary, sizeof(uint32_t) * vmr::kDictionarySlots)
               && AllZero(vmr::gAreas.dictionaryUsed, sizeof(uint16_t) * vmr::kMaxCodes)
               && AllZero(vmr::gAreas.prefixTable, sizeof(int32_t) * vmr::kLzwSlots)
               && AllZero(vmr::gAreas.appendTable, vmr::kLzwSlots)
               && AllZero(vmr::gAreas.decodeStack, vmr::kMaxCodes)
               && AllZero(vmr::gAreas.pairsSeen, vmr::kPairBitmapBytes)
               && AllZero(vmr::gAreas.stringStarts, sizeof(uint16_t) * vmr::kMaxCodes)
               && AllZero(vmr::gAreas.stringLengths, sizeof(uint16_t) * vmr::kMaxCodes);
    };
    EXPECT_TRUE(tablesClear()) << "after encryption";
    ASSERT_EQ(Decrypt(key, e.bytes).result, int32_t(plain.size()));
    EXPECT_TRUE(tablesClear()) << "after decryption";
    // And the work areas hold no plaintext either.
    EXPECT_TRUE(AllZero(vmr::gAreas.PayloadArea, vmr::kWorkAreaSize));
    EXPECT_TRUE(AllZero(vmr::gAreas.AuxArea, vmr::kWorkAreaSize));
    EXPECT_TRUE(AllZero(vmr::gAreas.MaskArea, vmr::kWorkAreaSize));
}

} // namespace

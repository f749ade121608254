/*
 * Holds the library's work areas in one anonymous mapping that ObtainWorkAreas creates and
 * ReleaseWorkAreas zeroes and unmaps, with readyFlag recording which of the two happened last. A
 * constexpr Layout fixes each area's offset inside the mapping at compile time. gAreas receives
 * pointers to those offsets, and the rest of the library reaches every area through it.
 */
#include "WorkAreas.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace vmr {

WorkAreas gAreas;

namespace {

int32_t readyFlag = 0;
uint8_t* mapping = nullptr;
ReleaseObserver releaseObserver = nullptr;

// Every area in one page-aligned mapping, each slice aligned for its type.
struct Layout {
    static constexpr int kSlices = 11;
    size_t offsets[kSlices] = {};
    size_t total = 0;
    constexpr Layout()
    {
        const size_t sizes[kSlices] = {kWorkAreaSize,
                                       kWorkAreaSize,
                                       kWorkAreaSize,
                                       sizeof(uint32_t) * kDictionarySlots,
                                       sizeof(uint16_t) * kMaxCodes,
                                       kPairBitmapBytes,
                                       sizeof(int32_t) * kLzwSlots,
                                       kLzwSlots,
                                       kMaxCodes,
                                       sizeof(uint16_t) * kMaxCodes,
                                       sizeof(uint16_t) * kMaxCodes};
        for (int i = 0; i < kSlices; ++i) {
            offsets[i] = total;
            // Each slice is rounded up to a multiple of 64 before the next begins, so every offset
            // is 64-aligned; for instance, the 5003-byte append table takes 5056 bytes.
            total += (sizes[i] + 63) / 64 * 64;
        }
    }
};
constexpr Layout kLayout;

size_t MappedBytes()
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, the eleven slices' 188928 bytes become 47
    // pages, or 192512 bytes.
    return (kLayout.total + page - 1) / page * page;
}

} // namespace

bool AreasReady() { return readyFlag != 0; }

size_t WorkAreaBytes() { return MappedBytes(); }

void ObserveRelease(ReleaseObserver observer) { releaseObserver = observer; }

int32_t ObtainWorkAreas()
{
    // A second call keeps the areas it already holds instead of leaking them.
    if (readyFlag)
        return 1;
    const size_t bytes = MappedBytes();
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return 0;
    // Plaintext and key-derived tables stay out of swap and core dumps where the
    // system allows it; where it does not, the areas work all the same.
    (void)mlock(block, bytes);
    (void)madvise(block, bytes, MADV_DONTDUMP);

    mapping = static_cast<uint8_t*>(block); // anonymous pages arrive zero-filled
    gAreas.PayloadArea = mapping + kLayout.offsets[0];
    gAreas.AuxArea = mapping + kLayout.offsets[1];
    gAreas.MaskArea = mapping + kLayout.offsets[2];
    // Because the mapping is zero-filled, the dictionary and the pair bitmap begin in their empty
    // state without a clearing pass.
    gAreas.dictionary = reinterpret_cast<uint32_t*>(mapping + kLayout.offsets[3]);
    gAreas.dictionaryUsed = reinterpret_cast<uint16_t*>(mapping + kLayout.offsets[4]);
    gAreas.pairsSeen = reinterpret_cast<uint64_t*>(mapping + kLayout.offsets[5]);
    gAreas.prefixTable = reinterpret_cast<int32_t*>(mapping + kLayout.offsets[6]);
    gAreas.appendTable = mapping + kLayout.offsets[7];
    gAreas.decodeStack = mapping + kLayout.offsets[8];
    gAreas.stringStarts = reinterpret_cast<uint16_t*>(mapping + kLayout.offsets[9]);
    gAreas.stringLengths = reinterpret_cast<uint16_t*>(mapping + kLayout.offsets[10]);
    readyFlag = 1;
    return 1;
}

void ReleaseWorkAreas()
{
    if (!readyFlag)
        return;
    const size_t bytes = MappedBytes();
    // Zeroed first, so the observer sees only zeros and the contents are gone before the pages are
    // unlocked and returned.
    explicit_bzero(mapping, bytes);
    if (releaseObserver != nullptr)
        releaseObserver(mapping, bytes);
    munlock(mapping, bytes);
    munmap(mapping, bytes);
    mapping = nullptr;
    // Every pointer in gAreas is reset to null, so no pointer into the unmapped range remains, and
    // a later ObtainWorkAreas maps afresh.
    gAreas = WorkAreas{};
    readyFlag = 0;
}

} // namespace vmr

#pragma once
// The fixed work areas: obtained once by _alb, released by _dalb. Nothing in
// the library allocates at any other time.
#include <cstddef>
#include <cstdint>

namespace vmr {

constexpr int kWorkAreaSize = 20480;
constexpr int kLzwSlots = 5003;
// The compressor's dictionary: a quarter full at most (3839 codes in 16384 slots),
// so a lookup nearly always probes once.
constexpr int kDictionaryBits = 14;
constexpr int kDictionarySlots = 1 << kDictionaryBits;
constexpr int kMaxCodes = 4096;
// One bit for each pair of neighbouring bytes.
constexpr int kPairBitmapBytes = 65536 / 8;

struct WorkAreas {
    uint8_t* PayloadArea = nullptr; // the block being transformed
    uint8_t* AuxArea = nullptr;     // filler, compressor output, expansion output
    uint8_t* MaskArea = nullptr;    // additive mask recorded during decryption
    uint32_t* dictionary =
        nullptr; // LZW compression: code, prefix and byte packed per slot, 0 when empty
    uint16_t* dictionaryUsed =
        nullptr; // LZW compression: the slot of each assigned code, to clear it after
    uint64_t* pairsSeen = nullptr;     // LZW compression: the byte pairs met so far, 0 when unused
    int32_t* prefixTable = nullptr;    // LZW expansion: prefix code of each code
    uint8_t* appendTable = nullptr;    // LZW expansion: appended byte of each code
    uint8_t* decodeStack = nullptr;    // LZW expansion: one code's string, last byte first
    uint16_t* stringStarts = nullptr;  // LZW expansion: where each code's string was written
    uint16_t* stringLengths = nullptr; // LZW expansion: the length of each code's string
};

extern WorkAreas gAreas;

bool AreasReady();
// 1 when the areas are ready (also when they already were), 0 when memory ran out.
int32_t ObtainWorkAreas();
// Zeroes and releases the areas; does nothing when they are not held.
void ReleaseWorkAreas();
// Bytes of the one mapping that holds every area.
size_t WorkAreaBytes();
// Hears of the mapping once it is zeroed, just before it is released.
using ReleaseObserver = void (*)(const uint8_t* areas, size_t bytes);
void ObserveRelease(ReleaseObserver observer);

} // namespace vmr

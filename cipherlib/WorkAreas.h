#pragma once
// The fixed work areas: obtained once by _alb, released by _dalb. Nothing in
// the library allocates at any other time.
#include <cstdint>

namespace vmr {

constexpr int kWorkAreaSize = 20480;
constexpr int kLzwSlots = 5003;

struct WorkAreas {
    uint8_t* PayloadArea = nullptr;  // the block being transformed
    uint8_t* AuxArea = nullptr;      // filler, compressor output, expansion output
    uint8_t* MaskArea = nullptr;     // additive mask recorded during decryption
    int32_t* codeTable = nullptr;    // LZW compression: the 5003-slot dictionary lookup
    int32_t* prefixTable = nullptr;  // LZW expansion: prefix code of each code
    uint8_t* appendTable = nullptr;  // LZW expansion: appended byte of each code
};

extern WorkAreas gAreas;

bool AreasReady();
// 1 when the areas are ready (also when they already were), 0 when memory ran out.
int32_t ObtainWorkAreas();
// Zeroes and releases the areas; does nothing when they are not held.
void ReleaseWorkAreas();

}  // namespace vmr

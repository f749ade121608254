/*
 * A per-thread seedable linear congruential generator returning bits 16 to 30 of each state.
 */
#include "ByteGen.h"

namespace vmr {

namespace {
thread_local uint32_t libRandState = 1;
}

void SeedLibRand(uint32_t seed) { libRandState = seed; }

int32_t LibRand()
{
    libRandState = libRandState * 214013u + 2531011u;
    return static_cast<int32_t>((libRandState >> 16) & 0x7FFF);
}

} // namespace vmr

#pragma once
// Everything the library keeps between calls outside the work areas, so that it
// can all be forgotten at once.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vmr {

struct StateRegion {
    const char* name;
    void* start;
    size_t size;
};

// The key context, keystream state, alphabet with its reverse index and character
// pairs, and the stored check value.
std::array<StateRegion, 6> LibraryStateRegions();

// Zeroes every region and puts this thread's LibRand back at its starting value.
void ForgetLibraryState();

} // namespace vmr

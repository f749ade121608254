#pragma once
// Per-block keystream, its re-key between sub-blocks, and the keyed byte shuffle.
#include <cstdint>

namespace vmr {

constexpr int kMaxKeystream = 400;

struct KeystreamState {
    uint8_t BlockKeystream[kMaxKeystream]; // K bytes; K is also the sub-block length
    int K = 0;
    uint8_t previous[kMaxKeystream]; // masked bytes of the sub-block just processed
    uint8_t mix[2 * kMaxKeystream];
    uint8_t RekeyPool[80];             // five digests side by side
    uint8_t poolByPick[256];           // RekeyPool[pick mod 80] for every pick
    uint32_t swaps[kMaxKeystream - 1]; // swap partners of the current shuffle
    // Runs of draws of the two generators, kept here rather than on the stack so
    // that forgetting the library's state forgets them too.
    uint8_t drawsA[kMaxKeystream];
    uint8_t drawsB[kMaxKeystream];
};

extern KeystreamState gStream;

void StartBlockKeystream(uint8_t blockIndex);
// u: sub-block counter after its increment (1 at the first re-key of a block).
void RekeySubBlock(uint8_t u);

void ShuffleBytes(uint8_t* p, int n);
void UnshuffleBytes(uint8_t* p, int n);

} // namespace vmr

#pragma once
// The two keyed byte generators that shape every block, and LibRand, the
// library's own seedable generator for filler, padding and test sentences.
#include <cstdint>

namespace vmr {

// Minimal-standard multiplicative generator with one deliberate twist: only an
// exact zero is replaced by 0x7FFFFFFF; a negative difference keeps its 32-bit
// pattern. Each step yields the three low bytes of the new state, lowest first.
struct ByteGenA {
    uint32_t state = 0;
    uint32_t position = 3;  // 3 means "step before the next draw"

    static uint32_t Step(uint32_t s) {
        const uint32_t next = 16807u * (s % 127773u) - 2836u * (s / 127773u);
        return next == 0 ? 0x7FFFFFFFu : next;
    }
    uint8_t Draw() {
        if (position == 3) {
            state = Step(state);
            position = 0;
        }
        return static_cast<uint8_t>(state >> (8 * position++));
    }
};

// Linear congruential generator; each step yields the three high bytes of the
// new state, lowest of them first. The low byte is never used.
struct ByteGenB {
    uint32_t state = 0;
    uint32_t position = 4;  // 4 means "step before the next draw"

    static uint32_t Step(uint32_t s) { return s * 2956221u + 4796144u; }
    uint8_t Draw() {
        if (position == 4) {
            state = Step(state);
            position = 1;
        }
        return static_cast<uint8_t>(state >> (8 * position++));
    }
};

// The classic C-library rand()/srand() pair: 15-bit values, state per thread,
// starting at 1. It never shapes anything the decrypting side must reproduce.
void SeedLibRand(uint32_t seed);
int32_t LibRand();

}  // namespace vmr

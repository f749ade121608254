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
    uint32_t position = 3; // 3 means "step before the next draw"

    static uint32_t Step(uint32_t s)
    {
        // 16807 * (s mod 127773) - 2836 * (s div 127773) in 32 bits, with one
        // multiplication less on the chain: 16807 * 127773 + 2836 = 0x7FFFFFFF.
        // Times 0x7FFFFFFF is a shift and a subtraction; the zero case is rare enough
        // for a branch, which keeps it off the chain of steps.
        // The quotient as the high half of a product with 2^64 / 127773 rounded up:
        // exact for every 32-bit s, and one multiplication with no correction steps.
        constexpr uint64_t kReciprocal = UINT64_MAX / 127773u + 1;
        const uint32_t quotient = uint32_t((unsigned __int128)s * kReciprocal >> 64);
        const uint32_t next = 16807u * s + quotient - (quotient << 31);
        if (next == 0) [[unlikely]]
            return 0x7FFFFFFFu;
        return next;
    }
    uint8_t Draw()
    {
        if (position == 3) {
            state = Step(state);
            position = 0;
        }
        return static_cast<uint8_t>(state >> (8 * position++));
    }
    // The next n draws into out, a whole step at a time where the position allows.
    void DrawRun(uint8_t* out, int n)
    {
        int i = 0;
        for (; i < n && position != 3; ++i)
            out[i] = Draw();
        // The state in a local: stores through out could otherwise change it, and each
        // step would wait for a store and a reload.
        uint32_t s = state;
        for (; n - i >= 3; i += 3) {
            s = Step(s);
            out[i] = uint8_t(s);
            out[i + 1] = uint8_t(s >> 8);
            out[i + 2] = uint8_t(s >> 16);
        }
        state = s;
        for (; i < n; ++i)
            out[i] = Draw();
    }
};

// Linear congruential generator; each step yields the three high bytes of the
// new state, lowest of them first. The low byte is never used.
struct ByteGenB {
    uint32_t state = 0;
    uint32_t position = 4; // 4 means "step before the next draw"

    static constexpr uint32_t kMultiplier = 2956221u, kIncrement = 4796144u;
    static uint32_t Step(uint32_t s) { return s * kMultiplier + kIncrement; }
    // The state k steps on in one multiplication and one addition: the step applied k
    // times is again such a step.
    struct Leap {
        uint32_t multiplier, increment;
    };
    static constexpr Leap LeapOf(int k)
    {
        Leap leap{1, 0};
        for (int i = 0; i < k; ++i)
            leap = {leap.multiplier * kMultiplier, leap.increment * kMultiplier + kIncrement};
        return leap;
    }
    uint8_t Draw()
    {
        if (position == 4) {
            state = Step(state);
            position = 1;
        }
        return static_cast<uint8_t>(state >> (8 * position++));
    }
    // The next n draws into out, a whole step at a time where the position allows.
    void DrawRun(uint8_t* out, int n)
    {
        int i = 0;
        for (; i < n && position != 4; ++i)
            out[i] = Draw();
        uint32_t s = state; // in a local, as in ByteGenA::DrawRun
        // Four steps at a time, each straight from the state before them, so that the
        // chain of steps waits for one multiplication per four.
        constexpr Leap two = LeapOf(2), three = LeapOf(3), four = LeapOf(4);
        for (; n - i >= 12; i += 12) {
            const uint32_t steps[4] = {Step(s), s * two.multiplier + two.increment,
                                       s * three.multiplier + three.increment,
                                       s * four.multiplier + four.increment};
            for (int k = 0; k < 4; ++k) {
                out[i + 3 * k] = uint8_t(steps[k] >> 8);
                out[i + 3 * k + 1] = uint8_t(steps[k] >> 16);
                out[i + 3 * k + 2] = uint8_t(steps[k] >> 24);
            }
            s = steps[3];
        }
        for (; n - i >= 3; i += 3) {
            s = Step(s);
            out[i] = uint8_t(s >> 8);
            out[i + 1] = uint8_t(s >> 16);
            out[i + 2] = uint8_t(s >> 24);
        }
        state = s;
        for (; i < n; ++i)
            out[i] = Draw();
    }
};

// n draws of each generator at once: their two step chains overlap in one loop.
inline void DrawRuns(ByteGenA& a, uint8_t* outA, ByteGenB& b, uint8_t* outB, int n)
{
    int i = 0, j = 0;
    for (; i < n && a.position != 3; ++i)
        outA[i] = a.Draw();
    for (; j < n && b.position != 4; ++j)
        outB[j] = b.Draw();
    uint32_t sa = a.state, sb = b.state; // in locals, as in DrawRun
    for (; n - i >= 3 && n - j >= 3; i += 3, j += 3) {
        sa = ByteGenA::Step(sa);
        sb = ByteGenB::Step(sb);
        outA[i] = uint8_t(sa);
        outA[i + 1] = uint8_t(sa >> 8);
        outA[i + 2] = uint8_t(sa >> 16);
        outB[j] = uint8_t(sb >> 8);
        outB[j + 1] = uint8_t(sb >> 16);
        outB[j + 2] = uint8_t(sb >> 24);
    }
    a.state = sa;
    b.state = sb;
    a.DrawRun(outA + i, n - i);
    b.DrawRun(outB + j, n - j);
}

// The classic C-library rand()/srand() pair: 15-bit values, state per thread,
// starting at 1. It never shapes anything the decrypting side must reproduce.
void SeedLibRand(uint32_t seed);
int32_t LibRand();

} // namespace vmr

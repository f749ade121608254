#pragma once
// Three lines of random, grammatical, faintly satirical sentences: sample
// plaintext for the self-test.
#include <cstdint>

namespace vmr {

constexpr int kLongestTestText = 410;

// Writes the text and a terminating zero into out (room for kLongestTestText + 1);
// returns the text's length.
int32_t MakeTestSentences(int32_t seed, uint8_t* out);

} // namespace vmr

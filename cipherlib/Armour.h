#pragma once
// Printable armour: radix-64 lines in a key-dependent alphabet, with random
// padding, random line lengths and a three-byte trailer.
#include <cstdint>

namespace vmr {

extern uint8_t ArmourAlphabet[64];     // all zero until first built
extern int8_t ArmourReverseIndex[256]; // position of each byte in the alphabet, -1 when absent
extern uint16_t ArmourPairs[4096];     // the two characters of every twelve bits, for long inputs

// Base order permuted by the key digest; takes no generator draws.
void BuildArmourAlphabet(const uint8_t digest[16], uint8_t alphabet[64]);
// Rebuilds ArmourAlphabet (and its reverse lookup) from the key digest copy.
void RebuildArmourAlphabet();

// Position of the low 8 bits of c in the alphabet, -1 if absent, -2 before any build.
int32_t ArmourCharacterIndex(int32_t c);

// Bytes to CR LF lines; appends padding and trailer to in (room for in_len + 5).
int32_t ArmourBytes(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen);
// Lines back to bytes; squeezes CR/LF out of in. Returns what the trailer gives for any
// content (as low as -255 for damaged text); -1 only for an input without characters or
// one whose bytes do not fit in outLen.
int32_t UnarmourText(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen);

} // namespace vmr

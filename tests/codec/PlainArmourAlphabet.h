#pragma once
// An armour alphabet for tests that find blocks without the cipher library: the letters,
// digits, full stop and exclamation mark.
#include "codec/Extraction.h"

inline ArmourSet PlainArmourAlphabet()
{
    ArmourSet set{};
    for (int c = 0; c < 256; ++c)
        set[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                 || c == '.' || c == '!';
    return set;
}

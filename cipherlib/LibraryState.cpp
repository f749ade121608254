/*
 * Lists the six global regions holding key material, keystream, armour tables and the stored check
 * value, and clears each with explicit_bzero so the compiler keeps the stores, then puts the
 * calling thread's LibRand back at 1.
 */
#include "LibraryState.h"

#include <cstring>

#include "Armour.h"
#include "BlockCipher.h"
#include "BlockKeystream.h"
#include "ByteGen.h"
#include "KeySetUp.h"

namespace vmr {

std::array<StateRegion, 6> LibraryStateRegions()
{
    return {{
        {"key context", &gKey, sizeof gKey},
        {"keystream state", &gStream, sizeof gStream},
        {"armour alphabet", ArmourAlphabet, sizeof ArmourAlphabet},
        {"alphabet reverse index", ArmourReverseIndex, sizeof ArmourReverseIndex},
        {"armour character pairs", ArmourPairs, sizeof ArmourPairs},
        {"stored check value", gStoredDigest, sizeof gStoredDigest},
    }};
}

void ForgetLibraryState()
{
    for (const StateRegion& region : LibraryStateRegions())
        explicit_bzero(region.start, region.size);
    SeedLibRand(1);
}

} // namespace vmr

// The library's whole outside face: nine flat C functions with 32-bit arguments.
#include "vmr.h"

#include "Armour.h"
#include "BlockCipher.h"
#include "KeySetUp.h"
#include "LibraryState.h"
#include "TestSentences.h"
#include "WorkAreas.h"

extern "C" {

int32_t vmr_alb() { return vmr::ObtainWorkAreas(); }

int32_t vmr_dalb()
{
    // Nothing derived from a key or a message outlives the library's work.
    vmr::ReleaseWorkAreas();
    vmr::ForgetLibraryState();
    return 0;
}

int32_t vmr_oi(const uint8_t* key, int32_t /*mode*/, int32_t seed)
{
    if (key == nullptr)
        return 0;
    vmr::KeySetUp(key, seed);
    return 0;
}

int32_t vmr_eb(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen)
{
    return vmr::EncryptBytes(in, inLen, out, outLen);
}

int32_t vmr_db(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen)
{
    return vmr::DecryptBytes(in, inLen, out, outLen);
}

int32_t vmr_cob(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen)
{
    return vmr::ArmourBytes(in, inLen, out, outLen);
}

int32_t vmr_dcob(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen)
{
    return vmr::UnarmourText(in, inLen, out, outLen);
}

int32_t vmr_cci(int32_t c) { return vmr::ArmourCharacterIndex(c); }

int32_t vmr_mt(int32_t seed, uint8_t* out)
{
    if (out == nullptr)
        return 0;
    return vmr::MakeTestSentences(seed, out);
}
}

#pragma once
// The cipher library libvmr.so, loaded by name and bound export by export on first use.
// Every call throws OutsideLibraryError when the library or the export is missing.
#include "outside/SharedLibrary.h"

#include <cstdint>

class Vmr {
public:
    static int32_t alb();
    static int32_t dalb();
    static int32_t oi(const uint8_t* key64, int32_t mode, int32_t seed);
    static int32_t eb(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen);
    static int32_t db(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen);
    static int32_t cob(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen);
    static int32_t dcob(uint8_t* in, int32_t inLen, uint8_t* out, int32_t outLen);
    static int32_t cci(int32_t c);
    static int32_t mt(int32_t seed, uint8_t* out);

    // Binds all nine exports now, so start-up can report a missing one at once.
    static void bindAll();
    static SharedLibrary& library();
};

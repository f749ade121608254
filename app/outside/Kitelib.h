#pragma once
// The program-text library libkitelib6.so, loaded by name and bound on first use.
#include "outside/SharedLibrary.h"

#include <cstdint>

class Kitelib {
public:
    // Loads the catalogue at path (NUL-terminated, Windows-1252); flags is always 0.
    // Greater than 0 on success, 0 or a negative code otherwise.
    static int32_t lt(const char* path, int32_t flags);
    // Writes text number in language (0, 1, or -1 early in start-up) to out, at most
    // outSize characters, no NUL relied on; returns the count, 0 or less when none.
    static int32_t gt(int32_t number, int32_t language, char* out, int32_t outSize,
                      int32_t startupDone);

    static void bindAll();
    static SharedLibrary& library();
};

/*
 * Calls the program-text library's two exports, each bound on its first call through one
 * SharedLibrary created once and never freed.
 */
#include "outside/Kitelib.h"

#include "outside/OutsideLibraries.h"

SharedLibrary& Kitelib::library()
{
    // Never unloaded: calls may come until the very end of the process.
    static SharedLibrary* lib = new SharedLibrary("libkitelib6.so");
    return *lib;
}

void Kitelib::bindAll() { BindEveryExport(library()); }

int32_t Kitelib::lt(const char* path, int32_t flags)
{
    // If the lookup throws, fn stays uninitialised and the next call tries the lookup again.
    static const auto fn = library().function<int32_t (*)(const char*, int32_t)>("_lt");
    return fn(path, flags);
}

int32_t Kitelib::gt(int32_t number, int32_t language, char* out, int32_t outSize,
                    int32_t startupDone)
{
    static const auto fn =
        library().function<int32_t (*)(int32_t, int32_t, char*, int32_t, int32_t)>("_gt");
    return fn(number, language, out, outSize, startupDone);
}

#pragma once
// Every library velmora loads at run time, with every function it takes from it. Start-up
// binds them all, so a missing file or function is reported before any work begins.
#include "outside/SharedLibrary.h"

#include <vector>

struct OutsideLibrary {
    const char* fileName;
    std::vector<const char*> exports;
    SharedLibrary& (*library)();
};

// The catalogue library first: without it no message can be shown in the user's language.
const std::vector<OutsideLibrary>& OutsideLibraries();

// Binds every export of lib, which is one of OutsideLibraries(); throws
// OutsideLibraryError naming the library and the first export missing.
void BindEveryExport(SharedLibrary& lib);
// The same for one entry of the table, in a library opened elsewhere.
void BindEveryExport(SharedLibrary& lib, const OutsideLibrary& entry);

// Binds every export of every library the program uses.
void BindOutsideLibraries();

/*
 * Lists each run-time library with its exports and accessor, and binds them by looking each name
 * up through SharedLibrary::symbol, which loads the library and throws on the first name missing.
 */
#include "outside/OutsideLibraries.h"

#include "outside/DayReck.h"
#include "outside/DigestLib.h"
#include "outside/Kitelib.h"
#include "outside/Vmr.h"

#include <cstring>

const std::vector<OutsideLibrary>& OutsideLibraries()
{
    static const std::vector<OutsideLibrary> table = {
        {"libkitelib6.so", {"_lt", "_gt"}, &Kitelib::library},
        {"libdayreckw.so",
         {"_euro_date_to_jdn", "_jdn_to_euro_date", "_separate_thousands"},
         &DayReck::library},
        {"libdigestlib2.so", {"_MD5Init2", "_MD5Update2", "_MD5Final2"}, &DigestLib::library},
        {"libvmr.so",
         {"_alb", "_dalb", "_oi", "_eb", "_db", "_cob", "_dcob", "_cci", "_mt"},
         &Vmr::library},
    };
    return table;
}

void BindEveryExport(SharedLibrary& lib, const OutsideLibrary& entry)
{
    for (const char* name : entry.exports)
        lib.symbol(name);
}

void BindEveryExport(SharedLibrary& lib)
{
    // Entries are matched by file name; a library not in the table binds nothing.
    for (const OutsideLibrary& entry : OutsideLibraries())
        if (lib.fileName() == entry.fileName)
            BindEveryExport(lib, entry);
}

void BindOutsideLibraries()
{
    // Table order is kept, so the catalogue library is loaded first.
    for (const OutsideLibrary& entry : OutsideLibraries())
        BindEveryExport(entry.library(), entry);
}

/*
 * Binds the calendar library's three exports by name, each on its first call, through one
 * SharedLibrary that is created once and never freed.
 */
#include "outside/DayReck.h"

#include "outside/OutsideLibraries.h"

SharedLibrary& DayReck::library()
{
    // Never unloaded: calls may come until the very end of the process.
    static SharedLibrary* lib = new SharedLibrary("libdayreckw.so");
    return *lib;
}

void DayReck::bindAll() { BindEveryExport(library()); }

int32_t DayReck::euroDateToJdn(DateRecord* date)
{
    // The address is looked up on the first call only; a missing export throws OutsideLibraryError
    // from here.
    static const auto fn = library().function<int32_t (*)(DateRecord*)>("_euro_date_to_jdn");
    return fn(date);
}

int32_t DayReck::jdnToEuroDate(DateRecord* date)
{
    static const auto fn = library().function<int32_t (*)(DateRecord*)>("_jdn_to_euro_date");
    return fn(date);
}

int32_t DayReck::separateThousands(const char* number, int32_t separator, char* out)
{
    static const auto fn = library().function<int32_t (*)(const char*, int32_t, char*)>(
        "_separate_thousands");
    return fn(number, separator, out);
}

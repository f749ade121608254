#pragma once
// The calendar library libdayreckw.so, loaded by name and bound on first use.
#include "outside/SharedLibrary.h"

#include <cstdint>

// Passed by address to the calendar library; the field order is fixed.
struct DateRecord {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t calendar = 0; // character code of the calendar: 'G' for Gregorian
    int32_t jdn = 0;      // Julian day number
};
static_assert(sizeof(DateRecord) == 5 * sizeof(int32_t));

class DayReck {
public:
    // JDN of the record's year, month and day.
    static int32_t euroDateToJdn(DateRecord* date);
    // Fills year, month and day from the record's jdn.
    static int32_t jdnToEuroDate(DateRecord* date);
    // Writes number (NUL-terminated) with separator between groups of three digits
    // into out, a buffer of SeparateThousandsBufferSize bytes, NUL-terminated.
    static int32_t separateThousands(const char* number, int32_t separator, char* out);
    static constexpr int SeparateThousandsBufferSize = 20;

    static void bindAll();
    static SharedLibrary& library();
};

// Gregorian calendar behind a flat C interface: dates to and from Julian day numbers,
// and thousands separators for long numbers.
//
// Dates use the proleptic Gregorian calendar with astronomical years (year 0 is the
// year before 1). A date outside its month is counted on (13th month = January of the
// next year, 32 January = 1 February), and every field value is accepted: arithmetic is
// done in 64 bits and a day number beyond the 32-bit range is clamped to it.
#include <cstdint>
#include <cstring>

#define DAYRECK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct DateRecord {
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t calendar;
    int32_t jdn;
};

constexpr int64_t kJdnOfEpoch = 2440588; // 1970-01-01

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12, any day).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d)
{
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

int32_t clampToInt32(int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return int32_t(v);
}

} // namespace

DAYRECK_EXPORT int32_t euro_date_to_jdn(DateRecord* date) __asm__("_euro_date_to_jdn");
DAYRECK_EXPORT int32_t jdn_to_euro_date(DateRecord* date) __asm__("_jdn_to_euro_date");
DAYRECK_EXPORT int32_t separate_thousands(const char* number, int32_t separator,
                                          char* out) __asm__("_separate_thousands");

int32_t euro_date_to_jdn(DateRecord* date)
{
    if (!date)
        return 0;
    const int64_t monthIndex = int64_t(date->month) - 1;
    const int64_t year = int64_t(date->year) + floorDiv(monthIndex, 12);
    const int64_t month = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    return clampToInt32(daysFromCivil(year, month, 1) + (int64_t(date->day) - 1) + kJdnOfEpoch);
}

int32_t jdn_to_euro_date(DateRecord* date)
{
    if (!date)
        return -1;
    int64_t y, m, d;
    civilFromDays(int64_t(date->jdn) - kJdnOfEpoch, y, m, d);
    date->year = int32_t(y); // |jdn| / 365 always fits
    date->month = int32_t(m);
    date->day = int32_t(d);
    return 0;
}

// Copies number to out (20 bytes) with separator between groups of three digits of its
// leading run of digits (after an optional sign). Returns the length written; when the
// result would not fit, out gets the number unchanged (cut to fit) and the result is -1.
int32_t separate_thousands(const char* number, int32_t separator, char* out)
{
    constexpr size_t kOutSize = 20;
    if (!out)
        return -1;
    out[0] = '\0';
    if (!number)
        return -1;

    const size_t length = strnlen(number, 4096);
    const size_t signLength = (number[0] == '-' || number[0] == '+') ? 1 : 0;
    size_t digits = 0;
    while (signLength + digits < length && number[signLength + digits] >= '0'
           && number[signLength + digits] <= '9')
        ++digits;
    const size_t separators = (separator != 0 && digits > 0) ? (digits - 1) / 3 : 0;

    if (length + separators >= kOutSize) {
        const size_t keep = length < kOutSize - 1 ? length : kOutSize - 1;
        std::memcpy(out, number, keep);
        out[keep] = '\0';
        return -1;
    }
    size_t o = 0;
    for (size_t i = 0; i < length; ++i) {
        const size_t digitIndex = i - signLength;
        if (separators && i > signLength && digitIndex < digits && (digits - digitIndex) % 3 == 0)
            out[o++] = char(separator);
        out[o++] = number[i];
    }
    out[o] = '\0';
    return int32_t(o);
}

/*
 * Checks the Gregorian day-number conversions and the thousands separator against fixed tables,
 * against Qt's QDate over whole years, and at the int32 limits. Each date case runs both ways:
 * fields to a day number with euroDateToJdn, then that day number back to fields with
 * jdnToEuroDate on a fresh record.
 */
#include "outside/DayReck.h"

#include <QDate>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Only the date fields and calendar 'G' are set.
DateRecord gregorian(int32_t year, int32_t month, int32_t day)
{
    DateRecord r;
    r.year = year;
    r.month = month;
    r.day = day;
    r.calendar = 'G';
    return r;
}

TEST(DayReck, KnownDatesAndTheirDayNumbers)
{
    const struct {
        int32_t y, m, d, jdn;
    } cases[] = {
        {2000, 1, 1, 2451545},   {2007, 3, 1, 2454161},   {1970, 1, 1, 2440588},
        {1858, 11, 17, 2400001}, {1582, 10, 15, 2299161}, {2000, 2, 29, 2451604},
        {1900, 3, 1, 2415080},   {2100, 3, 1, 2488129},   {-4713, 11, 24, 0},
        {9999, 12, 31, 5373484}, {1, 1, 1, 1721426},
    };
    // The table runs from day number 0 at -4713-11-24 to 9999-12-31, and includes a leap day and
    // the first of March after the non-leap Februaries of 1900 and 2100.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        DateRecord r = gregorian(c.y, c.m, c.d);
        EXPECT_EQ(DayReck::euroDateToJdn(&r), c.jdn);
        DateRecord back;
        back.calendar = 'G';
        back.jdn = c.jdn;
        DayReck::jdnToEuroDate(&back);
        EXPECT_EQ(back.year, c.y);
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(back.day, c.d);
    }
}

// Every day of years around the leap-year rules, against Qt's own day numbers.
TEST(DayReck, AgreesWithQtOverWholeYears)
{
    // 1600, 2000 and 2400 are century leap years, 1700, 1900 and 2100 are not, 2024 is leap and
    // 2023 is not.
    for (int year : {1, 1600, 1700, 1900, 1999, 2000, 2023, 2024, 2100, 2400}) {
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
            DateRecord r = gregorian(year, d.month(), d.day());
            ASSERT_EQ(DayReck::euroDateToJdn(&r), d.toJulianDay())
                << d.toString(Qt::ISODate).toStdString();
            DateRecord back;
            back.jdn = int32_t(d.toJulianDay());
            DayReck::jdnToEuroDate(&back);
            ASSERT_EQ(QDate(back.year, back.month, back.day), d);
        }
    }
}

TEST(DayReck, DatesOutsideTheirMonthCountOn)
{
    const struct {
        int32_t y, m, d, sameAsY, sameAsM, sameAsD;
    } cases[] = {
        {2023, 13, 1, 2024, 1, 1}, {2023, 0, 1, 2022, 12, 1},  {2023, 1, 32, 2023, 2, 1},
        {2023, 3, 0, 2023, 2, 28}, {2024, -11, 1, 2023, 1, 1}, {2024, 25, 1, 2026, 1, 1},
    };
    // Overflowing fields carry over. Month 13 of 2023 is January 2024, month -11 of 2024 steps
    // twelve months back from month 1 to January 2023, and day 0 of March 2023 is 28 February.
    for (const auto& c : cases) {
        DateRecord odd = gregorian(c.y, c.m, c.d);
        DateRecord plain = gregorian(c.sameAsY, c.sameAsM, c.sameAsD);
        EXPECT_EQ(DayReck::euroDateToJdn(&odd), DayReck::euroDateToJdn(&plain));
    }
}

TEST(DayReck, ExtremeFieldsConvertWithinRange)
{
    // The results must pin at the int32 limits instead of wrapping around.
    DateRecord huge = gregorian(INT32_MAX, INT32_MAX, INT32_MAX);
    EXPECT_EQ(DayReck::euroDateToJdn(&huge), INT32_MAX);
    DateRecord tiny = gregorian(INT32_MIN, INT32_MIN, INT32_MIN);
    EXPECT_EQ(DayReck::euroDateToJdn(&tiny), INT32_MIN);
    for (int32_t jdn : {INT32_MIN, -1, 0, INT32_MAX}) {
        DateRecord r;
        r.jdn = jdn;
        DayReck::jdnToEuroDate(&r);
        // Whatever the day number, month and day come back in calendar range, and converting them
        // forward gives the same number.
        EXPECT_GE(r.month, 1);
        EXPECT_LE(r.month, 12);
        EXPECT_GE(r.day, 1);
        EXPECT_LE(r.day, 31);
        DateRecord again = gregorian(r.year, r.month, r.day);
        EXPECT_EQ(DayReck::euroDateToJdn(&again), jdn);
    }
}

TEST(DayReck, SeparatesThousands)
{
    const struct {
        const char* number;
        char separator;
        const char* result;
    } cases[] = {
        {"12345", ',', "12,345"},
        {"123", ',', "123"},
        {"1234", '.', "1.234"},
        {"123456", ',', "123,456"},
        {"1234567", '\'', "1'234'567"},
        {"-12345", ',', "-12,345"},
        {"-2147483648", ',', "-2,147,483,648"},
        {"", ',', ""},
        {"-", ',', "-"},
        {"12345.678", ',', "12,345.678"},
        {"12345", '\0', "12345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        char out[DayReck::SeparateThousandsBufferSize];
        // The buffer is prefilled with 'x', so a missing terminator shows up as trailing x's in
        // the string comparison.
        std::fill(std::begin(out), std::end(out), 'x');
        EXPECT_EQ(DayReck::separateThousands(c.number, c.separator, out),
                  int32_t(strlen(c.result)));
        EXPECT_STREQ(out, c.result);
    }
}

TEST(DayReck, SeparatingNeverWritesPastTheBuffer)
{
    // The four guard bytes past the buffer size stay 'x' unless something writes beyond it.
    char area[DayReck::SeparateThousandsBufferSize + 4];
    std::fill(std::begin(area), std::end(area), 'x');
    // Seventeen digits plus their five separators do not fit, so the call returns -1 and leaves
    // the plain digits.
    EXPECT_EQ(DayReck::separateThousands("12345678901234567", ',', area), -1);
    EXPECT_STREQ(area, "12345678901234567"); // did not fit separated: unchanged
    // A longer number is cut to its first 19 digits.
    DayReck::separateThousands("123456789012345678901234", ',', area);
    EXPECT_EQ(std::string(area), "1234567890123456789");
    EXPECT_EQ(std::string(area + DayReck::SeparateThousandsBufferSize, 4), "xxxx");
}

} // namespace

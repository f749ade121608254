/*
 * Tests the date helpers. Day numbers are converted to year, month and day and checked against
 * QDate's own Julian day numbering. The tests also cover FormatDate's ordering and separators,
 * today's date, and the thousands separator SetUpDates takes from the default locale. The
 * FormatDate cases pin down these rules: years of five or more digits get the thousands separator,
 * negative years go in parentheses when they come last, and an unknown format code falls back to
 * month-day-year. The astronomical calendar writes dashes with no thousands separator.
 */
#include "support/DatePr2.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// Sets only year, month, day and calendar, the fields the FormatDate cases vary.
DateRecord record(int32_t year, int32_t month, int32_t day, int32_t calendar = CalendarGregorian)
{
    DateRecord r;
    r.year = year;
    r.month = month;
    r.day = day;
    r.calendar = calendar;
    return r;
}

TEST(Dates, StoredDayNumbersShowAsYearMonthDay)
{
    const struct {
        int32_t jdn;
        const char* text;
    } cases[] = {
        {2454161, "2007-03-01"}, {2451545, "2000-01-01"}, {2451604, "2000-02-29"},
        {2451910, "2000-12-31"}, {1721426, "1-01-01"},    {2081773, "987-08-07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyDateText(c.jdn), QString::fromLatin1(c.text)) << c.jdn;
        DateRecord r;
        r.jdn = c.jdn;
        // JdnToDate fills year, month and day in place from r.jdn; QDate gives the reference
        // result for the same number.
        JdnToDate(r);
        EXPECT_EQ(QDate(r.year, r.month, r.day), QDate::fromJulianDay(c.jdn));
    }
}

TEST(Dates, FormatsByCodeSeparatorAndCalendar)
{
    const struct {
        DateRecord date;
        int16_t code;
        const char* sep;
        const char* thousands;
        const char* text;
    } cases[] = {
        {record(2007, 3, 1), FormatYMD, "-", ",", "2007-03-01"},
        {record(2007, 3, 1), FormatDMY, ".", ",", "01.03.2007"},
        {record(2007, 3, 1), FormatMDY, "/", ",", "03/01/2007"},
        {record(2007, 11, 25), 99, "/", ",", "11/25/2007"}, // unknown code: month-day-year
        {record(987, 1, 2), FormatYMD, "-", ",", "987-01-02"},
        {record(12345, 6, 7), FormatYMD, "-", ",", "12,345-06-07"},
        {record(12345, 6, 7), FormatYMD, "-", ".", "12.345-06-07"},
        {record(12345, 6, 7), FormatYMD, "-", "", "12345-06-07"},
        {record(9999, 6, 7), FormatYMD, "-", ",", "9999-06-07"},
        {record(-12345, 6, 7), FormatYMD, "-", ",", "-12,345-06-07"},
        {record(-44, 3, 15), FormatYMD, "-", ",", "-44-03-15"},
        {record(-44, 3, 15), FormatDMY, ".", ",", "15.03.(-44)"},
        {record(-44, 3, 15), FormatMDY, "/", ",", "03/15/(-44)"},
        {record(2007, 3, 1, CalendarAstronomical), FormatDMY, ".", ",", "01-03-2007"},
        {record(2007, 3, 1, CalendarAstronomical), FormatMDY, "/", ",", "2007-03-01"},
        {record(12345, 6, 7, CalendarAstronomical), FormatYMD, "/", ",", "12345-06-07"},
    };
    // In the astronomical cases the separator argument is ignored, and the month-day-year code
    // still yields year-month-day.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDate(c.date, c.code, QString::fromLatin1(c.sep),
                             QString::fromLatin1(c.thousands)),
                  QString::fromLatin1(c.text));
    }
}

// Days are read from the clock twice around the call, so a midnight in between is no fault.
TEST(Dates, TodayIsTheSystemsDate)
{
    const QDate before = QDate::currentDate();
    const int32_t today = TodayJdn();
    const QString text = DateStringFromToday(0, FormatYMD, QStringLiteral("-"));
    const QString tomorrow = DateStringFromToday(1, FormatDMY, QStringLiteral("."));
    const QDate after = QDate::currentDate();
    EXPECT_TRUE(today == before.toJulianDay() || today == after.toJulianDay());
    EXPECT_TRUE(text == before.toString("yyyy-MM-dd") || text == after.toString("yyyy-MM-dd"))
        << text.toStdString();
    EXPECT_TRUE(tomorrow == before.addDays(1).toString("dd.MM.yyyy")
                || tomorrow == after.addDays(1).toString("dd.MM.yyyy"))
        << tomorrow.toStdString();
}

TEST(Dates, SetUpTakesASingleCharacterSeparatorFromTheLocale)
{
    // The default locale is process-wide. It is saved, then restored with SetUpDates run again, so
    // later tests see the usual separator.
    const QLocale saved;
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* separator;
    } cases[] = {
        {QLocale::English, QLocale::UnitedStates, ","},
        {QLocale::German, QLocale::Germany, "."},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(c.language, c.territory));
        // Called after each locale change so that DefaultThousandsSeparator reflects the new
        // default.
        SetUpDates();
        EXPECT_EQ(DefaultThousandsSeparator(), QString::fromLatin1(c.separator));
    }
    QLocale::setDefault(saved);
    SetUpDates();
}

} // namespace

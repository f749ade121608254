#pragma once
// Dates of the key list: Gregorian calendar dates to and from Julian day numbers through
// the calendar library, today's day number, and dates shown as year-month-day.
#include "outside/DayReck.h"

#include <QString>

#include <cstdint>

// Date format codes.
constexpr int16_t FormatYMD = 1; // year-month-day, as the key list shows dates
constexpr int16_t FormatDMY = 2; // day-month-year
constexpr int16_t FormatMDY = 3; // month-day-year

// Calendar codes (the character code of the calendar's letter).
constexpr int32_t CalendarGregorian = 'G';
constexpr int32_t CalendarAstronomical = 'A';

// Run once at start-up: takes the thousands separator for long years from the locale.
void SetUpDates();
// The thousands separator DateStringFromToday uses (see SetUpDates); "," until set up.
QString DefaultThousandsSeparator();

// Julian day number of today's date (Gregorian), whatever the user's date format.
int32_t TodayJdn();

// Fills year, month and day of the record from its jdn (Gregorian).
void JdnToDate(DateRecord& date);

// The record's date as text in the given format; years beyond ±9999 get thousandsSeparator.
QString FormatDate(const DateRecord& date, int16_t formatCode, const QString& separator,
                   const QString& thousandsSeparator);

// The date dayOffset days after today, formatted.
QString DateStringFromToday(int32_t dayOffset, int16_t formatCode, const QString& separator,
                            int32_t calendar = CalendarGregorian);

// A stored key date as the key list shows it: 2007-03-01.
QString KeyDateText(int32_t jdn);

/*
 * Turns Julian day numbers and today's date into date text through the DayReck calendar library.
 * The only shared state is the thousands separator. It stays a comma until SetUpDates copies the
 * locale's, so SetUpDates must run first for DateStringFromToday to use the locale. FormatDate
 * picks one of three field orders, and years of five or more digits get separators from the
 * library.
 */
#include "support/DatePr2.h"

#include "support/Cp1252.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <climits>

namespace {

QString gThousandsSeparator = QStringLiteral(",");

QString twoDigits(int32_t n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The year with thousands separators from the calendar library, when it needs them.
QString yearText(const DateRecord& date, const QString& thousandsSeparator)
{
    const QString plain = QString::number(date.year);
    const bool long_ = date.year > 9999 || date.year < -9999;
    if (!long_ || date.calendar == CalendarAstronomical || thousandsSeparator.isEmpty())
        return plain;
    const int separator = cp1252Byte(thousandsSeparator[0].unicode());
    if (separator <= 0)
        return plain;
    // The buffer is zeroed and then closed at its last byte, so QByteArray(out) stops inside it
    // even if the library fills it completely.
    char out[DayReck::SeparateThousandsBufferSize] = {};
    DayReck::separateThousands(plain.toLatin1().constData(), separator, out);
    out[sizeof out - 1] = '\0';
    return fromCp1252(QByteArray(out));
}

} // namespace

void SetUpDates()
{
    // A separator that is no single Windows-1252 character (some locales use a narrow
    // no-break space) cannot go through the calendar library; keep the comma then.
    const QString localeSeparator = QLocale().groupSeparator();
    gThousandsSeparator = localeSeparator.size() == 1 && firstNonCp1252(localeSeparator) < 0
                              ? localeSeparator
                              : QStringLiteral(",");
}

QString DefaultThousandsSeparator() { return gThousandsSeparator; }

int32_t TodayJdn()
{
    const QDate today = QDate::currentDate();
    DateRecord date;
    date.year = today.year();
    date.month = today.month();
    date.day = today.day();
    date.calendar = CalendarGregorian;
    return DayReck::euroDateToJdn(&date);
}

void JdnToDate(DateRecord& date)
{
    date.calendar = CalendarGregorian;
    DayReck::jdnToEuroDate(&date);
}

QString FormatDate(const DateRecord& date, int16_t formatCode, const QString& separator,
                   const QString& thousandsSeparator)
{
    const bool astronomical = date.calendar == CalendarAstronomical;
    const QString sep = astronomical ? QStringLiteral("-") : separator;
    const QString dd = twoDigits(date.day);
    const QString mm = twoDigits(date.month);
    const QString yyyy = yearText(date, thousandsSeparator);
    const QString bracketedYear = date.year < 0 ? "(" + yyyy + ")" : yyyy;

    // An astronomical date goes year first unless day-first is asked for. For example, day 5,
    // month 3, year 2024 with FormatDMY and "." gives "05.03.2024", and a year of -44 there shows
    // as "(-44)".
    if (formatCode == FormatYMD || (formatCode != FormatDMY && astronomical))
        return yyyy + sep + mm + sep + dd;
    if (formatCode == FormatDMY)
        return dd + sep + mm + sep + bracketedYear;
    return mm + sep + dd + sep + bracketedYear;
}

QString DateStringFromToday(int32_t dayOffset, int16_t formatCode, const QString& separator,
                            int32_t calendar)
{
    // The sum is done in 64 bits and clamped, so an offset past the 32-bit range yields the last
    // representable day instead of wrapping.
    const int64_t jdn = int64_t(TodayJdn()) + dayOffset;
    DateRecord date;
    date.jdn = int32_t(std::clamp<int64_t>(jdn, INT32_MIN, INT32_MAX));
    JdnToDate(date);
    // Only the formatting sees the caller's calendar; day, month and year come from the Gregorian
    // conversion above.
    date.calendar = calendar;
    return FormatDate(date, formatCode, separator, DefaultThousandsSeparator());
}

QString KeyDateText(int32_t jdn)
{
    DateRecord date;
    date.jdn = jdn;
    JdnToDate(date);
    return FormatDate(date, FormatYMD, QStringLiteral("-"), QStringLiteral(","));
}

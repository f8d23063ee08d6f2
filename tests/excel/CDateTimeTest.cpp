/*
 * Tests CDateTime, which holds a serial day count in which 0 is 30 December 1899 and the fraction
 * is the time of day. The calendar tests check encoding and decoding against fixed dates. They
 * also compare every day of years 1 to 9999 with an independent day-from-civil oracle. The part
 * tests check rounding to the second and the zeroed results for serials outside that range. The
 * text and parse tests rely on the default MDY, slash and 24-hour conventions kept in the shared
 * DateTimeState, and the clock test moves that state's clockOffset through SetNow and restores it
 * afterwards.
 */
#include "excel/CDateTime.h"
#include "excel/CException.h"

#include <gtest/gtest.h>

#include "ScratchLocales.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Copies a CStr through c_str so gtest can compare and print it; as with any std::string built
// from a char pointer, the copy ends at the first zero byte.
std::string Str(const CStr& s)
{
    return s.c_str();
}

// Turns the exception's message into a std::string so EXPECT_EQ compares text rather than
// pointers.
std::string Message(const CException& e)
{
    return e.GetMessage().c_str();
}

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm),
// an oracle written independently of the class under test.
long DaysFromCivil(long y, long m, long d)
{
    // Moves the start of the year to March so that the leap day falls at the end of the shifted
    // year: January and February count against the previous year.
    y -= m <= 2;
    // Floor division into 400-year eras; subtracting 399 first makes negative years round toward
    // minus infinity rather than toward zero.
    const long era = (y >= 0 ? y : y - 399) / 400;
    // Year within the era, always 0 to 399.
    const long yoe = y - era * 400;
    // Day of the March-based year. (153*mp+2)/5 gives the days before shifted month mp; for June,
    // mp is 3 and (459+2)/5 = 92, which is March 31 + April 30 + May 31.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // Day within the era: 365 per year, plus one every fourth year, minus one every hundredth
    // year.
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Moves the origin from 1 March of year 0 to 1970-01-01, which lies 719468 days later.
    return era * 146097 + doe - 719468;
}

// Adding this to DaysFromCivil gives the expected serial. For example, 2000-01-01 is 10957 days
// after 1970-01-01, and 10957 + 25569 = 36526, as in the table below.
const long kSerialOfEpoch = 25569; // 1970-01-01

// One decoding expectation: a serial, possibly fractional, and the calendar date it must yield.
struct CalendarCase {
    double serial;
    int year, month, day;
};

TEST(CDateTimeCalendar, SerialsDecodeToTheirCalendarDates)
{
    // -693593 and 2958465 are the first and last serials the class accepts;
    // SerialsOutsideTheCalendarDecodeToZeros shows that one step beyond either is invalid.
    const CalendarCase cases[] = {
        {0, 1899, 12, 30},
        {1, 1899, 12, 31},
        {2, 1900, 1, 1},
        // 1900 is no leap year here: the day Excel calls 29 February 1900 is the 28th.
        {59, 1900, 2, 27},
        {60, 1900, 2, 28},
        {61, 1900, 3, 1},
        {36526, 2000, 1, 1},
        {36585, 2000, 2, 29},
        {36694, 2000, 6, 17},
        {36694.95, 2000, 6, 17},
        {45000, 2023, 3, 15},
        {-1, 1899, 12, 29},
        {-693593, 1, 1, 1},
        {2958465, 9999, 12, 31},
    };
    for (const CalendarCase& c : cases) {
        int y, m, d;
        // The fraction plays no part in the date, so 36694.95 decodes to the same day as 36694.
        CDateTime(c.serial).DecodeDate(y, m, d);
        EXPECT_EQ(y, c.year) << c.serial;
        EXPECT_EQ(m, c.month) << c.serial;
        EXPECT_EQ(d, c.day) << c.serial;
        // Only whole serials are encoded back, because EncodeDate yields the midnight serial and
        // could never equal 36694.95.
        if (c.serial == static_cast<long>(c.serial)) {
            EXPECT_EQ(CDateTime::EncodeDate(c.year, c.month, c.day), c.serial);
        }
    }
}

// Walks about 3.65 million dates. The class's own DaysInMonth bounds each month, and
// MonthLengthsFollowTheLeapRule checks those lengths separately.
TEST(CDateTimeCalendar, EveryDayOfTheCalendarRoundTripsAndMatchesAnIndependentCalendar)
{
    // Every mismatch is counted, but only the first four are reported, so a systematic error does
    // not produce millions of failure lines.
    long mismatches = 0;
    for (int year = 1; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            int length = CDateTime(CDateTime::EncodeDate(year, month, 1)).DaysInMonth();
            for (int day = 1; day <= length; ++day) {
                double serial = CDateTime::EncodeDate(year, month, day);
                long expected = DaysFromCivil(year, month, day) + kSerialOfEpoch;
                int y, m, d;
                CDateTime(serial).DecodeDate(y, m, d);
                // A day fails if its serial differs from the oracle or if decoding does not give
                // back the same year, month and day.
                if (serial != expected || y != year || m != month || d != day) {
                    if (++mismatches < 5)
                        ADD_FAILURE() << year << "-" << month << "-" << day << " serial " << serial;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Covers the century rule: 1900 and 2100 are divisible by 100 but not by 400, so February has 28
// days; 2000 is divisible by 400 and 2004 by 4, so February has 29.
TEST(CDateTimeCalendar, MonthLengthsFollowTheLeapRule)
{
    const struct {
        int year, month, days;
    } cases[] = {
        {1900, 2, 28}, {2000, 2, 29}, {2004, 2, 29}, {2100, 2, 28}, {2023, 2, 28},
        {2023, 4, 30}, {2023, 12, 31},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDateTime(CDateTime::EncodeDate(c.year, c.month, 1)).DaysInMonth(), c.days)
            << c.year << "-" << c.month;
}

// The last case has a bad month, a bad day and a bad year, yet reports the month, which shows the
// month is checked first. Days are checked against the month's real length, so 29 February 1900
// fails.
TEST(CDateTimeCalendar, ImpossibleDatesThrowInTheOrderMonthDayYear)
{
    const struct {
        int year, month, day;
        const char* message;
    } cases[] = {
        {2000, 13, 1, "Invalid month in the date"},
        {2000, 0, 1, "Invalid month in the date"},
        {1900, 2, 29, "Invalid day in the date"},
        {2023, 4, 31, "Invalid day in the date"},
        {2023, 4, 0, "Invalid day in the date"},
        {10000, 1, 1, "Invalid year in the date"},
        {0, 1, 1, "Invalid year in the date"},
        {10000, 13, 40, "Invalid month in the date"},
    };
    for (const auto& c : cases) {
        try {
            CDateTime::EncodeDate(c.year, c.month, c.day);
            // Reached only if EncodeDate returned instead of throwing.
            ADD_FAILURE() << "no exception for " << c.year << "-" << c.month << "-" << c.day;
        } catch (const CException& e) {
            EXPECT_EQ(Message(e), c.message) << c.year << "-" << c.month << "-" << c.day;
        }
    }
    // The all-zero date is not rejected and encodes to serial 0, which the text functions print as
    // empty (see TextsOfDatesAndTimes).
    EXPECT_EQ(CDateTime::EncodeDate(0, 0, 0), 0);
}

// DayOfWeek runs from 1 for Sunday to 7 for Saturday. Serial 0, 30 December 1899, is a Saturday,
// so -1 gives 6.
TEST(CDateTimeCalendar, WeekdayAndDayOfYear)
{
    EXPECT_EQ(CDateTime(36694).DayOfWeek(), 7); // Saturday 17 June 2000
    EXPECT_EQ(CDateTime(1).DayOfWeek(), 1);     // Sunday 31 December 1899
    EXPECT_EQ(CDateTime(0).DayOfWeek(), 7);
    EXPECT_EQ(CDateTime(-1).DayOfWeek(), 6);
    EXPECT_EQ(Str(CDateTime(36694).WeekdayName()), "Saturday");
    EXPECT_EQ(Str(CDateTime(36694).MonthName()), "June");

    // DayOfYear counts from 0, so 31 December is 365 in the leap year 2000 and 364 in 2001; the
    // 0.75 fraction does not change it.
    EXPECT_EQ(CDateTime(CDateTime::EncodeDate(2000, 1, 1)).DayOfYear(), 0);
    EXPECT_EQ(CDateTime(CDateTime::EncodeDate(2000, 12, 31)).DayOfYear(), 365);
    EXPECT_EQ(CDateTime(CDateTime::EncodeDate(2001, 12, 31) + 0.75).DayOfYear(), 364);
}

// From1904 shifts a 1904-based serial onto the 1900 count: 35232 + 1462 = 36694, where 1462 is the
// serial of 1 January 1904.
TEST(CDateTimeCalendar, TheNineteenOFourSystemCountsFromFirstJanuary1904)
{
    const struct {
        double serial1904;
        int year, month, day;
    } cases[] = {
        {0, 1904, 1, 1},
        {35232, 2000, 6, 17},
        {40000, 2013, 7, 7},
    };
    for (const auto& c : cases) {
        int y, m, d;
        CDateTime::From1904(c.serial1904).DecodeDate(y, m, d);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
    }
    // The .5 fraction is noon. Passing false leaves the seconds out of the text.
    EXPECT_EQ(Str(CDateTime::From1904(35232.5).DateTimeText(false)), "06/17/2000 12:00");
}

// The time is rounded to whole seconds, and a rounding that reaches 86400 seconds moves the date
// forward.
TEST(CDateTimeParts, TimeOfDayRoundsToTheSecondAndCarriesIntoTheNextDay)
{
    const struct {
        double serial;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {36694.95, 2000, 6, 17, 22, 48, 0},
        {36694.5, 2000, 6, 17, 12, 0, 0},
        {36694 + 59.4 / 86400, 2000, 6, 17, 0, 0, 59},
        {36694 + 59.6 / 86400, 2000, 6, 17, 0, 1, 0},
        {36694 + 86399.4 / 86400, 2000, 6, 17, 23, 59, 59},
        // 23:59:59.5 and later round up to midnight of the following day.
        {36694 + 86399.5 / 86400, 2000, 6, 18, 0, 0, 0},
        {36525.9999999, 2000, 1, 1, 0, 0, 0},
        {-0.25, 1899, 12, 30, 18, 0, 0},
    };
    for (const auto& c : cases) {
        int y, mo, d, h, mi, s, ms;
        CDateTime value(c.serial);
        value.DecodeDate(y, mo, d);
        value.DecodeTime(h, mi, s, ms);
        // Packs the date as YYYYMMDD and the time as HHMMSS, so each failure shows the whole value
        // at once.
        EXPECT_EQ(y * 10000 + mo * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.serial;
        EXPECT_EQ(h * 10000 + mi * 100 + s, c.hour * 10000 + c.minute * 100 + c.second) << c.serial;
        // Once the time is rounded to whole seconds, milliseconds are always 0.
        EXPECT_EQ(ms, 0);
    }
}

TEST(CDateTimeParts, SerialsOutsideTheCalendarDecodeToZeros)
{
    // One day below the first valid serial, one day above the last, very large values, NaN and
    // infinity.
    const double cases[] = {-693594, 2958466, 1e300, -1e300, NAN, INFINITY};
    for (double serial : cases) {
        CDateTime value(serial);
        // The outputs start at 1, so the test can see the decoders overwrite them.
        int y = 1, m = 1, d = 1, h = 1, mi = 1, s = 1, ms = 1;
        value.DecodeDate(y, m, d);
        value.DecodeTime(h, mi, s, ms);
        EXPECT_FALSE(value.IsValid()) << serial;
        // The outputs started at 1 each, so a zero sum shows they were reset.
        EXPECT_EQ(y + m + d + h + mi + s + ms, 0) << serial;
        EXPECT_EQ(Str(value.DateText()), "") << serial;
        EXPECT_EQ(Str(value.TimeText(true)), "") << serial;
        EXPECT_EQ(value.DayOfWeek(), 0) << serial;
    }
    // The last second of 9999 has no next day to carry into.
    EXPECT_EQ(Str(CDateTime(2958465.9999999).DateTimeText(true)), "12/31/9999 23:59:59");
}

// DateTimeState() is the shared state that the formatting functions in these tests use.
TEST(CDateTimeText, DefaultConventionsAreMonthDayYearSlashAndTwentyFourHours)
{
    const DateTimeStatics& state = DateTimeState();
    EXPECT_EQ(std::string(state.dateOrder), "MDY");
    EXPECT_EQ(state.dateSeparator, '/');
    EXPECT_EQ(state.timeSeparator, ':');
    EXPECT_TRUE(state.is24Hour);
    EXPECT_EQ(Str(state.weekdayNames[0]), "Sunday");
    EXPECT_EQ(Str(state.weekdayNames[6]), "Saturday");
    EXPECT_EQ(Str(state.monthNames[0]), "January");
    EXPECT_EQ(Str(state.monthNames[11]), "December");
}

// 0.95 of a day is 82080 seconds, which is 22:48:00. Serial 0 gives empty date and time texts, and
// DateTimeText joins them with a space. 36694.99999999 rounds up to midnight of 18 June.
TEST(CDateTimeText, TextsOfDatesAndTimes)
{
    const struct {
        double serial;
        const char* date;
        const char* time;
        const char* timeWithSeconds;
        const char* dateTime;
    } cases[] = {
        {36694, "06/17/2000", "00:00", "00:00:00", "06/17/2000 00:00"},
        {36694.95, "06/17/2000", "22:48", "22:48:00", "06/17/2000 22:48"},
        {36694 + (22 * 3600 + 48 * 60 + 59) / 86400.0, "06/17/2000", "22:48", "22:48:59", "06/17/2000 22:48"},
        {0.5, "12/30/1899", "12:00", "12:00:00", "12/30/1899 12:00"},
        {0, "", "", "", " "},
        {2, "01/01/1900", "00:00", "00:00:00", "01/01/1900 00:00"},
        {-693593, "01/01/0001", "00:00", "00:00:00", "01/01/0001 00:00"},
        {36694.99999999, "06/18/2000", "00:00", "00:00:00", "06/18/2000 00:00"},
    };
    for (const auto& c : cases) {
        CDateTime value(c.serial);
        EXPECT_EQ(Str(value.DateText()), c.date) << c.serial;
        EXPECT_EQ(Str(value.TimeText(false)), c.time) << c.serial;
        EXPECT_EQ(Str(value.TimeText(true)), c.timeWithSeconds) << c.serial;
        EXPECT_EQ(Str(value.DateTimeText(false)), c.dateTime) << c.serial;
    }
}

// Each hour value is added to serial 36694 as hours/24. The midnight hour shows as 00 rather than
// 12, noon shows as 12 with PM, and the suffix follows the digits with no space.
TEST(CDateTimeText, TwelveHourClock)
{
    const struct {
        double hours;
        const char* text;
    } cases[] = {
        {0.5, "00:30AM"}, {12.5, "12:30PM"}, {13.5, "01:30PM"}, {11.5, "11:30AM"}, {23.75, "11:45PM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str(CDateTime::FormatTime(36694 + c.hours / 24, true, false)), c.text) << c.hours;
    EXPECT_EQ(Str(CDateTime::FormatTime(36694 + 13.5 / 24, true, true)), "01:30:00PM");
}

// ParseTime returns a fraction of a day. Case and surrounding spaces don't matter, PM adds 12
// hours to hours below 12, and text it cannot read gives 0.
TEST(CDateTimeParse, TimeTexts)
{
    const struct {
        const char* text;
        double hours;
    } cases[] = {
        {"10:30 pm", 22.5},
        {"12:15 PM", 12.25},
        {"12:15 AM", 12.25},
        {"22:48", 22.8},
        {"7:05:30", 7 + 5 / 60.0 + 30 / 3600.0},
        {"  6:00  ", 6},
        {"1x", 0},
        {"", 0},
        {"ab:cd", 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CDateTime::ParseTime(c.text), c.hours / 24, 1e-9) << c.text;
}

// Two-digit years 0 to 34 fall in the 2000s and 35 to 99 in the 1900s, so "6/17/0" is 2000,
// "6/17/34" is 2034 and "6/17/35" is 1935. A dash is not the date separator, so "6-17-2000" gives
// 0.
TEST(CDateTimeParse, DateTexts)
{
    const struct {
        const char* text;
        double serial;
    } cases[] = {
        {"6/17/0", 36694},
        {"6/17/99", CDateTime::EncodeDate(1999, 6, 17)},
        {"6/17/35", CDateTime::EncodeDate(1935, 6, 17)},
        {"6/17/34", CDateTime::EncodeDate(2034, 6, 17)},
        {"06/17/2000", 36694},
        {"6/17", 0},
        {"06/17/2000 22:48", 36694.95},
        {"6/17 22:48", 36694.95},
        {"6-17-2000", 0},
        {"99999999999999999999/1/2000", 0}, // long digit runs neither overflow nor wrap
    };
    for (const auto& c : cases) {
        try {
            EXPECT_NEAR(CDateTime::ParseDate(c.text), c.serial, 1e-9) << c.text;
        } catch (const CException& e) {
            // Only the over-long month may throw, and then for the month.
            EXPECT_EQ(Message(e), "Invalid month in the date") << c.text;
            EXPECT_EQ(c.serial, 0) << c.text;
        }
    }
    // Text with a real month but an impossible day throws rather than returning 0.
    EXPECT_THROW(CDateTime::ParseDate("2/30/2000"), CException);
    // A null text constructs serial 0.
    EXPECT_EQ(static_cast<double>(CDateTime(static_cast<const char*>(nullptr))), 0);
    EXPECT_EQ(static_cast<double>(CDateTime("06/17/2000")), 36694);
}

// Parse accepts a date, a time or both; a time alone gives only the day fraction, and text after
// the date is ignored.
TEST(CDateTimeParse, MixedTexts)
{
    const struct {
        const char* text;
        double serial;
    } cases[] = {
        {"06/17/2000 10:48 PM", 36694.95},
        {"  06/17/2000   ", 36694},
        {"22:48", 0.95},
        {"", 0},
        {"06/17/2000 junk", 36694},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CDateTime::Parse(c.text), c.serial, 1e-9) << c.text;
}

// SetNow shifts the shared clockOffset, so the value is saved and written back to keep the real
// clock for other tests; the 5-second tolerance covers time passing during the test.
TEST(CDateTimeClock, SetNowMovesTheClockAndTodayIsWholeDays)
{
    DateTimeStatics& state = DateTimeState();
    double saved = state.clockOffset;
    CDateTime target(CDateTime::EncodeDate(2009, 3, 10) + 9.0 / 24);
    CDateTime::SetNow(target);
    EXPECT_NEAR(static_cast<double>(CDateTime::Now()), static_cast<double>(target), 5.0 / 86400);
    // Today drops the fraction, so it is exactly the midnight serial of the date set.
    EXPECT_EQ(static_cast<double>(CDateTime::Today()), CDateTime::EncodeDate(2009, 3, 10));
    EXPECT_NEAR(static_cast<double>(CDateTime::CurrentTime()), 9.0 / 24, 5.0 / 86400);
    state.clockOffset = saved;

    time_t now = time(nullptr);
    struct tm local = {};
    // FromTimeT is checked against localtime_r of the same instant.
    localtime_r(&now, &local);
    EXPECT_EQ(CDateTime::FromTimeT(now).Year(), local.tm_year + 1900);
}

// Each case fills a fresh DateTimeStatics, not the shared one. The call returns the separator it
// found and sets dateOrder from where the day, month and year stand; "170600" has no separator, so
// the result is 0 and the order is empty.
TEST(CDateTimeLocale, SampleTextsGiveOrderSeparatorAndClock)
{
    const struct {
        const char* sample;
        const char* order;
        char separator;
    } cases[] = {
        {"06/17/00", "MDY", '/'},
        {"17.06.2000", "DMY", '.'},
        {"2000-06-17", "YMD", '-'},
        {"17/06/00 ", "DMY", '/'},
        {"170600", "", 0},
    };
    for (const auto& c : cases) {
        DateTimeStatics state;
        EXPECT_EQ(ParseLocaleTemplate(c.sample, state), c.separator) << c.sample;
        EXPECT_EQ(std::string(state.dateOrder), c.order) << c.sample;
    }

    // The one clock state is reused across both samples: a PM marker clears is24Hour, and the
    // later 24-hour sample sets it again.
    DateTimeStatics clock;
    EXPECT_EQ(ParseLocaleTemplate("10:48:59 PM", clock), ':');
    EXPECT_FALSE(clock.is24Hour);
    EXPECT_EQ(ParseLocaleTemplate("22.48.59", clock), '.');
    EXPECT_TRUE(clock.is24Hour);
    // InitTimeFormat returns true for a 24-hour sample and false for one with AM/PM.
    EXPECT_TRUE(CDateTime::InitTimeFormat("22:48:59"));
    EXPECT_FALSE(CDateTime::InitTimeFormat("10:48:59 PM"));
}

TEST(CDateTimeLocale, DetectionIgnoresTheProcessLocale)
{
    // The scratch locales are built with localedef; when none can be built the test is skipped
    // rather than failed.
    const std::vector<std::string>& locales = ScratchLocales();
    if (locales.empty())
        GTEST_SKIP() << "localedef cannot build the sample locales here";
    // The name is copied into a std::string, because a later setlocale call may overwrite the
    // buffer the pointer refers to.
    std::string savedLocale = std::setlocale(LC_ALL, nullptr);
    for (const std::string& name : locales) {
        ASSERT_NE(std::setlocale(LC_ALL, name.c_str()), nullptr) << name;
        // The process really runs in that locale...
        struct tm sample = {};
        // tm_year counts from 1900 and tm_mon from 0, so this is 17 June 2000 at 22:00.
        sample.tm_year = 100;
        sample.tm_mon = 5;
        sample.tm_mday = 17;
        sample.tm_hour = 22;
        char local[64];
        strftime(local, sizeof local, "%x %X", &sample);
        // Shows that the process really formats dates differently in that locale.
        EXPECT_STRNE(local, "06/17/00 22:00:00") << name;
        // ...and the detection still finds the C conventions.
        DateTimeStatics state;
        // InitLocale fills only the local state given to it; the shared state's output, checked
        // below, must also stay in C conventions.
        CDateTime::InitLocale(state);
        EXPECT_EQ(std::string(state.dateOrder), "MDY") << name;
        EXPECT_EQ(state.dateSeparator, '/') << name;
        EXPECT_TRUE(state.is24Hour) << name;
        EXPECT_EQ(Str(state.monthNames[2]), "March") << name;
        EXPECT_EQ(Str(CDateTime(36694.95).DateTimeText(false)), "06/17/2000 22:48") << name;
    }
    std::setlocale(LC_ALL, savedLocale.c_str());
}

} // namespace

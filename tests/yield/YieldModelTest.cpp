/*
 * Tests the yield model. It turns one day's power readings into kWh and picks a calendar day's
 * readings sorted by minute of day. It covers the day keys and CalendarDay stepping that do date
 * arithmetic without wxDateTime spans, the per-day yield array indexed from a start date, the
 * windows of days reaching back Spartage days, month and range sums, and each month's best day.
 * Several tests run a routine against a plain reference over many dates: PointsByDay and
 * SelectDayPoints against SelectByComparingDates, CalendarDay against wxDateTime day steps, and
 * DayIndex against DaysBetween. Cases sit around the end of March and October, leap days and
 * midnight, where whole-day arithmetic goes wrong.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <vector>

#include "DateScanSelection.h"
#include "TestEnvironment.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"
#include "yield/YieldModel.h"

namespace {

// Takes the month 1-based, as dates are written, and converts it to wxDateTime's 0-based Month;
// the time defaults to local midnight.
wxDateTime Date(int day, int month, int year, int hour = 0, int minute = 0)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day),
                      static_cast<wxDateTime::Month>(month - 1), year,
                      static_cast<wxDateTime::wxDateTime_t>(hour),
                      static_cast<wxDateTime::wxDateTime_t>(minute));
}

// A clock time and a power in kW. Readings puts each one on the given day's date in list order and
// leaves the Point's second field at 0.
struct Reading {
    int hour, minute;
    double kw;
};

PointArray Readings(const wxDateTime& day, std::initializer_list<Reading> list)
{
    PointArray points;
    for (const Reading& r : list) {
        wxDateTime when = day;
        when.SetHour(static_cast<wxDateTime::wxDateTime_t>(r.hour));
        when.SetMinute(static_cast<wxDateTime::wxDateTime_t>(r.minute));
        points.push_back(Point{when, 0, r.kw});
    }
    return points;
}

// A model whose day i holds the value i, from start through the day of last.
YieldModel Numbered(const wxDateTime& start, const wxDateTime& last)
{
    // ResetDayYields sizes dayYields to one element per day from start through the day of last.
    // iota then fills in 0, 1, 2, ..., so a day's yield equals its index and sums can be checked
    // by arithmetic.
    YieldModel m;
    ResetDayYields(m, start, last);
    std::iota(m.dayYields.begin(), m.dayYields.end(), 0.0);
    return m;
}

TEST(DayEnergy, IntegratesTheDaysReadingsByTrapezoids)
{
    const wxDateTime day = Date(10, 6, 2026);
    // Trapezoids: in the first case (0+1)/2·1 h plus (1+1)/2·1 h gives 1.5 kWh. In the five-minute
    // case, 1.5·5/60 plus 2.1·5/60 gives 0.3. In the unequal case, 0.3·10/60 plus 0.9·1 gives
    // 0.95. Two readings give 0, and so do three readings in one minute, whose spans are zero.
    const struct {
        const char* what;
        PointArray points;
        double kwh;
    } cases[] = {
        {"one hour rising, one flat", Readings(day, {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}}), 1.5},
        {"five-minute steps", Readings(day, {{10, 0, 1.2}, {10, 5, 1.8}, {10, 10, 2.4}}), 0.3},
        {"unequal steps", Readings(day, {{6, 0, 0}, {6, 10, 0.6}, {7, 10, 1.2}}), 0.95},
        {"file order is not time order", Readings(day, {{2, 0, 1}, {0, 0, 0}, {1, 0, 1}}), 1.5},
        {"two readings give nothing", Readings(day, {{10, 0, 2}, {11, 0, 2}}), 0},
        {"no readings", PointArray(), 0},
        {"three readings in one minute", Readings(day, {{12, 0, 1}, {12, 0, 2}, {12, 0, 3}}), 0},
        {"other days do not count",
         [&] {
             // Large values on the neighbouring days and on the same date a year earlier must not
             // count, so only the asked calendar day is integrated, not a 24-hour span or the day
             // of the year.
             PointArray p = Readings(day, {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}});
             for (const Point& q : Readings(day - wxDateSpan::Day(), {{23, 59, 100}}))
                 p.push_back(q);
             for (const Point& q : Readings(day + wxDateSpan::Day(), {{0, 0, 100}}))
                 p.push_back(q);
             for (const Point& q : Readings(day - wxDateSpan::Year(), {{1, 30, 100}}))
                 p.push_back(q);
             return p;
         }(),
         1.5},
        {"a whole day at 2 kW", Readings(day, {{0, 0, 2}, {12, 0, 2}, {23, 59, 2}}), 2 * 1439 / 60.0},
    };
    for (const auto& c : cases) {
        // The day is asked at midnight and again at 15:00 with the same result, so the time of day
        // in the argument must not matter.
        EXPECT_NEAR(DayEnergy(c.points, day), c.kwh, 1e-12) << c.what;
        EXPECT_NEAR(DayEnergy(c.points, day + wxTimeSpan::Hours(15)), c.kwh, 1e-12)
            << c.what << " (asked at 15:00)";
    }
}

TEST(SelectDayPoints, TakesTheCalendarDayOnlyAndSortsByMinute)
{
    const wxDateTime day = Date(29, 3, 2026);   // summer time begins at 02:00
    // The source holds one reading on the day before and one on the day after; they must not be
    // selected.
    PointArray source = Readings(day - wxDateSpan::Day(), {{23, 59, 9}});
    for (const Point& p : Readings(day, {{12, 30, 3}, {3, 0, 2}, {0, 0, 1}, {1, 59, 5}, {23, 59, 4}}))
        source.push_back(p);
    for (const Point& p : Readings(day + wxDateSpan::Day(), {{0, 0, 8}}))
        source.push_back(p);

    PointArray out = Readings(day, {{5, 0, 77}});   // replaced, not appended to
    // Asked at 20:00, the function still selects the whole calendar day and returns the count of
    // points it selected.
    ASSERT_EQ(SelectDayPoints(source, day + wxTimeSpan::Hours(20), out), 5);
    ASSERT_EQ(out.size(), 5u);
    // Minutes are wall-clock hour·60 + minute: 03:00 on the summer-time day is 180, not the 120
    // minutes that actually passed since midnight. The output is sorted by minute, whatever order
    // the file had.
    const uint32_t minutes[] = {0, 119, 180, 750, 1439};
    const double values[] = {1, 5, 2, 3, 4};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(out[i].minuteOfDay, minutes[i]) << i;
        EXPECT_EQ(out[i].value, values[i]) << i;
        // Selected points carry only minute and value; their date-time is left invalid.
        EXPECT_FALSE(out[i].when.IsValid()) << i;
    }
    EXPECT_EQ(source.size(), 7u);   // the source is left alone

    // A day with no readings empties the output and returns 0; an invalid date also returns 0.
    EXPECT_EQ(SelectDayPoints(source, Date(1, 1, 2026), out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(SelectDayPoints(source, wxDateTime(), out), 0);
}

// Ten years of readings where days are easy to get wrong: around every change
// of summer time (readings stepped in real time, so the repeated hour of
// October is read twice), at midnight, several in one minute, invalid ones,
// and not in time order.
PointArray AwkwardReadings()
{
    // Each added reading gets the next value, so every reading is unique and a misplaced one shows
    // in ExpectSameSelection.
    PointArray points;
    double value = 0;
    auto add = [&](const wxDateTime& when) { points.push_back(Point{when, 0, value += 1}); };
    for (int year = 2017; year <= 2026; ++year) {
        for (wxDateTime::Month month : {wxDateTime::Mar, wxDateTime::Oct}) {
            wxDateTime change;
            change.SetToLastWeekDay(wxDateTime::Sun, month, year);
            // Readings start three hours before the change date and step 47 minutes for 30 hours
            // of real time, crossing the change of clock.
            const wxDateTime from = change - wxTimeSpan::Hours(3);
            for (int m = 0; m <= 30 * 60; m += 47)
                add(from + wxTimeSpan::Minutes(m));
        }
    }
    // Every 17 days, a reading one minute before, one at and one after midnight lands on two
    // different calendar days.
    for (wxDateTime day = Date(11, 12, 2016); day <= Date(10, 12, 2026); day += wxDateSpan::Days(17)) {
        add(day - wxTimeSpan::Minute());
        add(day);
        add(day + wxTimeSpan::Minute());
    }
    for (int i = 0; i < 4; ++i)
        add(Date(21, 6, 2026, 12, 0));   // one minute, four values
    // This invalid reading ends up inside the rotated data, and the one added at the end stays
    // last; both must be skipped by every selection.
    add(wxDateTime());
    // The later half first, and one day's readings backwards.
    std::rotate(points.begin(), points.begin() + points.size() / 2, points.end());
    std::reverse(points.begin() + 10, points.begin() + 20);
    add(wxDateTime());
    return points;
}

// Compares minute and value position by position. The size ASSERT leaves only this helper, so the
// caller's loop goes on with the next day.
void ExpectSameSelection(const PointArray& expected, const PointArray& actual, const wxDateTime& day)
{
    ASSERT_EQ(actual.size(), expected.size()) << day.FormatISOCombined();
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].minuteOfDay, expected[i].minuteOfDay) << day.FormatISOCombined() << " #" << i;
        EXPECT_EQ(actual[i].value, expected[i].value) << day.FormatISOCombined() << " #" << i;
        EXPECT_FALSE(actual[i].when.IsValid());
    }
}

TEST(PointsByDay, SelectsWhatComparingEveryReadingsDateSelects)
{
    const PointArray source = AwkwardReadings();
    const PointsByDay byDay(source);
    PointArray expected, actual;
    int selected = 0, n = 0;
    // The range runs from 1 December 2016 to 31 December 2026, which covers every valid reading,
    // including 10 December 2016 at 23:59.
    for (wxDateTime day = Date(1, 12, 2016); day <= Date(31, 12, 2026); day += wxDateSpan::Day(), ++n) {
        // Callers ask at any time of the day.
        const wxDateTime asked = day + wxTimeSpan::Minutes((n * 97) % 1440);
        selected += SelectByComparingDates(source, asked, expected);
        EXPECT_EQ(byDay.Select(asked, actual), static_cast<int>(expected.size()));
        ExpectSameSelection(expected, actual, asked);
        // SelectDayPoints is also compared on every 50th day and on each day holding more than
        // four readings.
        if (n % 50 == 0 || expected.size() > 4) {
            EXPECT_EQ(SelectDayPoints(source, asked, actual), static_cast<int>(expected.size()));
            ExpectSameSelection(expected, actual, asked);
        }
    }
    // Summed over all days, the counts equal the readings less the two invalid ones, so each valid
    // reading falls on exactly one day.
    EXPECT_EQ(selected, static_cast<int>(source.size()) - 2);   // every valid reading, once
    EXPECT_EQ(byDay.Select(wxDateTime(), actual), 0);
    EXPECT_TRUE(actual.empty());
}

TEST(DayKey, OneKeyPerCalendarDayInOrderWhateverTheTime)
{
    // Starts from the last day of 2025, so the first 2026 key must already be greater.
    long long previous = DayKey(2025, wxDateTime::Dec, 31);
    for (wxDateTime day = Date(1, 1, 2026); day.GetYear() == 2026; day += wxDateSpan::Day()) {
        const long long key = DayKey(day.GetYear(), day.GetMonth(), day.GetDay());
        EXPECT_GT(key, previous) << day.FormatISODate();
        // Summer time begins at 02:00 and ends at 03:00.
        for (int minute : {0, 1, 119, 120, 150, 179, 180, 1439}) {
            // GetMonth is 0-based and Date takes 1-based months, hence the +1. Minutes 119 to 180
            // straddle the hours skipped or repeated by summer time, and all must give the day's
            // key.
            const wxDateTime when = Date(day.GetDay(), day.GetMonth() + 1, 2026, minute / 60, minute % 60);
            EXPECT_EQ(DayKey(when), key) << when.FormatISOCombined();
        }
        previous = key;
    }
}

// The calendar dates stepped and counted by arithmetic against the local
// calendar of wxDateTime, and the day index against the rounded distance
// from the date's midnight that it replaced.
TEST(CalendarDay, StepsAndCountsAsTheLocalCalendarDoes)
{
    const struct {
        const char* what;
        wxDateTime from;
        int days;
    } cases[] = {
        {"change to summer time", Date(20, 3, 2026), 15},
        {"change to winter time", Date(20, 10, 2025), 15},
        {"leap day", Date(25, 2, 2024), 10},
        {"no leap day in 2100", Date(25, 2, 2100), 10},
        {"leap day in 2000", Date(25, 2, 2000), 10},
        {"year end", Date(28, 12, 2025), 7},
        {"ten years", Date(10, 12, 2016), 3654},
    };
    for (const auto& c : cases) {
        // CalendarDay::Of and Next are stepped alongside a wxDateTime advanced one day by
        // wxDateSpan, and year, month, day, key, midnight and Format must agree at each step.
        CalendarDay d = CalendarDay::Of(c.from);
        wxDateTime reference = c.from;
        for (int k = 0; k < c.days; ++k, d.Next(), reference += wxDateSpan::Day()) {
            const std::string at = std::string(c.what) + ", " + std::string(reference.FormatISODate().utf8_str());
            ASSERT_EQ(d.year, reference.GetYear()) << at;
            ASSERT_EQ(d.month, reference.GetMonth()) << at;
            ASSERT_EQ(d.day, reference.GetDay()) << at;
            // Keys are consecutive integers: after k steps, the key lies exactly k above the start
            // date's key.
            EXPECT_EQ(d.Key() - DayKey(c.from), k) << at;
            EXPECT_EQ(d.Midnight(), reference.GetDateOnly()) << at;
            EXPECT_EQ(d.Format(wxS("%d.%m.%Y %Y%m%d")), reference.Format(wxS("%d.%m.%Y %Y%m%d"))) << at;
            for (int minute : {0, 150, 719, 1439}) {
                const wxDateTime when = Date(d.day, d.month + 1, d.year, minute / 60, minute % 60);
                EXPECT_EQ(DayKey(when), d.Key()) << at << " +" << minute;
                // For any minute of the day, DayIndex must equal the rounded distance from the
                // start to that date's midnight.
                EXPECT_EQ(DayIndex(when, c.from), DaysBetween(when.GetDateOnly(), c.from)) << at;
            }
        }
    }
    // A window whose first clock time is later than its end's ends the day before.
    const std::vector<CalendarDay> dates = WindowDates(Date(20, 5, 2026, 13), Date(10, 6, 2026, 12));
    // WindowDates and WindowDays must agree on the count, and the window must end on 9 June, not
    // 10 June.
    ASSERT_EQ(dates.size(), WindowDays(Date(20, 5, 2026, 13), Date(10, 6, 2026, 12)).size());
    EXPECT_EQ(dates.back().Key(), DayKey(2026, wxDateTime::Jun, 9));
    // DayKey counts days from 1 January 1970 as 0. For 1 March 2000 that is 30 years with seven
    // leap days (10957 days), plus 31 + 29 days, giving 11017.
    EXPECT_EQ(DayKey(1970, wxDateTime::Jan, 1), 0);
    EXPECT_EQ(DayKey(1969, wxDateTime::Dec, 31), -1);
    EXPECT_EQ(DayKey(2000, wxDateTime::Mar, 1), 11017);
}

// The comparator takes pointers and returns -1, 0 or 1. Values above INT_MAX such as 4000000000
// must still give the right sign, which an int subtraction would get wrong.
TEST(ComparePointsByMinute, ComparesAsUnsignedWithoutOverflow)
{
    const struct {
        uint32_t a, b;
        int result;
    } cases[] = {{0, 1, -1}, {1, 0, 1}, {720, 720, 0}, {0, 4000000000u, -1}, {4000000000u, 5, 1}};
    for (const auto& c : cases) {
        Point a, b;
        a.minuteOfDay = c.a;
        b.minuteOfDay = c.b;
        EXPECT_EQ(ComparePointsByMinute(&a, &b), c.result) << c.a << " vs " << c.b;
    }
}

// A start after the current day and an invalid start both give an empty array. A start on 1
// January with now on 1 July gives 182 days, 181 apart plus today; 28 February to 1 March 2024
// gives 3 days with the leap day.
TEST(ResetDayYields, HasOneZeroPerDayFromTheStartThroughToday)
{
    const struct {
        const char* what;
        wxDateTime start, now;
        size_t days;
    } cases[] = {
        {"start today", Date(10, 6, 2026), Date(10, 6, 2026, 23, 59), 1},
        {"start tomorrow", Date(11, 6, 2026), Date(10, 6, 2026, 12), 0},
        {"start next year", Date(1, 1, 2027), Date(10, 6, 2026, 12), 0},
        {"winter start, summer night", Date(1, 1, 2026), Date(1, 7, 2026, 0, 30), 182},
        {"winter start, first summer-time day", Date(1, 3, 2026), Date(29, 3, 2026, 0, 30), 29},
        {"winter start, day after the change", Date(1, 3, 2026), Date(30, 3, 2026, 0, 0), 30},
        {"summer start, winter evening", Date(1, 7, 2025), Date(1, 1, 2026, 23, 59), 185},
        {"summer start, end of summer time", Date(1, 10, 2025), Date(26, 10, 2025, 23, 30), 26},
        {"leap day", Date(28, 2, 2024), Date(1, 3, 2024, 6), 3},
        {"no leap day", Date(28, 2, 2025), Date(1, 3, 2025, 6), 2},
        {"whole leap year", Date(1, 1, 2024), Date(31, 12, 2024, 23, 59), 366},
        {"no start date", wxDateTime(), Date(10, 6, 2026), 0},
    };
    for (const auto& c : cases) {
        YieldModel m;
        // Stale values are put in first to show that the reset replaces the contents and zeroes
        // every element.
        m.dayYields = {5, 6, 7, 8};
        ResetDayYields(m, c.start, c.now);
        ASSERT_EQ(m.dayYields.size(), c.days) << c.what;
        for (double v : m.dayYields)
            EXPECT_EQ(v, 0.0) << c.what;
        // Today's element is the last one.
        if (c.days > 0) {
            // The current day maps to index size − 1, so DayIndex and ResetDayYields agree on
            // where today sits.
            EXPECT_EQ(DayIndex(c.now, c.start), static_cast<int>(c.days) - 1) << c.what;
        }
    }
}

// Every window of days (charts, pages, workbooks, minute files) reaches back
// Spartage days, never before the start date, whatever Spartage holds.
TEST(Window, BeginsAtTheStartDateOrSpartageDaysBeforeTheEnd)
{
    const wxDateTime start = Date(20, 5, 2026);
    const wxDateTime end = Date(10, 6, 2026, 12);
    // With Spartage 7, the first day is the end minus seven days at the end's clock time, 3 June
    // 12:00, giving 8 days through 10 June. A negative setting, INT_MIN included, yields a first
    // day after the end and no days. A reach past 20 May is clamped to the start date at its
    // midnight. From 1 January 2000 with MaxSpartage, all 9658 days through 10 June 2026 are kept.
    // A start date after the end gives no days.
    const struct {
        const char* what;
        wxDateTime start;
        bool spar;
        int spartage;
        wxDateTime end;
        wxDateTime first;
        size_t days;
    } cases[] = {
        {"no economy mode", start, false, 7, end, start, 22},
        {"a week back, clock time kept", start, true, 7, end, Date(3, 6, 2026, 12), 8},
        {"today only", start, true, 0, end, end, 1},
        {"negative: no day", start, true, -2, end, Date(11, 6, 2026, 12), 0},
        {"far negative: no day", start, true, INT_MIN, end, Date(11, 6, 2026, 12), 0},
        {"one day after the start date", start, true, 20, end, Date(21, 5, 2026, 12), 21},
        {"the start date itself", start, true, 21, end, start, 22},
        {"before the start date", start, true, 30, end, start, 22},
        {"ages back", start, true, 2000000000, end, start, 22},
        {"the longest setting", Date(1, 1, 2000), true, MaxSpartage, end, Date(1, 1, 2000), 9658},
        {"a start date still to come", Date(12, 6, 2026), true, 7, end, Date(12, 6, 2026), 0},
        {"over the change to summer time", Date(1, 1, 2026), true, 7, Date(5, 4, 2026, 12),
         Date(29, 3, 2026, 12), 8},
        {"no start date", wxDateTime(), false, 7, end, wxDateTime(), 0},
    };
    for (const auto& c : cases) {
        const wxDateTime first = WindowStart(c.start, c.spar, c.spartage, c.end);
        // An invalid expected first day is compared only by validity, since two invalid wxDateTime
        // values are not compared for equality.
        EXPECT_EQ(first.IsValid(), c.first.IsValid()) << c.what;
        if (c.first.IsValid()) {
            EXPECT_EQ(first, c.first) << c.what << ": " << first.FormatISOCombined().utf8_str();
        }
        const std::vector<wxDateTime> days = WindowDays(first, c.end);
        EXPECT_EQ(days.size(), c.days) << c.what;
        const std::vector<CalendarDay> dates = WindowDates(first, c.end);
        ASSERT_EQ(dates.size(), days.size()) << c.what;
        for (size_t k = 0; k < days.size(); ++k)
            EXPECT_EQ(dates[k].Key(), DayKey(days[k])) << c.what << ", day " << k;
        if (!days.empty()) {
            EXPECT_EQ(days.front(), first) << c.what;
            // The first window day keeps its clock time, and the last is on the end's calendar
            // date.
            EXPECT_TRUE(days.back().IsSameDate(c.end)) << c.what << ": today is the last day";
        }
    }
}

TEST(DayIndex, CountsCalendarDaysWhateverTheTimeOfDay)
{
    // Counting from 1 January 2026: 1 July is 181 whatever the time, 31 December 2025 at 23:00 is
    // -1, 25 October 23:59 on the winter-time day is 297, and an invalid date gives -1.
    const wxDateTime start = Date(1, 1, 2026);
    const struct {
        wxDateTime day;
        int index;
    } cases[] = {
        {Date(1, 1, 2026), 0},          {Date(1, 1, 2026, 23, 59), 0},
        {Date(1, 7, 2026), 181},        {Date(1, 7, 2026, 12, 30), 181},
        {Date(31, 12, 2025, 23), -1},   {Date(25, 10, 2026, 23, 59), 297},
        {wxDateTime(), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayIndex(c.day, start), c.index) << c.day.FormatISOCombined().utf8_str();
}

TEST(MonthYield, SumsTheMonthsDaysThatTheArrayHolds)
{
    // Day i holds i, from 15 January 2024 through 10 June 2025.
    const wxDateTime start = Date(15, 1, 2024);
    // 15 January 2024 through 10 June 2025 is 17 + 366 − 14 + 130 − 14... counted day by day 513
    // days, so the indices run from 0 to 512.
    const YieldModel m = Numbered(start, Date(10, 6, 2025, 9));
    ASSERT_EQ(m.dayYields.size(), 513u);
    // Each sum is an arithmetic series over the indices noted: January 2024 holds 0..16, whose sum
    // is 16·17/2 = 136, and leap February holds 17..45, whose sum is (17+45)·29/2 = 899. Any date
    // within the month selects it, and months outside the array give 0.
    const struct {
        const char* what;
        wxDateTime date;
        double sum;
    } cases[] = {
        {"month before the start", Date(31, 12, 2023, 23, 59), 0},
        {"start month from element 0", Date(20, 1, 2024), 136},             // 0..16
        {"leap February", Date(29, 2, 2024, 23, 59), 899},                  // 17..45
        {"March with the summer-time change", Date(1, 3, 2024), 1891},      // 46..76
        {"October with the winter-time change", Date(27, 10, 2024), 8525},  // 260..290
        {"plain February", Date(1, 2, 2025, 12), 11102},                    // 383..410
        {"current month through today", Date(10, 6, 2025), 5075},           // 503..512
        {"month after the array", Date(1, 7, 2025), 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MonthYield(m, start, c.date), c.sum) << c.what;
    // An empty array and an invalid start date both give 0.
    EXPECT_EQ(MonthYield(YieldModel(), start, Date(1, 2, 2024)), 0);
    EXPECT_EQ(MonthYield(m, wxDateTime(), Date(1, 2, 2024)), 0);
}

TEST(YieldOfDayAndSumDayYields, StayInsideTheArray)
{
    const wxDateTime start = Date(1, 3, 2026);
    // Days 1 to 10 March 2026 hold 0 to 9.
    const YieldModel m = Numbered(start, Date(10, 3, 2026));   // 0..9
    const struct {
        wxDateTime day;
        double yield;
    } days[] = {{Date(1, 3, 2026), 0},        {Date(5, 3, 2026, 23, 30), 4},
                {Date(10, 3, 2026, 18), 9},   {Date(11, 3, 2026), 0},
                {Date(28, 2, 2026, 23), 0},   {Date(1, 3, 2027), 0},
                {wxDateTime(), 0}};
    // A day outside the array, before, after or invalid, yields 0 rather than an element.
    for (const auto& d : days)
        EXPECT_EQ(YieldOfDay(m, start, d.day), d.yield) << d.day.FormatISOCombined().utf8_str();

    // Both ends are inclusive and by calendar date, and ranges are clamped to the array, so 1
    // January to 31 December sums 0..9 = 45. A range whose start lies after its end sums to 0.
    const struct {
        wxDateTime from, to;
        double sum;
    } ranges[] = {
        {Date(2, 3, 2026), Date(4, 3, 2026, 22), 6},     // 1 + 2 + 3
        {Date(1, 1, 2026), Date(31, 12, 2026), 45},      // clamped at both ends
        {Date(8, 3, 2026), Date(20, 3, 2026), 24},       // 7 + 8 + 9
        {Date(5, 3, 2026), Date(5, 3, 2026, 23, 59), 4},
        {Date(6, 3, 2026), Date(5, 3, 2026), 0},         // empty range
        {Date(1, 4, 2026), Date(30, 4, 2026), 0},        // wholly after the array
        {Date(1, 1, 2026), Date(31, 1, 2026), 0},        // wholly before it
    };
    for (const auto& r : ranges)
        EXPECT_EQ(SumDayYields(m, start, r.from, r.to), r.sum)
            << r.from.FormatISODate().utf8_str() << ".." << r.to.FormatISODate().utf8_str();
    EXPECT_EQ(SumDayYields(YieldModel(), start, Date(1, 1, 2026), Date(1, 1, 2027)), 0);
    EXPECT_EQ(YieldOfDay(YieldModel(), start, start), 0);
}

// Best days: a fresh model (1970 dates) and day yields given per day.
struct TopDayCase {
    const char* what;
    wxDateTime start, now;
    std::vector<double> yields;   // may be shorter than the days through today
    wxDateTime may, june;         // expected best days of May and June
};

TEST(UpdateTopDays, KeepsTheFirstOfTheBestDaysUpToYesterday)
{
    // The untouched best days of May and June, as a fresh model holds them.
    const wxDateTime none5 = Date(1, 5, 1970), none6 = Date(1, 6, 1970);
    const wxDateTime start = Date(30, 5, 2026);
    // With start 30 May and now 3 June 12:00, the candidates are 30 and 31 May and 1 and 2 June; 3
    // June is today and never counts. Equal yields keep the earlier day. At 00:05 on 3 June, 2
    // June already counts as yesterday. With now 31 May, only 30 May counts, so its yield of 1
    // wins over today's 5.
    const TopDayCase cases[] = {
        {"equal yields keep the earlier", start, Date(3, 6, 2026, 12), {4, 4, 2, 2, 1},
         Date(30, 5, 2026), Date(1, 6, 2026)},
        {"today never wins", start, Date(3, 6, 2026, 12), {1, 2, 3, 4, 99}, Date(31, 5, 2026),
         Date(2, 6, 2026)},
        {"shortly after midnight yesterday counts", start, Date(3, 6, 2026, 0, 5), {1, 2, 3, 4, 0},
         Date(31, 5, 2026), Date(2, 6, 2026)},
        {"a month without days keeps 1970", start, Date(31, 5, 2026, 8), {1, 5}, Date(30, 5, 2026),
         none6},
        {"array shorter than the days", start, Date(3, 6, 2026, 12), {1, 2}, Date(31, 5, 2026),
         none6},
        {"empty array", start, Date(3, 6, 2026, 12), {}, none5, none6},
        {"start date after today", Date(1, 7, 2026), Date(3, 6, 2026, 12), {}, none5, none6},
    };
    for (const TopDayCase& c : cases) {
        YieldModel m;
        m.dayYields = c.yields;
        UpdateTopDays(m, c.start, c.now);
        // topDay is indexed by 0-based month: 4 is May and 5 is June.
        EXPECT_EQ(m.topDay[4], c.may) << c.what;
        EXPECT_EQ(m.topDay[5], c.june) << c.what;
        // The months in which no case has a day must keep their 1970 date.
        for (int month : {0, 1, 2, 3, 6, 7, 8, 9, 10, 11})
            EXPECT_EQ(m.topDay[month].GetYear(), 1970) << c.what << ", month " << month;
    }
}

TEST(UpdateTopDays, RunsAgainWithoutLosingTheBestDay)
{
    // Two years from 1 June 2024; the best June day of 2024 is only beaten
    // by a strictly greater one.
    const wxDateTime start = Date(1, 6, 2024);
    YieldModel m;
    ResetDayYields(m, start, Date(30, 6, 2025));
    m.dayYields[DayIndex(Date(10, 6, 2024), start)] = 30;
    m.dayYields[DayIndex(Date(20, 6, 2025), start)] = 30;   // equal, later
    // Best days are kept per calendar month across years, and an equal yield a year later does not
    // replace 10 June 2024.
    UpdateTopDays(m, start, Date(30, 6, 2025, 12));
    EXPECT_EQ(m.topDay[5], Date(10, 6, 2024));
    EXPECT_EQ(m.topDay[0].GetYear(), 2025);   // January had only days of 0: the first stays
    EXPECT_EQ(m.topDay[0], Date(1, 1, 2025));

    // A strictly greater yield on 21 June 2025 replaces the held best day on the next run.
    m.dayYields[DayIndex(Date(21, 6, 2025), start)] = 30.5;
    UpdateTopDays(m, start, Date(30, 6, 2025, 12));
    EXPECT_EQ(m.topDay[5], Date(21, 6, 2025));

    // The start date moves past the held best day: June is chosen anew.
    const wxDateTime later = Date(15, 6, 2025);
    ResetDayYields(m, later, Date(30, 6, 2025));
    m.dayYields[DayIndex(Date(16, 6, 2025), later)] = 3;
    m.topDay[5] = Date(10, 6, 2024);
    UpdateTopDays(m, later, Date(30, 6, 2025, 12));
    // 16 June 2025 with 3 wins although the held day had 30, because the held day now lies before
    // the start date.
    EXPECT_EQ(m.topDay[5], Date(16, 6, 2025));
}

TEST(YieldModel, StartsWithoutBestDaysAndCopiesDeeply)
{
    YieldModel m;
    for (int month = 0; month < 12; ++month)
        EXPECT_EQ(m.topDay[month], Date(1, month + 1, 1970)) << month;
    m.inverterPoints.assign(2, Readings(Date(1, 6, 2026), {{12, 0, 1}}));
    YieldModel copy = m;
    // The copy's reading is changed and the original keeps 1, so inverterPoints is copied by
    // value, inner vectors included.
    copy.inverterPoints[0][0].value = 5;
    EXPECT_EQ(m.inverterPoints[0][0].value, 1);
    m.topDay[3] = Date(5, 4, 2026);
    // ResetTopDays puts back the 1970 date of that month.
    m.ResetTopDays();
    EXPECT_EQ(m.topDay[3], Date(1, 4, 1970));
}

} // namespace

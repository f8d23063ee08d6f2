/*
 * Per-day yields indexed from the start date, and the calendar arithmetic around them. DayKey
 * turns a local date into a day count since 1970 without any local-time conversion. DayIndex,
 * ResetDayYields, MonthYield, SumDayYields and UpdateTopDays map dates to dayYields indices
 * through it. CalendarDay and WindowDates step dates by their fields. PointsByDay groups readings
 * by key once, and DayEnergy integrates one day's sorted readings. UpdateTopDays and the sums read
 * dayYields as laid out by ResetDayYields for the same start date.
 */
#include "yield/YieldModel.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "yield/TextHelpers.h"

namespace {

// Sum of dayYields[first..last] after clamping both ends to the array.
double SumIndices(const DoubleArray& days, int first, int last)
{
    // first is negative for a range beginning before the start date, and last runs past the array
    // for one ending after today; with an empty array last is -1 and the sum stays 0.
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(days.size()) - 1);
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += days[static_cast<size_t>(i)];
    return sum;
}

// Local year, month and day, as wxDateTime::IsSameDate compares them.
long long KeyOf(const wxDateTime::Tm& tm)
{
    return DayKey(tm.year, tm.mon, tm.mday);
}

} // namespace

YieldModel::YieldModel()
{
    ResetTopDays();
}

void YieldModel::ResetTopDays()
{
    for (int m = 0; m < 12; ++m)
        topDay[m] = wxDateTime(1, static_cast<wxDateTime::Month>(m), 1970);
}

int DayIndex(const wxDateTime& day, const wxDateTime& inbetriebnahme)
{
    if (!day.IsValid() || !inbetriebnahme.IsValid())
        return -1;
    // Keys ignore the clock time and summer time: 31 March 23:00 against 1 March 08:00 gives 30.
    return static_cast<int>(DayKey(day) - DayKey(inbetriebnahme));
}

wxDateTime WindowStart(const wxDateTime& startDate, bool spar, int spartage, const wxDateTime& end)
{
    if (!spar)
        return startDate;
    // Compared before anything is counted back: spartage comes from outside.
    if (spartage >= DayIndex(end, startDate))
        return startDate;
    // One day after end, so WindowDays from there through end yields nothing.
    if (spartage < 0)
        return end + wxDateSpan::Day();
    return end - wxDateSpan::Days(spartage);
}

std::vector<wxDateTime> WindowDays(const wxDateTime& first, const wxDateTime& last)
{
    std::vector<wxDateTime> days;
    if (!first.IsValid() || !last.IsValid())
        return days;
    // Adding calendar days keeps first's clock time, so last's own day is left out when its time
    // is earlier than first's.
    for (wxDateTime d = first; !d.IsLaterThan(last); d += wxDateSpan::Day())
        days.push_back(d);
    return days;
}

std::vector<CalendarDay> WindowDates(const wxDateTime& first, const wxDateTime& last)
{
    std::vector<CalendarDay> days;
    if (!first.IsValid() || !last.IsValid())
        return days;
    // Every date from first's through last's, the last only when its day at
    // first's clock time is not after last.
    const long long n = DayKey(last) - DayKey(first);
    if (n < 0)
        return days;
    // For first on the 1st at 15:00 and last on the 3rd at 10:00, n is 2; the 3rd at 15:00 is
    // later than last, so only the 1st and 2nd are given, as in WindowDays.
    const bool lastIn = !(first + wxDateSpan::Days(static_cast<int>(n))).IsLaterThan(last);
    CalendarDay d = CalendarDay::Of(first);
    for (long long k = 0; k < n + (lastIn ? 1 : 0); ++k, d.Next())
        days.push_back(d);
    return days;
}

void ResetDayYields(YieldModel& model, const wxDateTime& inbetriebnahme, const wxDateTime& now)
{
    model.dayYields.clear();
    if (!inbetriebnahme.IsValid() || !now.IsValid())
        return;
    model.firstDay = DayKey(inbetriebnahme);
    // Both ends are counted: start 1 January and now 3 January give 3 entries; a start after today
    // gives n <= 0, and the array stays empty.
    const int n = DayIndex(now, inbetriebnahme) + 1;
    if (n >= 1)
        model.dayYields.assign(static_cast<size_t>(n), 0.0);
}

// SelectDayPoints sorts with qsort, which moves elements bytewise.
static_assert(std::is_trivially_copyable<Point>::value, "Point must stay a plain record");

int ComparePointsByMinute(const void* a, const void* b)
{
    // Only the minute is compared, so equal minutes compare equal and qsort may leave them in any
    // order.
    const uint32_t ma = static_cast<const Point*>(a)->minuteOfDay;
    const uint32_t mb = static_cast<const Point*>(b)->minuteOfDay;
    return ma < mb ? -1 : (ma > mb ? 1 : 0);
}

long long DayKey(const wxDateTime& when)
{
    return KeyOf(when.GetTm());
}

long long DayKey(int year, wxDateTime::Month month, int day)
{
    // The Gregorian calendar counted from 1 March, so that the leap day ends
    // the year; eras of 400 years repeat.
    const long long m = month + 1;
    const long long y = year - (m <= 2 ? 1 : 0);
    // Floors the era for negative years, where plain division would round toward zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    // Months counted from March as 0, so the formula gives 1 March day 0 and 1 February day 337.
    const long long dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1 January 1970, y is 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080;
    // 4*146097+135080 is 719468, so the key is 0.
    return era * 146097 + dayOfEra - 719468;
}

CalendarDay CalendarDay::Of(const wxDateTime& when)
{
    const wxDateTime::Tm tm = when.GetTm();
    CalendarDay d;
    d.year = tm.year;
    d.month = tm.mon;
    d.day = tm.mday;
    return d;
}

void CalendarDay::Next()
{
    // 28 February 2023 steps to 1 March, and 31 December steps to 1 January of the next year.
    if (day < wxDateTime::GetNumberOfDays(month, year)) {
        ++day;
        return;
    }
    day = 1;
    if (month == wxDateTime::Dec) {
        month = wxDateTime::Jan;
        ++year;
    } else {
        month = static_cast<wxDateTime::Month>(month + 1);
    }
}

wxDateTime CalendarDay::Midnight() const
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year);
}

wxString CalendarDay::Format(const wxString& format) const
{
    // Noon of the date in universal time shows the same fields.
    const wxDateTime noon(wxLongLong(Key() * 86400 + 43200) * 1000);
    return noon.Format(format, wxDateTime::UTC);
}

PointsByDay::PointsByDay(const PointArray& source)
{
    readings_.reserve(source.size());
    for (const Point& p : source) {
        if (!p.when.IsValid())
            continue;
        const wxDateTime::Tm tm = p.when.GetTm();
        // Seconds are dropped; the minute comes from the local hour and minute.
        readings_.push_back({KeyOf(tm), static_cast<uint32_t>(tm.hour * 60 + tm.min), p.value});
    }
    // Stable, so that a day's readings keep the source order that the sort by
    // minute then sees (it does not order equal minutes).
    std::stable_sort(readings_.begin(), readings_.end(),
                     [](const Reading& a, const Reading& b) { return a.day < b.day; });
}

int PointsByDay::Select(const wxDateTime& day, PointArray& out) const
{
    out.clear();
    return day.IsValid() ? Select(DayKey(day), out) : 0;
}

int PointsByDay::Select(long long key, PointArray& out) const
{
    out.clear();
    // The binary search relies on the constructor's sort by day.
    const auto first = std::lower_bound(readings_.begin(), readings_.end(), key,
                                        [](const Reading& r, long long k) { return r.day < k; });
    for (auto r = first; r != readings_.end() && r->day == key; ++r) {
        Point selected;
        selected.minuteOfDay = r->minuteOfDay;
        selected.value = r->value;
        out.push_back(selected);
    }
    if (!out.empty())
        std::qsort(out.data(), out.size(), sizeof(Point), ComparePointsByMinute);
    return static_cast<int>(out.size());
}

int SelectDayPoints(const PointArray& source, const wxDateTime& day, PointArray& out)
{
    // Builds a whole index for one lookup.
    return PointsByDay(source).Select(day, out);
}

double DayEnergy(const PointArray& points, const wxDateTime& day)
{
    PointArray selected;
    SelectDayPoints(points, day, selected);
    return DayEnergy(selected);
}

double DayEnergy(const PointArray& dayPoints)
{
    const size_t s = dayPoints.size();
    if (s < 3)
        return 0;
    double energy = 0;
    for (size_t j = 1; j < s; ++j) {
        const Point& a = dayPoints[j - 1];
        const Point& b = dayPoints[j];
        // Minutes times the mean of two readings gives kW minutes; dividing by 60 gives kWh.
        // Readings at minutes 600, 660 and 720 of 1, 3 and 1 kW give 120+120 = 240, which is 4
        // kWh.
        energy += (double(b.minuteOfDay) - double(a.minuteOfDay)) * (b.value + a.value) * 0.5;
    }
    return energy / 60;
}

void UpdateTopDays(YieldModel& model, const wxDateTime& inbetriebnahme, const wxDateTime& now)
{
    if (!inbetriebnahme.IsValid() || !now.IsValid())
        return;
    // Yesterday at now's clock time; limit is its index.
    const wxDateTime y = now - wxDateSpan::Day();
    const int limit = DaysBetween(y, inbetriebnahme);
    const int size = static_cast<int>(model.dayYields.size());
    // Each month's held best day as an index; -1 for one before the start
    // date (the 1970 dates included), after yesterday or outside the array.
    int held[12];
    CalendarDay heldDay[12];
    bool changed[12] = {};
    for (int m = 0; m < 12; ++m) {
        const int t = model.topDay[m].IsValid() ? DaysBetween(model.topDay[m], inbetriebnahme) : -1;
        held[m] = t < 0 || t > limit || t >= size ? -1 : t;
    }
    // The days from the start date's midnight while earlier than y: through
    // yesterday, unless now is midnight itself.
    const long long lastKey = DayKey(y) - (y.IsEqualTo(y.GetDateOnly()) ? 1 : 0);
    CalendarDay d = CalendarDay::Of(inbetriebnahme);
    // key and i advance together, i being the dayYields index of d; the loop also stops at the end
    // of the array.
    for (long long key = d.Key(), i = 0; key <= lastKey && i < size; ++key, ++i, d.Next()) {
        const int m = d.month;
        // Strictly greater, so a tie keeps the earlier day; a month without a held day takes its
        // first day even when its yield is 0.
        if (held[m] < 0 || model.dayYields[static_cast<size_t>(i)] > model.dayYields[static_cast<size_t>(held[m])]) {
            held[m] = static_cast<int>(i);
            heldDay[m] = d;
            changed[m] = true;
        }
    }
    // Only months where a day was chosen are written; the others keep their exact former value,
    // the 1970 mark included.
    for (int m = 0; m < 12; ++m)
        if (changed[m])
            model.topDay[m] = heldDay[m].Midnight();
}

double MonthYield(const YieldModel& model, const wxDateTime& inbetriebnahme, const wxDateTime& date)
{
    if (!date.IsValid() || !inbetriebnahme.IsValid())
        return 0;
    const wxDateTime::Tm tm = date.GetTm();
    const long long start = DayKey(inbetriebnahme);
    // The month's first index may be negative: for a start on 15 March and a March date, first is
    // -14 and last 16, and SumIndices sums indices 0..16.
    const long long first = DayKey(tm.year, tm.mon, 1) - start;
    const long long last = first + wxDateTime::GetNumberOfDays(tm.mon, tm.year) - 1;
    return SumIndices(model.dayYields, static_cast<int>(first), static_cast<int>(last));
}

double YieldOfDay(const YieldModel& model, const wxDateTime& inbetriebnahme, const wxDateTime& date)
{
    const int i = DayIndex(date, inbetriebnahme);
    if (i < 0 || i >= static_cast<int>(model.dayYields.size()))
        return 0;
    return model.dayYields[static_cast<size_t>(i)];
}

double SumDayYields(const YieldModel& model, const wxDateTime& inbetriebnahme,
                    const wxDateTime& from, const wxDateTime& to)
{
    if (!from.IsValid() || !to.IsValid() || !inbetriebnahme.IsValid())
        return 0;
    // from after to gives an empty range and 0.
    return SumIndices(model.dayYields, DayIndex(from, inbetriebnahme), DayIndex(to, inbetriebnahme));
}

#include "yield/YieldModel.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "yield/TextHelpers.h"

namespace {

// Sum of dayYields[first..last] after clamping both ends to the array.
double SumIndices(const DoubleArray& days, int first, int last)
{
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
    return DaysBetween(day.GetDateOnly(), inbetriebnahme);
}

wxDateTime WindowStart(const wxDateTime& startDate, bool spar, int spartage, const wxDateTime& end,
                       BeforeStartDate rule)
{
    if (!spar)
        return startDate;
    if (rule == BeforeStartDate::NotReached && spartage >= DayIndex(end, startDate))
        return startDate;
    return end - wxDateSpan::Days(spartage);
}

std::vector<wxDateTime> WindowDays(const wxDateTime& first, const wxDateTime& last)
{
    std::vector<wxDateTime> days;
    if (!first.IsValid() || !last.IsValid())
        return days;
    for (wxDateTime d = first; !d.IsLaterThan(last); d += wxDateSpan::Day())
        days.push_back(d);
    return days;
}

void ResetDayYields(YieldModel& model, const wxDateTime& inbetriebnahme, const wxDateTime& now)
{
    model.dayYields.clear();
    if (!inbetriebnahme.IsValid() || !now.IsValid())
        return;
    const int n = DaysBetween(now.GetDateOnly(), inbetriebnahme) + 1;
    if (n >= 1)
        model.dayYields.assign(static_cast<size_t>(n), 0.0);
}

// SelectDayPoints sorts with qsort, which moves elements bytewise.
static_assert(std::is_trivially_copyable<Point>::value, "Point must stay a plain record");

int ComparePointsByMinute(const void* a, const void* b)
{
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
    return (static_cast<long long>(year) * 12 + month) * 32 + day;
}

PointsByDay::PointsByDay(const PointArray& source)
{
    readings_.reserve(source.size());
    for (const Point& p : source) {
        if (!p.when.IsValid())
            continue;
        const wxDateTime::Tm tm = p.when.GetTm();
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
    if (!day.IsValid())
        return 0;
    const long long key = DayKey(day);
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
    return PointsByDay(source).Select(day, out);
}

double DayEnergy(const PointArray& points, const wxDateTime& day)
{
    PointArray selected;
    const int s = SelectDayPoints(points, day, selected);
    if (s < 3)
        return 0;
    double energy = 0;
    for (int j = 1; j < s; ++j) {
        const Point& a = selected[static_cast<size_t>(j - 1)];
        const Point& b = selected[static_cast<size_t>(j)];
        energy += (double(b.minuteOfDay) - double(a.minuteOfDay)) * (b.value + a.value) * 0.5;
    }
    return energy / 60;
}

void UpdateTopDays(YieldModel& model, const wxDateTime& inbetriebnahme, const wxDateTime& now)
{
    if (!inbetriebnahme.IsValid() || !now.IsValid())
        return;
    const wxDateTime y = now - wxDateSpan::Day();
    const int limit = DaysBetween(y, inbetriebnahme);
    const int size = static_cast<int>(model.dayYields.size());
    for (wxDateTime d = inbetriebnahme.GetDateOnly(); d.IsEarlierThan(y); d += wxDateSpan::Day()) {
        const int m = d.GetMonth();
        const int i = DaysBetween(d, inbetriebnahme);
        if (i >= size)
            break;
        // A held day before the start date (the 1970 dates included), after
        // yesterday or outside the array is no best day.
        const int t = model.topDay[m].IsValid() ? DaysBetween(model.topDay[m], inbetriebnahme) : -1;
        if (t < 0 || t > limit || t >= size)
            model.topDay[m] = d;
        else if (model.dayYields[static_cast<size_t>(i)] > model.dayYields[static_cast<size_t>(t)])
            model.topDay[m] = d;
    }
}

double MonthYield(const YieldModel& model, const wxDateTime& inbetriebnahme, const wxDateTime& date)
{
    if (!date.IsValid() || !inbetriebnahme.IsValid())
        return 0;
    const wxDateTime first(1, date.GetMonth(), date.GetYear());
    const wxDateTime last(wxDateTime::GetNumberOfDays(date.GetMonth(), date.GetYear()),
                          date.GetMonth(), date.GetYear());
    return SumIndices(model.dayYields, DaysBetween(first, inbetriebnahme),
                      DaysBetween(last, inbetriebnahme));
}

double YieldOfDay(const YieldModel& model, const wxDateTime& inbetriebnahme, const wxDateTime& date)
{
    if (!date.IsValid() || !inbetriebnahme.IsValid())
        return 0;
    const int i = DaysBetween(date.GetDateOnly(), inbetriebnahme);
    if (i < 0 || i >= static_cast<int>(model.dayYields.size()))
        return 0;
    return model.dayYields[static_cast<size_t>(i)];
}

double SumDayYields(const YieldModel& model, const wxDateTime& inbetriebnahme,
                    const wxDateTime& from, const wxDateTime& to)
{
    if (!from.IsValid() || !to.IsValid() || !inbetriebnahme.IsValid())
        return 0;
    return SumIndices(model.dayYields, DaysBetween(from.GetDateOnly(), inbetriebnahme),
                      DaysBetween(to.GetDateOnly(), inbetriebnahme));
}

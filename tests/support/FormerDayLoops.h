#pragma once
#include <vector>
#include <wx/filename.h>

#include "report/FolderListing.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"
#include "yield/YieldModel.h"

// The date work of a report run's per-day loops, replayed as they were
// before days were stepped by calendar arithmetic (a local-time conversion
// per day, a file check per day) and as they are: the month charts' days,
// the best days (at the import and at the site), the day charts' window
// (now also taken for the current power) and the date texts that the day
// and comparison charts of each day log and name their files and titles
// with (whether or not the day has readings), the month pages' days and the
// links they check, the day pages' check for a comparison chart, the
// import's day index of each day row (rows: its days, made beforehand).
// Each returns a sum that keeps the work from being optimised away.

namespace former_day_loops {

inline int DayIndexByDistance(const wxDateTime& day, const wxDateTime& start)
{
    return DaysBetween(day.GetDateOnly(), start);
}

inline void TopDaysByDistance(const DoubleArray& yields, wxDateTime (&top)[12], const wxDateTime& start,
                              const wxDateTime& now)
{
    const wxDateTime y = now - wxDateSpan::Day();
    const int limit = DaysBetween(y, start);
    const int size = static_cast<int>(yields.size());
    for (wxDateTime d = start.GetDateOnly(); d.IsEarlierThan(y); d += wxDateSpan::Day()) {
        const int m = d.GetMonth();
        const int i = DaysBetween(d, start);
        if (i >= size)
            break;
        const int t = top[m].IsValid() ? DaysBetween(top[m], start) : -1;
        if (t < 0 || t > limit || t >= size || yields[size_t(i)] > yields[size_t(t)])
            top[m] = d;
    }
}

inline wxString DayName(const wxDateTime& day, const wxString& suffix)
{
    return day.Format(wxS("%Y%m%d")) + suffix;
}

} // namespace former_day_loops

inline double DayLoopsTheFormerWay(const Settings& s, const YieldModel& model, const wxDateTime& now,
                                   const std::vector<wxDateTime>& rows)
{
    using namespace former_day_loops;
    const wxDateTime& start = s.Inbetriebnahme;
    double sum = 0;
    for (const wxDateTime& day : rows)
        sum += DayIndexByDistance(day, start);
    wxDateTime top[12];
    for (int pass = 0; pass < 2; ++pass) {
        for (int m = 0; m < 12; ++m)
            top[m] = model.topDay[m];
        TopDaysByDistance(model.dayYields, top, start, now);
        sum += top[0].GetTicks();
    }
    for (int y = start.GetYear(); y <= now.GetYear(); ++y)
        for (int m = 0; m < 12; ++m)
            for (int d = 1; d <= wxDateTime::GetNumberOfDays(wxDateTime::Month(m), y); ++d) {
                const wxDateTime day(wxDateTime::wxDateTime_t(d), wxDateTime::Month(m), y);
                if (day.IsLaterThan(now) || day.IsEarlierThan(start))
                    continue;
                sum += day.IsSameDate(now) + DaysBetween(day, start);
                const int i = DayIndexByDistance(day, start);
                sum += i + wxFileName::FileExists(wxFileName(s.OutputDir, DayName(day, wxS(".html"))).GetFullPath()) +
                       wxFileName::FileExists(wxFileName(s.OutputDir, DayName(day, wxS(".png"))).GetFullPath());
            }
    const std::vector<wxDateTime> days = WindowDays(start, now);
    for (const wxDateTime& day : days)
        sum += day.Format(kDateFormat).length() + day.Format(kDateFormat).length() +
               day.Format(kDateFormat).length() +
               wxFileName(s.OutputDir, DayName(day, wxS("_.png"))).GetFullPath().length();
    for (const wxDateTime& day : days)
        sum += wxFileName::FileExists(wxFileName(s.OutputDir, DayName(day, wxS("_.png"))).GetFullPath());
    return sum;
}

inline double DayLoopsByCalendarDays(const Settings& s, const YieldModel& model, const wxDateTime& now,
                                     const std::vector<wxDateTime>& rows)
{
    const wxDateTime& start = s.Inbetriebnahme;
    const long long first = DayKey(start), last = DayKey(now);
    double sum = 0;
    for (const wxDateTime& day : rows)
        sum += DayIndex(day, start);
    YieldModel scratch;
    scratch.dayYields = model.dayYields;
    for (int pass = 0; pass < 2; ++pass) {
        for (int m = 0; m < 12; ++m)
            scratch.topDay[m] = model.topDay[m];
        UpdateTopDays(scratch, start, now);
        sum += scratch.topDay[0].GetTicks();
    }
    const FolderListing pages(s.OutputDir);
    CalendarDay day = CalendarDay::Of(start);
    for (long long key = first; key <= last; ++key, day.Next()) {
        sum += (key == last) + double(key - first) * 2;
        const wxString name = day.Format(wxS("%Y%m%d"));
        sum += pages.Has(name + wxS(".html")) + pages.Has(name + wxS(".png"));
    }
    for (int pass = 0; pass < 2; ++pass)
        sum += double(WindowDates(start, now).size());
    const std::vector<CalendarDay> days = WindowDates(start, now);
    for (const CalendarDay& d : days)
        sum += d.Format(kDateFormat).length() + d.Format(kDateFormat).length() + d.Format(kDateFormat).length() +
               wxFileName(s.OutputDir, d.Format(wxS("%Y%m%d")) + wxS("_.png")).GetFullPath().length();
    const FolderListing charts(s.OutputDir);
    for (const CalendarDay& d : days)
        sum += charts.Has(d.Format(wxS("%Y%m%d_.png")));
    return sum;
}

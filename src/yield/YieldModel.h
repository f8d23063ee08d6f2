#pragma once
#include <cstdint>
#include <vector>
#include <wx/datetime.h>

struct Settings;

// One power reading.
struct Point {
    wxDateTime when;               // local date and time, whole minutes
    uint32_t minuteOfDay = 0;      // hour * 60 + minute; set by SelectDayPoints only
    double value = 0;              // power (kW, or the worksheet's unit per inverter)
};

using PointArray = std::vector<Point>;
using PointArrayList = std::vector<PointArray>;   // one list per inverter
using DoubleArray = std::vector<double>;

// The imported yield data. Every index into dayYields is checked by its reader.
struct YieldModel {
    // kWh per calendar day; index i is the day with DayIndex(day, Inbetriebnahme) == i.
    DoubleArray dayYields;
    long long firstDay = 0;          // DayKey of the start date dayYields was last reset for
    PointArray totalPoints;          // installation total, kW, in file order
    PointArrayList inverterPoints;   // one list per inverter
    double todayYield = 0;           // kWh
    double currentPower = 0;         // kW, today's last reading
    wxDateTime topDay[12];           // best day of each month; 1970 means none yet
    int inverterCount = 0;
    // The days (DayKey, ascending) whose dayYields are 0 for want of a value:
    // an import could not read their workbook, and no import before gave them.
    std::vector<long long> daysWithoutValues;

    YieldModel();
    // Back to the state of program start (empty lists, 1970 best days).
    void ResetTopDays();
};

// Empties the day yields and fills them with 0.0, one per day from the start
// date through today (none when the start date lies after today), and notes
// the start date they count from.
void ResetDayYields(YieldModel& model, const wxDateTime& inbetriebnahme, const wxDateTime& now);

// The local calendar day of a valid date-time as one number: the days since
// 1 January 1970 (the same for every time of that day, summer or winter
// time), so the keys of two days differ by the calendar days between them.
long long DayKey(const wxDateTime& when);
// The key of a calendar date given by its fields, without a conversion.
long long DayKey(int year, wxDateTime::Month month, int day);

// A calendar date by its fields, for the runs' loops over days: stepped and
// keyed by arithmetic, without a local-time conversion per day.
struct CalendarDay {
    int year = 1970;
    wxDateTime::Month month = wxDateTime::Jan;
    int day = 1;

    static CalendarDay Of(const wxDateTime& when);   // its local date (valid dates only)
    long long Key() const { return DayKey(year, month, day); }
    void Next();
    wxDateTime Midnight() const;   // local 00:00 of the date (one conversion)
    // The date's text as wxDateTime::Format gives it for any time of the day
    // (date fields only), without a local-time conversion.
    wxString Format(const wxString& format) const;
};

// Index of the calendar day of day in dayYields (the calendar days from the
// start date's): may be out of range (-1 for an invalid date); callers check.
int DayIndex(const wxDateTime& day, const wxDateTime& inbetriebnahme);

// The first moment of a run's window of days that ends with end (charts,
// pages, the workbooks and minute files read): the start date, or in economy
// mode (spar) spartage calendar days before end, at end's clock time. The
// window never begins before the start date: one that would, on or before
// its day, begins at the start date itself. A negative spartage gives a
// window without days.
wxDateTime WindowStart(const wxDateTime& startDate, bool spar, int spartage, const wxDateTime& end);

// The days of a window: first, then one calendar day later each (the clock
// time kept), while not after last. Empty when first is invalid.
std::vector<wxDateTime> WindowDays(const wxDateTime& first, const wxDateTime& last);

// The dates of WindowDays(first, last), stepped by arithmetic: one
// conversion for the window instead of one per day.
std::vector<CalendarDay> WindowDates(const wxDateTime& first, const wxDateTime& last);

// Puts the readings of day's calendar date into out, sorted by minute of the
// day (minuteOfDay and value only); returns their count.
int SelectDayPoints(const PointArray& source, const wxDateTime& day, PointArray& out);
int ComparePointsByMinute(const void* a, const void* b);

// A reading list ordered by calendar day, for runs that select many days:
// one local-time conversion per reading when built, then a binary search per
// day instead of a conversion per reading and day. Select gives exactly what
// SelectDayPoints gives on the same list, in whatever order the list is.
class PointsByDay {
public:
    explicit PointsByDay(const PointArray& source);
    int Select(const wxDateTime& day, PointArray& out) const;
    int Select(long long dayKey, PointArray& out) const;

private:
    struct Reading {
        long long day;
        uint32_t minuteOfDay;
        double value;
    };
    std::vector<Reading> readings_;   // by day, each day's in source order
};

// kWh of one day's readings by the trapezoid rule; 0 for fewer than 3 readings.
double DayEnergy(const PointArray& points, const wxDateTime& day);
// The same for one day's readings as SelectDayPoints gives them.
double DayEnergy(const PointArray& dayPoints);

// Recomputes the best day of each calendar month up to yesterday.
void UpdateTopDays(YieldModel& model, const wxDateTime& inbetriebnahme, const wxDateTime& now);

// kWh of the calendar month of date.
double MonthYield(const YieldModel& model, const wxDateTime& inbetriebnahme, const wxDateTime& date);
// kWh of the day of date; 0 outside the array.
double YieldOfDay(const YieldModel& model, const wxDateTime& inbetriebnahme, const wxDateTime& date);
// Sum over the days from..to, both included, clamped to the array.
double SumDayYields(const YieldModel& model, const wxDateTime& inbetriebnahme,
                    const wxDateTime& from, const wxDateTime& to);

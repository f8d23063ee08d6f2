/*
 * Builds and writes months.js. For each calendar month from the start month to now, it writes a
 * line with the month's last day, or now for the current month, and the month's summed day yields
 * in Wh. The newest month comes first.
 */
#include "report/MonthScript.h"

#include <wx/filename.h>

#include "report/SiteFrame.h"
#include "yield/ReplaceLocalFile.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/YieldModel.h"

std::string MonthScript(const Settings& settings, const YieldModel& model, const wxDateTime& now)
{
    const wxDateTime& start = settings.Inbetriebnahme;
    std::string text;
    if (!start.IsValid() || !now.IsValid())
        return text;
    for (wxDateTime f(1, start.GetMonth(), start.GetYear()); f.IsEarlierThan(now);
         f += wxDateSpan::Month()) {
        wxDateTime e = f;
        e.SetToLastMonthDay();
        // The current month ends at now, so its sum stops at today.
        if (e.IsLaterThan(now))
            e = now;
        // The factor 1000 turns kWh into Wh, e.g. 312.5 kWh becomes 312500.
        const double wh = SumOfDays(model.dayYields, DayIndex(f, start), DayIndex(e, start)) * 1000;
        const std::string line = "mo[mx++]=\"" + std::string(e.Format(wxS("%d.%m.%y")).ToAscii()) +
                                 "|" + std::string(FN(wh, 0).ToAscii()) + "\"\r\n";
        // Inserting each line at the front puts the newest month first.
        text.insert(0, line);
    }
    return text;
}

bool WriteMonthScript(const Settings& settings, const YieldModel& model, const wxDateTime& now,
                      Reporter& reporter)
{
    const std::string text = MonthScript(settings, model, now);
    const bool written =
        ReplaceLocalFile(wxFileName(settings.OutputDir, wxS("months.js")).GetFullPath(), text);
    if (!written)
        reporter.Log(wxS("Fehler beim Erzeugen von months.js\n"));
    return written;
}

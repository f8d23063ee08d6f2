#include "report/SiteRun.h"

#include <string>
#include <vector>
#include <wx/filename.h>

#include "report/Charts.h"
#include "report/DayPages.h"
#include "report/MonthScript.h"
#include "report/SiteFrame.h"
#include "report/SitePages.h"
#include "yield/RegularFile.h"
#include "yield/ReplaceLocalFile.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/YieldModel.h"

const wxString SiteWrittenStatus = wxS("Die Ausgabedateien wurden erzeugt");
const wxString SiteIncompleteStatus =
    wxString::FromUTF8("Die Ausgabedateien wurden nicht vollständig erzeugt");
const wxString SiteNotUploadedStatus = wxString::FromUTF8("Es wurde nichts übertragen");

namespace {

// Today's last reading, as the day charts see it: only when today is one of
// their days and has more than two readings; otherwise the value stays.
void TakeCurrentPower(const Settings& s, YieldModel& model, const wxDateTime& now)
{
    if (model.totalPoints.empty())
        return;
    // The days are distinct calendar days up to now: only the last can be today.
    const std::vector<CalendarDay> days = DayChartDays(s, now);
    if (days.empty() || days.back().Key() != DayKey(now))
        return;
    PointArray today;
    if (PointsByDay(model.totalPoints).Select(days.back().Key(), today) > 2)
        model.currentPower = today.back().value;
}

void WritePages(SiteContext& site)
{
    WriteIndexPage(site);
    WriteArchivePage(site);
    WriteMonthPages(site);
    WriteYearPages(site);
    if (site.settings.Top)
        WriteTop12Page(site);
    if (!site.settings.Kommentare.empty())
        WriteDiaryPage(site);
}

// The style sheet the pages link, copied under the name they link. Written
// as the pages are, so a failed copy leaves the older one whole; a named
// pipe in the setting is not waited on.
bool CopyStyleSheet(const Settings& s, Reporter& reporter)
{
    const wxString target = wxFileName(s.OutputDir, StyleSheetName).GetFullPath();
    std::string bytes;
    if (!s.CSSFile.empty() && ReadRegularFile(s.CSSFile, bytes) && ReplaceLocalFile(target, bytes))
        return true;
    reporter.Log(wxS("Fehler beim Kopieren des Stylesheets ") + s.CSSFile + wxS("\n"));
    return false;
}

} // namespace

bool MakeOutputDir(const Settings& s, Reporter& reporter)
{
    if (s.OutputDir.empty()) {
        reporter.Log(wxS("Kein Ausgabeverzeichnis eingestellt.\n"));
        return false;
    }
    if (wxFileName::DirExists(s.OutputDir) ||
        wxFileName::Mkdir(s.OutputDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return true;
    reporter.Log(wxS("Ausgabeverzeichnis ") + s.OutputDir +
                 wxS(" kann nicht angelegt werden.\n"));
    return false;
}

void UpdateModelForSite(const Settings& s, YieldModel& model, const wxDateTime& now)
{
    if (s.Top)
        UpdateTopDays(model, s.Inbetriebnahme, now);
    if (!s.Daily)
        return;
    TakeCurrentPower(s, model, now);
    // The workbook source's inverters are its serials; the logger's import
    // counted its own.
    if (s.Expert && s.Quelle == 0 && !model.totalPoints.empty())
        model.inverterCount = static_cast<int>(s.SerienWR.size());
    // Today's yield in its slot, so that the month, year and total sums of
    // the pages see it (the charts, drawn before, see the imported value).
    const int today = DayIndex(now, s.Inbetriebnahme);
    if (today >= 0 && today < static_cast<int>(model.dayYields.size()))
        model.dayYields[static_cast<size_t>(today)] = model.todayYield;
}

bool WriteSite(const Settings& s, YieldModel& model, const wxDateTime& now, Reporter& reporter,
               SiteWindow& window, bool upload)
{
    if (!s.Inbetriebnahme.IsValid() || !now.IsValid()) {
        reporter.Log(wxS("Kein Inbetriebnahmedatum: keine Ausgabedateien erzeugt.\n"));
        return false;
    }
    UpdateModelForSite(s, model, now);
    bool complete = true;
    if (s.Daily)
        complete = WriteDayChartsAndPages(s, model, now, reporter);

    SiteContext site(s, model, now, reporter);
    WritePages(site);
    complete = site.Complete() && complete;

    complete = CopyStyleSheet(s, reporter) && complete;
    const wxString index = site.OutputPath(wxS("index.html"));
    if (wxFileName::FileExists(index))
        window.ShowPreview(index);
    reporter.Log(wxS("months.js erzeugen.\n"));
    complete = WriteMonthScript(s, model, now, reporter) && complete;
    complete = DrawBanner(s, model, now, reporter) && complete;
    // Also after a failed file: it kept its older copy, and the upload and
    // the workbook backup must not wait for the next run that writes all.
    if (s.AutoFTP && upload)
        window.QueueUpload();
    return complete;
}

bool DrawChartsAndWriteSite(const Settings& s, YieldModel& model, const wxDateTime& now,
                            Reporter& reporter, SiteWindow& window, ImportResult imported)
{
    // Days without values must not replace the public site's: the output
    // stays here until a run reads them or the user uploads it.
    const bool upload = imported != ImportResult::Gaps;
    // The charts come before the pages: the folder is made before either.
    bool complete = MakeOutputDir(s, reporter);
    if (complete) {
        complete = MakeCharts(s, model, now, reporter);
        complete = WriteSite(s, model, now, reporter, window, upload) && complete;
    }
    complete = complete && imported == ImportResult::Complete;
    if (complete) {
        reporter.Status(SiteWrittenStatus);
        return true;
    }
    // The log keeps the verdict after an upload has replaced the status.
    reporter.Log(SiteIncompleteStatus + wxS("\n"));
    if (upload || !s.AutoFTP) {
        reporter.Status(SiteIncompleteStatus);
        return false;
    }
    reporter.Status(SiteIncompleteStatus + wxS(". ") + SiteNotUploadedStatus);
    reporter.Log(SiteNotUploadedStatus +
                 wxString::FromUTF8(": die Seiten auf dem Server bleiben, wie sie waren.\n"));
    return false;
}

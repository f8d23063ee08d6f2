#pragma once
#include <wx/datetime.h>
#include <wx/string.h>

#include "yield/ImportResult.h"

struct Settings;
struct YieldModel;
class Reporter;

// The window-side steps of a site run.
class SiteWindow {
public:
    virtual ~SiteWindow() = default;
    // Shows the written index page in the preview.
    virtual void ShowPreview(const wxString& indexPath) = 0;
    // Queues the upload command; it runs after the site run has returned.
    virtual void QueueUpload() = 0;
};

// Status texts at the end of a report run.
extern const wxString SiteWrittenStatus;
extern const wxString SiteIncompleteStatus;
// After SiteIncompleteStatus when the automatic upload was held back.
extern const wxString SiteNotUploadedStatus;

// The output directory, made when missing: the one place that makes it.
// False, with a log line, when none is set or it cannot be made.
bool MakeOutputDir(const Settings& settings, Reporter& reporter);

// The site run's only changes to the model, made before anything of the site
// is written: the best days (Top); in daily mode the current power (today's
// last reading, when today has a day chart), the workbook source's inverter
// count (Expert), and today's yield in its day slot. The day charts, the
// pages, months.js and the banner only read the model.
void UpdateModelForSite(const Settings& settings, YieldModel& model, const wxDateTime& now);

// Turns the yield model into the static site in the output directory, which
// exists: the model's update, day charts and pages, index, archive, month and
// year pages, top 12, diary, style sheet, preview, months.js, banner and,
// with AutoFTP and upload, the upload. Returns whether every file was
// written; sets no status (the run's end does). A file that could not be
// written keeps its older copy, and the upload is queued all the same; with
// no start date nothing is written and nothing queued.
bool WriteSite(const Settings& settings, YieldModel& model, const wxDateTime& now,
               Reporter& reporter, SiteWindow& window, bool upload = true);

// The charts and the site of a report run: the output directory, the month,
// year and CO2 charts (MakeCharts), then WriteSite. Then, once, the status
// says whether every file was written from complete input (imported: how the
// import that filled the model ended), and an incomplete run says so in the
// log too. Returns the same. Input with days that have no values (Gaps) is
// written and shown, but no automatic upload puts it on the server, and the
// status and the log say so. Without an output directory nothing is drawn or
// written.
bool DrawChartsAndWriteSite(const Settings& settings, YieldModel& model, const wxDateTime& now,
                            Reporter& reporter, SiteWindow& window,
                            ImportResult imported = ImportResult::Complete);

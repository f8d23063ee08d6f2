#pragma once
#include <wx/datetime.h>
#include <wx/string.h>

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

// Status texts of a site run.
extern const wxString SiteWrittenStatus;
extern const wxString SiteIncompleteStatus;

// The site run's only changes to the model, made before anything of the site
// is written: the best days (Top); in daily mode the current power (today's
// last reading, when today has a day chart), the workbook source's inverter
// count (Expert), and today's yield in its day slot. The day charts, the
// pages, months.js and the banner only read the model.
void UpdateModelForSite(const Settings& settings, YieldModel& model, const wxDateTime& now);

// Turns the yield model into the static site in the output directory: best
// days, day charts and pages, index, archive, month and year pages, top 12,
// diary, style sheet, preview, months.js, banner and, with AutoFTP, the
// upload. Returns whether every file was written; only then does the status
// say so. A file that could not be written keeps its older copy, and the
// upload is queued all the same; with no start date or no output directory
// nothing is written and nothing queued.
bool WriteSite(const Settings& settings, YieldModel& model, const wxDateTime& now,
               Reporter& reporter, SiteWindow& window);

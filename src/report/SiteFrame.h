#pragma once
#include <memory>
#include <wx/datetime.h>
#include <wx/string.h>

#include "report/HtmlPage.h"
#include "yield/YieldModel.h"

struct Settings;
class Reporter;
class FolderListing;

// The community forum every navigation line links.
extern const wxString ForumAddress;

// Name of the style sheet copy in the output directory, linked by every page.
extern const wxString StyleSheetName;

// The last day the site reports on: now at hour 0 (minutes and seconds
// kept), one calendar day earlier unless daily mode is on.
wxDateTime ReportDate(const wxDateTime& now, bool daily);

// The navigation line at the top and foot of every site page.
wxString LinkBar(const Settings& settings);
// The shorter navigation line of the day pages.
wxString DayPageLinkBar(const Settings& settings);

// The style-sheet link of every page head.
wxString StyleSheetLink();
// Title, style-sheet link and the owner's Meta text.
void AddPageHead(HtmlPage& page, const Settings& settings);

// x with n decimals (decimal comma); empty for a value that is not finite.
wxString FN(double x, int decimals);
// num / den with n decimals; empty when den is 0 or the result is not finite.
wxString FNRatio(double num, double den, int decimals);

wxString Bold(const wxString& text);

// Sum of the day yields over first..last, clamped to the array.
double SumOfDays(const DoubleArray& days, int first, int last);

// Whether entry begins with a "%d.%m.%Y" date before its first tab; the date
// goes to date.
bool ParseDiaryDate(const wxString& entry, wxDateTime& date);
wxString DiaryDateText(const wxString& entry);   // the text before the first tab
wxString DiaryText(const wxString& entry);       // the text after the first tab

// What every page writer of one site run shares: the inputs, the frame and
// the one page object. Save failures are logged and mark the run incomplete.
class SiteContext {
public:
    SiteContext(const Settings& settings, const YieldModel& model, const wxDateTime& now,
                Reporter& reporter);
    ~SiteContext();

    const Settings& settings;
    const YieldModel& model;
    const wxDateTime now;          // the upload time shown on the index page
    const wxDateTime reportDate;
    // The month and year pages this run writes: from these through the
    // report date's month and year (none when these come after it).
    const wxDateTime firstPageMonth;   // its 1st, 00:00
    const int firstPageYear;
    const wxString linkBar;
    Reporter& reporter;
    HtmlPage page;

    // Link paragraph and rule at the top of a page.
    void BeginPage();
    // Rule, link paragraph, save as name in the output directory, clear.
    void FinishPage(const wxString& name);

    wxString OutputPath(const wxString& name) const;
    // Whether the output folder holds a regular file of that name, as it
    // was at the first question: asked for the charts, the day charts and
    // pages, which are written before the site pages.
    bool OutputExists(const wxString& name) const;
    // Whether the page of a month (0 = January) or a year is there once the
    // run has ended: this run writes it, or an earlier run left it. A page
    // links no other.
    bool HasMonthPage(int year, int month) const;
    bool HasYearPage(int year) const;
    // text in a link to the month's page (0 = January), when there is one.
    wxString MonthPageLink(int year, int month, const wxString& text) const;
    // A picture of the output folder, in a link when link is not empty; no
    // picture when the folder holds none of that name. drawnNow: this run
    // drew it after the folder was first asked about.
    void AddPicture(const wxString& src, const wxString& link = wxString(), bool drawnNow = false);
    int DayIndexOf(const wxDateTime& day) const;
    int Count() const { return static_cast<int>(model.dayYields.size()); }
    double Kwp() const;

    // Logs the failure and marks the run incomplete.
    void Failed(const wxString& logLine);
    // For failures their maker has reported already.
    void MarkIncomplete() { complete_ = false; }
    bool Complete() const { return complete_; }

private:
    bool complete_ = true;
    mutable std::unique_ptr<FolderListing> output_;
};

/*
 * Shared pieces of the generated pages: navigation lines, page head, number cells, day sums and
 * diary entry parsing, plus SiteContext, which every page writer of a run receives. SiteContext
 * fixes the report date and the range of month and year pages when it is built, adds the page head
 * once, and reuses one HtmlPage. BeginPage and FinishPage frame each body, and FinishPage saves it
 * and clears it for the next writer. Any save failure clears the complete flag that the run reads
 * at its end.
 */
#include "report/SiteFrame.h"

#include <cmath>
#include <wx/filename.h>

#include "report/FolderListing.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

const wxString ForumAddress = wxS("https://forum.helderveld.example/");
const wxString StyleSheetName = wxS("css.css");

// Example: now 5 March 14:35, not in daily mode, gives 4 March 00:35, because subtracting a date
// span moves back one calendar day.
wxDateTime ReportDate(const wxDateTime& now, bool daily)
{
    wxDateTime date = now;
    date.SetHour(0);
    if (!daily)
        date -= wxDateSpan::Day();
    return date;
}

namespace {

// Home page, forum, overview and archive: the start of every navigation line.
wxString BaseLinks(const Settings& settings)
{
    return wxS("<a href= \"") + settings.Homepage + wxS("\">Homepage </a> - <a href=\"") +
           ForumAddress +
           wxS("\">Helderveld forum</a> - <a href= \"index.html\">Totaal overzicht</a> - "
               "<a href=\"archiv.html\">Archief</a>");
}

// Empty when there is no photo address, so the bar then ends without a trailing separator.
wxString PhotoLink(const Settings& settings)
{
    if (settings.Bild.empty())
        return wxString();
    return wxS(" - <a href=\"") + settings.Bild + wxS("\">Foto installatie </a>");
}

} // namespace

wxString DayPageLinkBar(const Settings& settings)
{
    return BaseLinks(settings) + PhotoLink(settings);
}

// The Top 12 and diary links appear under the same settings that make the run write those pages.
wxString LinkBar(const Settings& settings)
{
    wxString bar = BaseLinks(settings);
    if (settings.Top)
        bar << wxS(" - <a href=\"top12.html\"> Top 12 </a>");
    if (!settings.Kommentare.empty())
        bar << wxS(" - <a href=\"tagebuch.html\">  Dagboek  </a>");
    return bar + PhotoLink(settings);
}

wxString StyleSheetLink()
{
    return wxS("<link rel=\"stylesheet\" href=\"") + StyleSheetName + wxS("\" type=\"text/css\" />");
}

void AddPageHead(HtmlPage& page, const Settings& settings)
{
    page.AddHead(wxS("<title>Opbrengsten </title>"));
    page.AddHead(StyleSheetLink());
    page.AddHead(settings.Meta);
}

wxString FN(double x, int decimals)
{
    // Non-finite values (NaN, infinities) give an empty cell instead of formatted text.
    if (!std::isfinite(x))
        return wxString();
    return FormatNumber(x, decimals);
}

wxString FNRatio(double num, double den, int decimals)
{
    // A zero divisor, such as a rated power of 0, gives an empty cell rather than an infinite
    // ratio.
    if (den == 0)
        return wxString();
    return FN(num / den, decimals);
}

wxString Bold(const wxString& text)
{
    return wxS("<b>") + text + wxS("</b>");
}

double SumOfDays(const DoubleArray& days, int first, int last)
{
    // Example: with ten days, first -3 and last 20, the sum covers indices 0 to 9. When first
    // comes after last, nothing is summed and the result is 0.
    if (first < 0)
        first = 0;
    if (last > static_cast<int>(days.size()) - 1)
        last = static_cast<int>(days.size()) - 1;
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += days[static_cast<size_t>(i)];
    return sum;
}

// Without a tab, the whole entry counts as date text and DiaryText is empty.
wxString DiaryDateText(const wxString& entry)
{
    return entry.BeforeFirst('\t');
}

wxString DiaryText(const wxString& entry)
{
    return entry.AfterFirst('\t');
}

bool ParseDiaryDate(const wxString& entry, wxDateTime& date)
{
    wxDateTime parsed;
    wxString::const_iterator end;
    const wxString text = DiaryDateText(entry);
    // On failure, date keeps its previous value. On success the time is cleared, so the date
    // compares as a plain day.
    if (!parsed.ParseFormat(text, kDateFormat, wxDateTime(1, wxDateTime::Jan, 2000), &end))
        return false;
    parsed.ResetTime();
    date = parsed;
    return true;
}

namespace {

// The first month with a page: the start month, or in economy mode the month
// of the day Spartage days back (never before the start month).
wxDateTime FirstPageMonth(const Settings& s, const wxDateTime& now)
{
    // An invalid window start passes through unchanged, and HasMonthPage then counts no month as
    // written by this run.
    const wxDateTime first = WindowStart(s.Inbetriebnahme, s.Spar, s.Spartage, now);
    if (!first.IsValid())
        return first;
    return wxDateTime(1, first.GetMonth(), first.GetYear());
}

// The first year with a page: the start year, or in economy mode the report
// date's.
int FirstPageYear(const Settings& s, const wxDateTime& reportDate)
{
    const wxDateTime& first = s.Spar ? reportDate : s.Inbetriebnahme;
    return first.IsValid() ? first.GetYear() : 0;
}

// Consecutive months get consecutive numbers across years: December 2023 (11) is 24287 and January
// 2024 is 24288.
int MonthNumber(int year, int month)
{
    return year * 12 + month;
}

} // namespace

// firstPageYear reads the reportDate member, which is already set only because it is declared
// earlier in the class.
SiteContext::SiteContext(const Settings& s, const YieldModel& m, const wxDateTime& n, Reporter& r)
    : settings(s), model(m), now(n), reportDate(ReportDate(n, s.Daily)),
      firstPageMonth(FirstPageMonth(s, n)), firstPageYear(FirstPageYear(s, reportDate)),
      linkBar(LinkBar(s)), reporter(r), page(r)
{
    // The head is added only here. FinishPage clears just the body, so every page of the run keeps
    // this head.
    AddPageHead(page, settings);
}

SiteContext::~SiteContext() = default;

void SiteContext::BeginPage()
{
    page.AddParagraph(linkBar);
    page.AddRule();
}

void SiteContext::FinishPage(const wxString& name)
{
    page.AddRule();
    page.AddParagraph(linkBar);
    if (!page.Save(OutputPath(name)))
        Failed(wxS("Fehler beim Schreiben von ") + name + wxS("\n"));
    // Cleared even after a failed save, so the next writer starts with an empty body.
    page.ClearBody();
}

wxString SiteContext::OutputPath(const wxString& name) const
{
    return wxFileName(settings.OutputDir, name).GetFullPath();
}

bool SiteContext::OutputExists(const wxString& name) const
{
    // The listing is read at the first question and kept, so files written afterwards are not seen
    // here.
    if (!output_)
        output_ = std::make_unique<FolderListing>(settings.OutputDir);
    return output_->Has(name);
}

bool SiteContext::HasMonthPage(int year, int month) const
{
    const int m = MonthNumber(year, month);
    const bool written = firstPageMonth.IsValid() && reportDate.IsValid() &&
                         MonthNumber(firstPageMonth.GetYear(), firstPageMonth.GetMonth()) <= m &&
                         m <= MonthNumber(reportDate.GetYear(), reportDate.GetMonth());
    // File names use a 1-based month: year 2023, month 0 gives 202301.html.
    return written || OutputExists(wxString::Format(wxS("%d%02d.html"), year, month + 1));
}

bool SiteContext::HasYearPage(int year) const
{
    const bool written = reportDate.IsValid() && firstPageYear <= year && year <= reportDate.GetYear();
    return written || OutputExists(wxString::Format(wxS("%d.html"), year));
}

wxString SiteContext::MonthPageLink(int year, int month, const wxString& text) const
{
    if (!HasMonthPage(year, month))
        return text;
    return wxString::Format(wxS("<a href=\"%d%02d.html\">"), year, month + 1) + text + wxS("</a>");
}

void SiteContext::AddPicture(const wxString& src, const wxString& link, bool drawnNow)
{
    // drawnNow covers a picture this run drew after the cached listing was taken.
    if (drawnNow || OutputExists(src))
        page.AddImage(src, link);
}

int SiteContext::DayIndexOf(const wxDateTime& day) const
{
    return DayIndex(day, settings.Inbetriebnahme);
}

double SiteContext::Kwp() const
{
    return settings.Nennleistung;
}

void SiteContext::Failed(const wxString& logLine)
{
    reporter.Log(logLine);
    complete_ = false;
}

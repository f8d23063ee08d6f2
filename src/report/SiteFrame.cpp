#include "report/SiteFrame.h"

#include <cmath>
#include <wx/filename.h>

#include "report/FolderListing.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

const wxString ForumAddress = wxS("https://forum.helderveld.example/");
const wxString StyleSheetName = wxS("css.css");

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
    if (!std::isfinite(x))
        return wxString();
    return FormatNumber(x, decimals);
}

wxString FNRatio(double num, double den, int decimals)
{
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
    if (first < 0)
        first = 0;
    if (last > static_cast<int>(days.size()) - 1)
        last = static_cast<int>(days.size()) - 1;
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += days[static_cast<size_t>(i)];
    return sum;
}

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
    if (!parsed.ParseFormat(text, kDateFormat, wxDateTime(1, wxDateTime::Jan, 2000), &end))
        return false;
    parsed.ResetTime();
    date = parsed;
    return true;
}

SiteContext::SiteContext(const Settings& s, const YieldModel& m, const wxDateTime& n, Reporter& r)
    : settings(s), model(m), now(n), reportDate(ReportDate(n, s.Daily)), linkBar(LinkBar(s)),
      reporter(r), page(r)
{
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
    page.ClearBody();
}

wxString SiteContext::OutputPath(const wxString& name) const
{
    return wxFileName(settings.OutputDir, name).GetFullPath();
}

bool SiteContext::OutputExists(const wxString& name) const
{
    if (!output_)
        output_ = std::make_unique<FolderListing>(settings.OutputDir);
    return output_->Has(name);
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

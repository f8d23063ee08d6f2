#include "report/SiteFrame.h"
#include "report/SitePages.h"
#include "yield/Settings.h"

void WriteDiaryPage(SiteContext& site)
{
    const wxArrayString& entries = site.settings.Kommentare;
    HtmlPage& page = site.page;
    site.BeginPage();
    page.AddH1(wxS("Dagboek "));
    page.AddRaw(wxS("<dl>"));
    // Newest entry first: the list is kept in the order the owner wrote it.
    for (size_t k = entries.size(); k-- > 0;) {
        wxDateTime date;
        if (!ParseDiaryDate(entries[k], date))
            continue;
        // An entry of a month without a page (before the start, still to
        // come) links nowhere.
        page.AddRaw(wxS("<dt>") +
                    site.MonthPageLink(date.GetYear(), date.GetMonth(), DiaryDateText(entries[k])) +
                    wxS("</dt>"));
        page.AddRaw(wxS("<dd>") + DiaryText(entries[k]) + wxS("</dd>"));
    }
    page.AddRaw(wxS("</dl>"));
    site.FinishPage(wxS("tagebuch.html"));
}

/*
 * Tests each page writer of the site on its own, against the exact HTML it writes. The fixture
 * builds the settings, yield model and clock through SiteFixture and makes the output folder.
 * Write runs a single writer on a new SiteContext, requires it to report completion, and reads the
 * saved page back. Touch makes empty files in the site folder, so writers that check for a chart
 * or day page find one and link or embed it. Other tests run writers straight on a SiteContext to
 * check which month and year files appear and how the model changes.
 */
#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filename.h>

#include "../support/RecordingReporter.h"
#include "../support/TestEnvironment.h"
#include "SiteFixture.h"
#include "report/SiteFrame.h"
#include "report/SitePages.h"
#include "report/SiteRun.h"

namespace {

class SitePages : public testing::Test {
protected:
    // The writers save into this folder, so it has to exist before the first Write.
    SitePages() { wxFileName::Mkdir(fx.settings.OutputDir); }

    // Runs one page writer on a fresh context and returns the saved page.
    wxString Write(void (*writer)(SiteContext&), const wxString& name)
    {
        // A new context per call keeps the completion state of one writer run apart from the next.
        SiteContext site(fx.settings, fx.model, fx.now, reporter);
        writer(site);
        // An incomplete context means some file was not written. The reporter log names which one.
        EXPECT_TRUE(site.Complete()) << reporter.log;
        return ReadPage(fx.Out(name));
    }

    // The file is created empty, overwriting any file already there. The expected HTML in these
    // tests depends only on the file being present.
    void Touch(const wxString& name) { wxFile().Create(fx.Out(wxS("site/") + name), true); }

    SiteFixture fx;
    RecordingReporter reporter;
};

// Nine empty cells fill April to December of the 2009 rows in the archive tables, because the
// fixture's yields end in March.
const wxString kEmpty9 = wxS("<td></td><td></td><td></td><td></td><td></td><td></td><td></td><td></td><td></td>");

TEST_F(SitePages, IndexOverviewTableInDailyMode)
{
    fx.settings.Daily = true;
    // Daily mode plus UpdateModelForSite brings today's figures into the model before the index is
    // written.
    UpdateModelForSite(fx.settings, fx.model, fx.now);
    const wxString page = Write(WriteIndexPage, wxS("site/index.html"));
    // The numbers follow from the fixture. 1,50 kW of 5,0 kWp is 30,0 %, and 7,20 kWh / 5 gives
    // 1,44 kWh/kWp. The euro column keeps one ratio to kWh, 2,88 / 7,20 = 39,88 / 99,7. The CO2
    // row is 1.169,7 × 0,7 = 818,79 kg.
    EXPECT_EQ(Between(page, wxS("<h2>Overzicht</h2>"), wxS("</table></p>")),
              wxS("<h2>Overzicht</h2><p><table align=\"center\" border=\"1\">"
                  "<tr><th><b>Geupload:</b></th><th>10.03.2009 09:30</th><th></th><th></th></tr>"
                  "<tr><td><b>Huidig  vermogen: </b></td><td>1,50 kW</td><td>30,0 % van 5,0 kWp</td><td></td></tr>"
                  "<tr><td><b>Dag opbrengst:</b></td><td>7,20 kWh</td><td>1,44 kWh/kWp</td><td>2,88 &euro;</td></tr>"
                  "<tr><td><b>Maand totaal (<a href =\"200903.html\">Maar</a>):</b></td><td>99,7 kWh</td>"
                  "<td>19,94 kWh/kWp</td><td>39,88 &euro;</td></tr>"
                  "<tr><td><b> Jaar totaal (<a href =\"2009.html\">2009</a>):</b></td><td>699,7 kWh</td>"
                  "<td>139,9 kWh/kWp</td><td>279,88 &euro;</td></tr>"
                  "<tr><td><b>Tot. opbrengst</b></td><td>1.169,7 kWh</td><td></td><td>467,88 &euro;</td></tr>"
                  "<tr><td><b>CO<sub>2</sub>-besparing :</b></td><td>818,79 kg</td><td></td><td></td></tr>"
                  "</table></p>"));
    // Today's yield went into its slot, so later pages see it.
    EXPECT_EQ(fx.model.dayYields.back(), 7.2);
}

TEST_F(SitePages, IndexWithoutDailyModeReportsOnYesterday)
{
    const wxString page = Write(WriteIndexPage, wxS("site/index.html"));
    const wxString table = Between(page, wxS("<h2>Overzicht</h2>"), wxS("</table></p>"));
    // Replace returns how many "<tr>" it removed, which is the row count. Without daily mode there
    // are 5 rows, because the current power and day yield rows are left out.
    EXPECT_EQ(wxString(table).Replace(wxS("<tr>"), wxS("")), 5u);
    // The upload time still shows the clock, even though the report date is the day before.
    EXPECT_TRUE(table.Contains(wxS("<th>10.03.2009 09:30</th>"))) << "upload time stays now";
    EXPECT_FALSE(table.Contains(wxS("vermogen")));
    EXPECT_FALSE(page.Contains(wxS("<h2>Dag  </h2>")));
    EXPECT_EQ(fx.model.dayYields.back(), 10.0) << "today's slot untouched";
}

TEST_F(SitePages, IndexPicturesFollowTheReportDate)
{
    // First of January without daily mode: the month and year are the previous ones.
    fx.now = Date(1, 1, 2009, 8, 0);
    // Both pictures exist, so both image sections are written with links to their pages.
    Touch(wxS("200812.png"));
    Touch(wxS("2008.png"));
    const wxString page = Write(WriteIndexPage, wxS("site/index.html"));
    EXPECT_TRUE(page.Contains(wxS("<h2>Deze    maand  </h2><p><a href=\"200812.html\"><img src=\"200812.png\" "
                                  "alt=\"200812.png\" /></a></p><h2>  Dit   jaar  </h2><p><a href=\"2008.html\">"
                                  "<img src=\"2008.png\" alt=\"2008.png\" /></a></p>")))
        << page;
    EXPECT_TRUE(page.Contains(wxS("(<a href =\"200812.html\">December</a>)")));
}

TEST_F(SitePages, IndexDaySectionIsTheRolloverImageOnlyWithADayPage)
{
    fx.settings.Daily = true;
    // With only the day chart present, the day section is a plain image.
    Touch(wxS("20090310.png"));
    const wxString plain = Write(WriteIndexPage, wxS("site/index.html"));
    EXPECT_TRUE(plain.Contains(wxS("<h2>Dag  </h2><p><img src=\"20090310.png\" alt=\"20090310.png\" /></p>")));

    // Once the day page and the second day chart exist, the section switches to the rollover image
    // that links the day page.
    Touch(wxS("20090310.html"));
    Touch(wxS("20090310_.png"));
    const wxString rollover = Write(WriteIndexPage, wxS("site/index.html"));
    EXPECT_TRUE(rollover.Contains(
        wxS("<h2>Dag  </h2><p>Totale dag verloop en verloop per omvormer</p>"
            "<p><a href=\"20090310.html\"><img onMouseOver= \"window.document.images[0].src='20090310_.png'\" "
            "onMouseOut=\"window.document.images[0].src='20090310.png'\" src=\"20090310.png\"></a></p>")))
        << rollover;
}

TEST_F(SitePages, IndexInstallationTableTakesTheAngabenInPairs)
{
    // The address and rated power rows come from the fixture and always come before the Angaben
    // pairs.
    const wxString head = wxS("<h2>Gegevens instal.  </h2><p><table align=\"center\" border=\"1\">"
                              "<tr><th><b>Adres   :</b></th><th>1234 AB Zon</th></tr>"
                              "<tr><td><b>Vermogen    :</b></td><td>5,00 kWp</td></tr>");
    // Angaben are read two at a time as a label and its value, in list order.
    fx.settings.Angaben.Add(wxS("Modules"));
    fx.settings.Angaben.Add(wxS("20 x 250 Wp"));
    fx.settings.Angaben.Add(wxS("Omvormer"));
    fx.settings.Angaben.Add(wxS("WR 5000"));
    wxString page = Write(WriteIndexPage, wxS("site/index.html"));
    EXPECT_TRUE(page.Contains(head + wxS("<tr><td><b>Modules</b></td><td>20 x 250 Wp</td></tr>"
                                         "<tr><td><b>Omvormer</b></td><td>WR 5000</td></tr></table></p>")))
        << page;
    // The first run must raise no box. The recorder is not cleared between the two Writes, so the
    // later check for exactly one box counts only the odd case.
    EXPECT_TRUE(reporter.boxes.empty());

    // An odd item is left out, and the mismatch goes to the reporter, not a box.
    fx.settings.Angaben.Add(wxS("Extra"));
    page = Write(WriteIndexPage, wxS("site/index.html"));
    EXPECT_FALSE(page.Contains(wxS("Extra")));
    ASSERT_EQ(reporter.boxes.size(), 1u);
    // The message text is compared as the writer produces it.
    EXPECT_EQ(reporter.boxes[0].text, wxS("Achtung - Array nicht Stimmig2*4!=9"));
}

TEST_F(SitePages, ArchiveTablesRows)
{
    fx.settings.Daily = true;
    // CO2.png is touched, so the yearly picture section closes the page.
    Touch(wxS("CO2.png"));
    const wxString page = Write(WriteArchivePage, wxS("site/archiv.html"));
    EXPECT_TRUE(page.Contains(
        wxS("<h1>Overzicht Dak Oost</h1><p>Laatste upload data op  10.03.2009</p><hr/><h2>Jaren </h2>"
            "<p><img src=\"archiv.png\" alt=\"archiv.png\" /></p><h2>Totale opbrengst</h2><p>[kWh]</p>")));
    const wxString header =
        wxS("<tr><th><b></b></th><th>Jan</th><th>Feb</th><th>Maa</th><th>Apr</th><th>Mei</th><th>Jun</th>"
            "<th>Jul</th><th>Aug</th><th>Sep</th><th>Okt</th><th>Nov</th><th>Dec</th><th><b>Som  </b></th></tr>");
    // The expected row sums the Sollwert months to 3.600,0. The 2008 row is empty before November,
    // the start month, and links each filled month to its month page. The 2009 sum is 310 + 290 +
    // 102,5 = 702,5.
    EXPECT_TRUE(page.Contains(
        wxS("<p><table align =\"center\" border=\"1\" style=\"width: 95%\">") + header +
        wxS("<tr><td><b>Verw</b></td><td>155,0</td><td>232,0</td><td>310,0</td><td>360,0</td><td>434,0</td>"
            "<td>450,0</td><td>465,0</td><td>403,0</td><td>330,0</td><td>248,0</td><td>120,0</td><td>93,0</td>"
            "<td><b>3.600,0</b></td></tr>"
            "<tr><td><b><a href=\"2008.html\">2008</a></b></td><td></td><td></td><td></td><td></td><td></td>"
            "<td></td><td></td><td></td><td></td><td></td><td><a href=\"200811.html\">160,0</a></td>"
            "<td><a href=\"200812.html\">310,0</a></td><td><b>470,0</b></td></tr>"
            "<tr><td><b><a href=\"2009.html\">2009</a></b></td><td><a href=\"200901.html\">310,0</a></td>"
            "<td><a href=\"200902.html\">290,0</a></td><td><a href=\"200903.html\">102,5</a></td>") +
        kEmpty9 + wxS("<td><b>702,5</b></td></tr></table></p>")))
        << page;
    // The same rows per kWp.
    EXPECT_TRUE(page.Contains(
        wxS("<h2>      Opbrengst  in</h2><p>[kWh/kWp]</p><p><table align =\"center\" border=\"1\" "
            "style=\"width: 95%\">") + header +
        wxS("<tr><td><b>Verw</b></td><td>31,0</td><td>46,4</td><td>62,0</td><td>72,0</td><td>86,8</td>"
            "<td>90,0</td><td>93,0</td><td>80,6</td><td>66,0</td><td>49,6</td><td>24,0</td><td>18,6</td>"
            "<td><b>720,0</b></td></tr>"
            "<tr><td><b><a href=\"2008.html\">2008</a></b></td><td></td><td></td><td></td><td></td><td></td>"
            "<td></td><td></td><td></td><td></td><td></td><td><a href=\"200811.html\">32,0</a></td>"
            "<td><a href=\"200812.html\">62,0</a></td><td><b>94,0</b></td></tr>"
            "<tr><td><b><a href=\"2009.html\">2009</a></b></td><td><a href=\"200901.html\">62,0</a></td>"
            "<td><a href=\"200902.html\">58,0</a></td><td><a href=\"200903.html\">20,5</a></td>") +
        kEmpty9 + wxS("<td><b>140,5</b></td></tr></table></p><hr/><h2>Al jaar opbrengst </h2>"
                      "<p><img src=\"CO2.png\" alt=\"CO2.png\" /></p>")))
        << page;
    // archiv.png is not touched, so the archive writer must have drawn it itself.
    EXPECT_TRUE(wxFileName::FileExists(fx.Out(wxS("site/archiv.png"))));
}

TEST_F(SitePages, MonthPageDayRowsAndSumRow)
{
    // Daily mode gives today, 10 March, its own row.
    fx.settings.Daily = true;
    Touch(wxS("20090303.png"));
    Touch(wxS("200903.png"));
    SiteContext site(fx.settings, fx.model, fx.now, reporter);
    WriteMonthPages(site);
    EXPECT_TRUE(site.Complete()) << reporter.log;
    const wxString page = ReadPage(fx.Out(wxS("site/200903.html")));
    EXPECT_TRUE(page.Contains(wxS("<h1>Dag  overzicht Maar 2009 Dak Oost</h1>"
                                  "<p><img src=\"200903.png\" alt=\"200903.png\" /></p><p>Verwacht 10 kWh</p><hr/>")))
        << page;
    // Days at 100,0 % of the expected value are wrapped in this red span, while the 125,0 % day on
    // 3 March is not.
    const wxString red = wxS("<span style=\"color:#FF0000\">100,0</span>");
    wxString rows;
    // There are ten rows, 1 to 10 March, at 10 kWh each except 12,5 kWh on 3 March. That gives
    // 10,00 / 5 = 2,00 kWh/kWp against an expected 10 kWh, or 12,5 / 10 = 125 %. Only 3 March
    // links its chart, because only 20090303.png was touched.
    for (int day = 1; day <= 10; ++day) {
        const wxString date = wxString::Format(wxS("%02d.03.2009"), day);
        if (day == 3)
            rows << wxS("<tr><td><b><a href=\"20090303.png\">03.03.2009</a></b></td><td>12,50</td>"
                        "<td>2,50</td><td>125,0</td></tr>");
        else
            rows << wxS("<tr><td><b>") << date << wxS("</b></td><td>10,00</td><td>2,00</td><td>") << red
                 << wxS("</td></tr>");
    }
    // The sum row holds 9 × 10 + 12,5 = 102,50 kWh and 102,50 / 5 = 20,50 kWh/kWp. Its percentage
    // is 102,5, which is the mean of the daily percentages.
    EXPECT_TRUE(page.Contains(
        wxS("<p><table align =\"center\" border=\"1\" style=\"width: 95%\"><tr><th><b>Datum</b></th>"
            "<th>Opbrengst      [kWh]</th><th>  Opbrengst       [kWh/kWp]</th><th>   Verwacht [%]</th></tr>") +
        rows +
        wxS("<tr><td><b><b>Som  </b></b></td><td><b>102,50</b></td><td><b>20,50</b></td><td><b>102,5</b></td>"
            "</tr></table></p>")))
        << page;
    // One page per month from the start month through the report month.
    for (const char* name : {"200811.html", "200812.html", "200901.html", "200902.html"})
        EXPECT_TRUE(wxFileName::FileExists(fx.Out(wxS("site/") + wxString::FromAscii(name)))) << name;
    EXPECT_FALSE(wxFileName::FileExists(fx.Out(wxS("site/200810.html"))));
    EXPECT_FALSE(wxFileName::FileExists(fx.Out(wxS("site/200904.html"))));
}

TEST_F(SitePages, MonthPageLinksTheDayPageOnlyInExpertMode)
{
    Touch(wxS("20090302.png"));
    Touch(wxS("20090302.html"));
    // The same touched files are rendered twice. Only the expert flag decides whether 2 March
    // links its day page or its chart.
    for (bool expert : {false, true}) {
        fx.settings.Expert = expert;
        SiteContext site(fx.settings, fx.model, fx.now, reporter);
        WriteMonthPages(site);
        const wxString page = ReadPage(fx.Out(wxS("site/200903.html")));
        const wxString link = expert ? wxS("20090302.html") : wxS("20090302.png");
        EXPECT_TRUE(page.Contains(wxS("<td><b><a href=\"") + link + wxS("\">02.03.2009</a></b></td>")))
            << expert;
        // Without daily mode today's slot has no row.
        EXPECT_FALSE(page.Contains(wxS("10.03.2009"))) << expert;
        EXPECT_TRUE(page.Contains(wxS("<b>09.03.2009</b>"))) << expert;
    }
}

TEST_F(SitePages, MonthPageDiaryShowsTheMonthsDatedEntries)
{
    // Entry HTML and entities are written into the page as given, with no escaping.
    fx.settings.Kommentare.Add(wxS("02.01.2009\tNieuwjaar"));
    fx.settings.Kommentare.Add(wxS("03.03.2009\tOmvormer <b>vervangen</b> &amp; getest"));
    fx.settings.Kommentare.Add(wxS("01.02.2009\tzie 03.2009"));
    fx.settings.Kommentare.Add(wxS("maart\t03.2009 zonder datum"));
    SiteContext site(fx.settings, fx.model, fx.now, reporter);
    WriteMonthPages(site);
    // Only the entry dated in March is listed under March. The February entry that mentions
    // 03.2009 in its text is not listed there.
    EXPECT_TRUE(ReadPage(fx.Out(wxS("site/200903.html")))
                    .Contains(wxS("<p>Verwacht 10 kWh</p><h2>Dagboekbijdrage </h2><dl><dt>03.03.2009</dt>"
                                  "<dd>Omvormer <b>vervangen</b> &amp; getest</dd></dl><hr/>")));
    EXPECT_TRUE(ReadPage(fx.Out(wxS("site/200901.html")))
                    .Contains(wxS("<h2>Dagboekbijdrage </h2><dl><dt>02.01.2009</dt><dd>Nieuwjaar</dd></dl>")));
    // No entry is dated in December 2008 and none mentions it, so that page has no diary section.
    EXPECT_FALSE(ReadPage(fx.Out(wxS("site/200812.html"))).Contains(wxS("Dagboekbijdrage")));

    // A month mentioned only inside another month's text gets the heading alone.
    fx.settings.Kommentare.Clear();
    fx.settings.Kommentare.Add(wxS("01.02.2009\tzie 03.2009"));
    SiteContext again(fx.settings, fx.model, fx.now, reporter);
    WriteMonthPages(again);
    EXPECT_TRUE(ReadPage(fx.Out(wxS("site/200903.html")))
                    .Contains(wxS("<h2>Dagboekbijdrage </h2><dl></dl><hr/>")));
}

TEST_F(SitePages, EconomyModeRewritesOnlyTheRecentMonthsAndThisYear)
{
    struct Case {
        wxDateTime now;
        bool daily;
        std::vector<std::string> pages;
    };
    // With Spartage 7 the rows show which pages are rewritten. On 10 March the window stays within
    // March. On 3 March it reaches back into February. On 1 January without daily mode the report
    // date is 31.12.2008, so only December and 2008 are rewritten.
    const Case cases[] = {
        {Date(10, 3, 2009, 9, 30), true, {"2009.html", "200903.html"}},
        {Date(3, 3, 2009, 9, 30), true, {"2009.html", "200902.html", "200903.html"}},
        // The first of a month with daily mode: the new month has today alone.
        {Date(1, 3, 2009, 9, 30), true, {"2009.html", "200902.html", "200903.html"}},
        {Date(1, 1, 2009, 9, 30), false, {"2008.html", "200812.html"}},
    };
    fx.settings.Spar = true;
    fx.settings.Spartage = 7;
    for (const Case& c : cases) {
        // The folder is wiped for each case, so the listing holds only the pages this case wrote.
        wxFileName::Rmdir(fx.settings.OutputDir, wxPATH_RMDIR_RECURSIVE);
        wxFileName::Mkdir(fx.settings.OutputDir);
        fx.settings.Daily = c.daily;
        fx.now = c.now;
        // The day yields are resized for this case's clock and set to 10 kWh, so every day in the
        // window has a yield.
        ResetDayYields(fx.model, fx.settings.Inbetriebnahme, fx.now);
        std::fill(fx.model.dayYields.begin(), fx.model.dayYields.end(), 10.0);
        SiteContext site(fx.settings, fx.model, fx.now, reporter);
        WriteMonthPages(site);
        WriteYearPages(site);
        EXPECT_EQ(ListFiles(fx.settings.OutputDir), c.pages) << c.now.FormatISODate().utf8_string();
        if (c.now.GetDay() == 1 && c.daily) {
            const wxString march = ReadPage(fx.Out(wxS("site/200903.html")));
            EXPECT_TRUE(march.Contains(wxS("</th></tr><tr><td><b>01.03.2009</b></td><td>10,00</td>")));
            // The count is the header row, the 01.03 row and the sum row, so today is the only day
            // row.
            EXPECT_EQ(wxString(march).Replace(wxS("<tr>"), wxS("")), 3u) << march;
        }
    }
}

TEST_F(SitePages, YearPageMonthTable)
{
    fx.settings.Daily = true;
    // Only the 2008 picture is touched, which is why the 2008 page embeds it.
    Touch(wxS("2008.png"));
    SiteContext site(fx.settings, fx.model, fx.now, reporter);
    WriteYearPages(site);
    const wxString y2008 = ReadPage(fx.Out(wxS("site/2008.html")));
    // The percentages are yield over expected: 160 / 120 = 133,3 %, 310 / 93 = 333,3 % and 470 /
    // 213 = 220,7 %. The sum row uses two decimals where the month rows use one.
    EXPECT_TRUE(y2008.Contains(
        wxS("<h1>Jaar  overzicht 2008 Dak Oost</h1><p><img src=\"2008.png\" alt=\"2008.png\" /></p><hr/>"
            "<p><table align =\"center\" border=\"1\" style=\"width: 95%\"><tr><th><b>Maand</b></th>"
            "<th>Opbrengst      [kWh]</th><th>  Opbrengst       [kWh/kWp]</th><th>Verwacht    [kWh]</th>"
            "<th>   Verwacht [%]</th></tr>"
            "<tr><td><b><a href=\"200811.html\">November</a></b></td><td>160,0</td><td>32,0</td><td>120,0</td>"
            "<td>133,3</td></tr>"
            "<tr><td><b><a href=\"200812.html\">December</a></b></td><td>310,0</td><td>62,0</td><td>93,0</td>"
            "<td>333,3</td></tr>"
            "<tr><td><b><b>Som  </b></b></td><td><b>470,00</b></td><td><b>94,00</b></td><td><b>213,00</b></td>"
            "<td><b>220,7</b></td></tr></table></p>")))
        << y2008;
    // A common year counts February with 28 days.
    EXPECT_TRUE(ReadPage(fx.Out(wxS("site/2009.html")))
                    .Contains(wxS("<td><b><a href=\"200902.html\">Februar</a></b></td><td>290,0</td>"
                                  "<td>58,0</td><td>224,0</td><td>129,5</td></tr>")));
}

TEST_F(SitePages, DiaryPageNewestEntryFirst)
{
    // The expected order is the reverse of this list, not date order: 01.02, added last, comes
    // before 15.03. The undated entry is dropped, and each date links to its month page.
    fx.settings.Kommentare.Add(wxS("02.01.2009\tNieuwjaar"));
    fx.settings.Kommentare.Add(wxS("15.03.2009\t<i>Schoonmaak</i> &euro; 20"));
    fx.settings.Kommentare.Add(wxS("geen datum\tweg ermee"));
    fx.settings.Kommentare.Add(wxS("01.02.2009\tSneeuw"));
    const wxString page = Write(WriteDiaryPage, wxS("site/tagebuch.html"));
    EXPECT_TRUE(page.Contains(wxS("<hr/><h1>Dagboek </h1><dl>"
                                  "<dt><a href=\"200902.html\">01.02.2009</a></dt><dd>Sneeuw</dd>"
                                  "<dt><a href=\"200903.html\">15.03.2009</a></dt><dd><i>Schoonmaak</i> &euro; 20</dd>"
                                  "<dt><a href=\"200901.html\">02.01.2009</a></dt><dd>Nieuwjaar</dd>"
                                  "</dl><hr/><p>")))
        << page;
    EXPECT_FALSE(page.Contains(wxS("weg ermee")));
}

TEST_F(SitePages, Top12RowsShowTheBestDayOfEveryMonth)
{
    fx.settings.Top = true;
    // topDay is indexed by month, 0 for January through 11 for December.
    fx.model.topDay[0] = Date(2, 1, 2009);
    fx.model.topDay[1] = Date(1, 2, 2009);
    fx.model.topDay[2] = Date(3, 3, 2009);
    fx.model.topDay[10] = Date(15, 11, 2008);   // the start date itself counts
    // Only February's chart exists, so only its best day becomes a link.
    Touch(wxS("20090201.png"));
    const wxString page = Write(WriteTop12Page, wxS("site/top12.html"));
    // A month without a best day shows n/a in three cells but still fills its expected column.
    const wxString na = wxS("<td>n/a</td><td>n/a</td><td>n/a</td>");
    EXPECT_TRUE(page.Contains(
        wxS("<h1>Top 12 - Maximale Energie    Maand</h1><p><table align =\"center\" border=\"1\" "
            "style=\"width: 95%\"><tr><th><b>Kalendermaand</b></th><th>Beste Dag </th><th>OpbrengstkWh</th>"
            "<th>specifieke opbrengst[kWh/kWp]</th><th>Verwacht [kWh]</th></tr>"
            "<tr><td><b>Januar</b></td><td>02.01.2009</td><td>10,00</td><td>2,00</td><td>5,00</td></tr>"
            "<tr><td><b>Februar</b></td><td><a href=\"20090201.png\">01.02.2009</a></td><td>20,00</td>"
            "<td>4,00</td><td>8,00</td></tr>"
            "<tr><td><b>Maar</b></td><td>03.03.2009</td><td>12,50</td><td>2,50</td><td>10,00</td></tr>"
            "<tr><td><b>April</b></td>") + na + wxS("<td>12,00</td></tr>")))
        << page;
    EXPECT_TRUE(page.Contains(wxS("<tr><td><b>November</b></td><td>15.11.2008</td><td>10,00</td><td>2,00</td>"
                                  "<td>4,00</td></tr><tr><td><b>December</b></td>") + na +
                              wxS("<td>3,00</td></tr></table></p><h2>Jaren </h2>"
                                  "<p><img src=\"top12.png\" alt=\"top12.png\" /></p><hr/>")))
        << page;
    // top12.png is not touched, so the writer must have drawn it.
    EXPECT_TRUE(wxFileName::FileExists(fx.Out(wxS("site/top12.png"))));
}

TEST_F(SitePages, BestDaysOutsideTheDayYieldsAreNotRead)
{
    fx.settings.Top = true;
    fx.model.topDay[1] = Date(1, 2, 2009);
    fx.model.topDay[2] = Date(3, 3, 2009);
    fx.model.topDay[3] = Date(1, 4, 2009);   // after now
    // Day yields count from 15 November 2008. 1 February is index 78, inside the first 80, while 3
    // March is index 108. So keeping 80 hides only March, and keeping none hides February as well.
    for (size_t keep : {size_t(80), size_t(0)}) {
        fx.model.dayYields.resize(keep);
        const wxString page = Write(WriteTop12Page, wxS("site/top12.html"));
        const wxString na = wxS("<td>n/a</td><td>n/a</td><td>n/a</td>");
        EXPECT_TRUE(page.Contains(wxS("<td><b>Maar</b></td>") + na)) << keep;
        EXPECT_TRUE(page.Contains(wxS("<td><b>April</b></td>") + na)) << keep;
        EXPECT_EQ(page.Contains(wxS("<td><b>Februar</b></td>") + na), keep == 0) << keep;
    }
}

TEST_F(SitePages, DivisionsByZeroLeaveCellsEmpty)
{
    fx.settings.Daily = true;
    fx.settings.Top = true;
    // A zero rated power and zero Sollwert make every per-kWp and percentage divisor zero.
    // Clearing the day yields empties the month sums.
    fx.settings.Nennleistung = 0;
    std::fill(std::begin(fx.settings.Sollwert), std::end(fx.settings.Sollwert), 0.0);
    fx.model.dayYields.clear();
    fx.model.topDay[2] = Date(3, 3, 2009);
    SiteContext site(fx.settings, fx.model, fx.now, reporter);
    WriteIndexPage(site);
    WriteArchivePage(site);
    WriteMonthPages(site);
    WriteYearPages(site);
    WriteTop12Page(site);
    for (const char* name : {"index.html", "archiv.html", "200903.html", "2009.html", "top12.html"}) {
        // The page is lowercased, so NaN or Inf in any case are caught.
        const wxString page = ReadPage(fx.Out(wxS("site/") + wxString::FromAscii(name))).Lower();
        EXPECT_FALSE(page.Contains(wxS("nan"))) << name;
        EXPECT_FALSE(page.Contains(wxS("inf"))) << name;
    }
    const wxString index = ReadPage(fx.Out(wxS("site/index.html")));
    // The share of rated power has nothing to divide by, so it is left empty.
    EXPECT_TRUE(index.Contains(wxS("<td><b>Huidig  vermogen: </b></td><td>1,50 kW</td><td></td><td></td></tr>")))
        << index;
    EXPECT_TRUE(index.Contains(wxS("<td><b>Dag opbrengst:</b></td><td>7,20 kWh</td><td></td>")));
    // An empty month: no day rows, and no mean percentage.
    EXPECT_TRUE(ReadPage(fx.Out(wxS("site/200903.html")))
                    .Contains(wxS("</th></tr><tr><td><b><b>Som  </b></b></td><td><b>0,00</b></td><td><b></b></td>"
                                  "<td><b></b></td></tr>")));
    EXPECT_TRUE(ReadPage(fx.Out(wxS("site/2009.html")))
                    .Contains(wxS("<td><b><a href=\"200903.html\">Maar</a></b></td><td>0,0</td><td></td>"
                                  "<td>0,0</td><td></td></tr>")));
}

} // namespace

/*
 * Tests the shared helpers that every site page is built from. They cover choosing the report date
 * from the clock and the daily flag, building the link bars from optional settings, and writing
 * the page head. They also cover formatting numbers with a grouping dot and a decimal comma,
 * summing day yields over a clamped index range, and splitting a diary entry at its first tab into
 * date text and body. Each test walks a table of cases and prints the inputs of a failing case.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "../support/RecordingReporter.h"
#include "../support/TestEnvironment.h"
#include "SiteFixture.h"
#include "report/SiteFrame.h"

namespace {

TEST(SiteFrame, ReportDateIsTodayOrYesterdayAtHourZero)
{
    struct Case {
        wxDateTime now;
        bool daily;
        wxDateTime expected;
    };
    // Only the hour is set to zero and the minutes are kept, so 09:30 becomes 00:30. Without daily
    // mode the date steps back a day across month and year ends: 1 March 2009 gives 28 February,
    // because 2009 has no 29th, and 1 January 2009 gives 31 December 2008.
    const Case cases[] = {
        {Date(10, 3, 2009, 9, 30), true, Date(10, 3, 2009, 0, 30)},
        {Date(10, 3, 2009, 9, 30), false, Date(9, 3, 2009, 0, 30)},
        {Date(1, 3, 2009, 23, 5), false, Date(28, 2, 2009, 0, 5)},
        {Date(1, 1, 2009, 12, 0), false, Date(31, 12, 2008, 0, 0)},
        {Date(1, 1, 2009, 12, 0), true, Date(1, 1, 2009, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportDate(c.now, c.daily), c.expected)
            << c.now.FormatISOCombined().utf8_string() << " daily " << c.daily;
}

TEST(SiteFrame, LinkBarAddsItsOptionalLinksInOrder)
{
    // The base bar takes its first link from Settings::Homepage and then has fixed entries. The
    // odd spaces inside these strings must match the generated bar byte for byte.
    const wxString base = wxS("<a href= \"http://h/\">Homepage </a> - <a href=\"https://forum.helderveld.example/"
                              "\">Helderveld forum</a> - <a href= \"index.html\">Totaal overzicht</a>"
                              " - <a href=\"archiv.html\">Archief</a>");
    const wxString top = wxS(" - <a href=\"top12.html\"> Top 12 </a>");
    const wxString diary = wxS(" - <a href=\"tagebuch.html\">  Dagboek  </a>");
    const wxString photo = wxS(" - <a href=\"foto.jpg\">Foto installatie </a>");
    struct Case {
        bool top, diary, photo;
        wxString expected;
    };
    const Case cases[] = {
        {false, false, false, base},
        {true, false, false, base + top},
        {false, true, false, base + diary},
        {false, false, true, base + photo},
        {true, true, true, base + top + diary + photo},
    };
    // Each case starts from a fresh Settings, so flags from an earlier case cannot switch a link
    // on.
    for (const Case& c : cases) {
        Settings s;
        s.Homepage = wxS("http://h/");
        s.Top = c.top;
        // Having any diary entry turns on the diary link. The entry's content does not matter
        // here.
        if (c.diary)
            s.Kommentare.Add(wxS("01.01.2009\tx"));
        if (c.photo)
            s.Bild = wxS("foto.jpg");
        EXPECT_EQ(LinkBar(s), c.expected) << c.top << c.diary << c.photo;
        // The day pages leave out Top 12 and the diary, never the photo.
        EXPECT_EQ(DayPageLinkBar(s), base + (c.photo ? photo : wxString()));
    }
}

TEST(SiteFrame, PageHeadHoldsTitleStyleSheetAndMetaAsWritten)
{
    // The second meta line already holds &amp;, and the expected head carries it unchanged, so
    // AddPageHead does not escape Meta again.
    for (const char* meta : {"", "<meta name=\"author\" content=\"Jos &amp; Ria\" />"}) {
        Settings s;
        s.Meta = U8(meta);
        RecordingReporter reporter;
        HtmlPage page(reporter);
        AddPageHead(page, s);
        EXPECT_EQ(page.Head(), wxS("<title>Opbrengsten </title>"
                                   "<link rel=\"stylesheet\" href=\"css.css\" type=\"text/css\" />") +
                                   U8(meta));
    }
}

TEST(SiteFrame, NumbersWithoutAFiniteValueGiveAnEmptyCell)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1234.5 with one decimal gives "1.234,5", with a dot between thousands and a comma before
    // decimals.
    EXPECT_EQ(FN(1234.5, 1), wxS("1.234,5"));
    EXPECT_EQ(FN(inf, 1), wxString());
    EXPECT_EQ(FN(nan, 2), wxString());
    // FNRatio divides first and then formats: 10 / 4 = 2.5, shown with two decimals as "2,50". A
    // zero divisor, 0/0 or a NaN numerator gives an empty cell instead of inf or nan.
    EXPECT_EQ(FNRatio(10, 4, 2), wxS("2,50"));
    EXPECT_EQ(FNRatio(10, 0, 2), wxString());
    EXPECT_EQ(FNRatio(0, 0, 1), wxString());
    EXPECT_EQ(FNRatio(nan, 3, 1), wxString());
}

TEST(SiteFrame, SumOfDaysClampsTheRangeToTheArray)
{
    // Powers of two make every sub-range sum unique, so an off-by-one bound shows as a wrong
    // total.
    const DoubleArray days = {1, 2, 4, 8};
    // Both ends are inclusive: indices 0 to 3 take all four values, 1+2+4+8 = 15.
    EXPECT_EQ(SumOfDays(days, 0, 3), 15);
    // Out-of-range ends are clamped: -5..1 becomes 0..1, giving 1+2 = 3, and 2..99 becomes 2..3,
    // giving 4+8 = 12. A reversed range or one wholly past the end sums to 0, and so does an empty
    // array.
    EXPECT_EQ(SumOfDays(days, -5, 1), 3);
    EXPECT_EQ(SumOfDays(days, 2, 99), 12);
    EXPECT_EQ(SumOfDays(days, 3, 2), 0);
    EXPECT_EQ(SumOfDays(days, 7, 9), 0);
    EXPECT_EQ(SumOfDays(DoubleArray(), 0, 5), 0);
}

TEST(SiteFrame, DiaryEntriesNeedALeadingDate)
{
    struct Case {
        const char* entry;
        bool dated;
        wxDateTime date;
        const char* dateText;
        const char* text;
    };
    // The date text is everything before the first tab, and the text is everything after it, with
    // later tabs kept. An entry counts as dated when that leading part parses as a day: "3.3.2009
    // middag" still gives 3 March, while "maart 2009" and an empty lead do not.
    const Case cases[] = {
        {"03.03.2009\tNieuwe omvormer", true, Date(3, 3, 2009), "03.03.2009", "Nieuwe omvormer"},
        {"3.3.2009 middag\t<b>sneeuw</b>\tweg", true, Date(3, 3, 2009), "3.3.2009 middag",
         "<b>sneeuw</b>\tweg"},
        {"maart 2009\ttekst", false, {}, "maart 2009", "tekst"},
        {"\tgeen datum", false, {}, "", "geen datum"},
        {"", false, {}, "", ""},
    };
    for (const Case& c : cases) {
        wxDateTime date;
        EXPECT_EQ(ParseDiaryDate(U8(c.entry), date), c.dated) << c.entry;
        // The date is compared only when parsing succeeded. The test does not fix its value after
        // a failed parse.
        if (c.dated) {
            EXPECT_EQ(date, c.date) << c.entry;
        }
        EXPECT_EQ(DiaryDateText(U8(c.entry)), U8(c.dateText)) << c.entry;
        EXPECT_EQ(DiaryText(U8(c.entry)), U8(c.text)) << c.entry;
    }
}

} // namespace

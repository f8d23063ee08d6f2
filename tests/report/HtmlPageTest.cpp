/*
 * Checks how HtmlPage builds a page: body operations append their markup to Body() while Head()
 * stays apart, tables report a cell-count mismatch through the reporter but are still built, and
 * Save writes the whole page as Windows-1252 text with CR LF line ends. Every test makes a fresh
 * RecordingReporter and HtmlPage, so no state carries from one test to the next except in
 * ClearBody's test, where one page is saved twice.
 */
#include <gtest/gtest.h>
#include <functional>
#include <wx/filename.h>

#include "../support/RecordingReporter.h"
#include "../support/TestEnvironment.h"
#include "SiteFixture.h"
#include "report/EditorAddress.h"
#include "report/HtmlPage.h"

namespace {

// Copies each UTF-8 literal through U8 into the array in the given order, which the table tests
// read row by row: the cell at row r, column c is index r * cols + c.
wxArrayString Cells(std::initializer_list<const char*> texts)
{
    wxArrayString cells;
    for (const char* t : texts)
        cells.Add(U8(t));
    return cells;
}

// Each case starts from an empty page, so the expected body is exactly that case's markup. Text is
// passed through as given: entities stay, runs of spaces stay, and an image takes its src as its
// alt text.
TEST(HtmlPage, BodyOperationsAppendTheirMarkUpWithoutSeparators)
{
    struct Case {
        const char* name;
        std::function<void(HtmlPage&)> add;
        const char* body;
    };
    const Case cases[] = {
        {"h1", [](HtmlPage& p) { p.AddH1(wxS("Kop")); }, "<h1>Kop</h1>"},
        {"empty h1", [](HtmlPage& p) { p.AddH1(wxString()); }, "<h1></h1>"},
        {"h2", [](HtmlPage& p) { p.AddH2(wxS(" a  b ")); }, "<h2> a  b </h2>"},
        {"paragraph keeps entities", [](HtmlPage& p) { p.AddParagraph(wxS("5 &euro;")); },
         "<p>5 &euro;</p>"},
        {"rule", [](HtmlPage& p) { p.AddRule(); }, "<hr/>"},
        {"raw", [](HtmlPage& p) { p.AddRaw(wxS("<dl>")); }, "<dl>"},
        {"link", [](HtmlPage& p) { p.AddLink(wxS("a.html"), wxS("A")); }, "<a href=\"a.html\">A</a>"},
        {"image without link", [](HtmlPage& p) { p.AddImage(wxS("x.png"), wxString()); },
         "<p><img src=\"x.png\" alt=\"x.png\" /></p>"},
        {"image with link", [](HtmlPage& p) { p.AddImage(wxS("x.png"), wxS("x.html")); },
         "<p><a href=\"x.html\"><img src=\"x.png\" alt=\"x.png\" /></a></p>"},
        {"sequence",
         [](HtmlPage& p) {
             p.AddH1(wxS("T"));
             p.AddRule();
             p.AddParagraph(wxS("x"));
         },
         "<h1>T</h1><hr/><p>x</p>"},
    };
    // A new reporter and page per case keeps one case's markup out of the next, and the empty
    // Head() shows body operations never write to the head.
    for (const Case& c : cases) {
        RecordingReporter reporter;
        HtmlPage page(reporter);
        c.add(page);
        EXPECT_EQ(page.Body(), U8(c.body)) << c.name;
        EXPECT_TRUE(page.Head().empty()) << c.name;
    }
}

TEST(HtmlPage, RedSpanWrapsTheTextAlone)
{
    EXPECT_EQ(RedSpan(wxS("45,3")), wxS("<span style=\"color:#FF0000\">45,3</span>"));
}

// Row 0 goes into th cells and every other row into td cells. Column 0 is wrapped in b in each
// row, the header row included; the wide flag adds a 95% width style to the table tag.
TEST(HtmlPage, TablesPutTheHeaderInThAndColumnZeroInBold)
{
    struct Case {
        const char* name;
        int rows, cols;
        wxArrayString cells;
        bool wide;
        const char* body;
    };
    // For example, "wide, two rows" takes A, B as the header and c, d as the one data row, with A
    // and c in bold.
    const Case cases[] = {
        {"header row alone", 1, 2, Cells({"A", "B"}), false,
         "<p><table align=\"center\" border=\"1\"><tr><th><b>A</b></th><th>B</th></tr></table></p>"},
        {"wide, two rows", 2, 2, Cells({"A", "B", "c", "d"}), true,
         "<p><table align =\"center\" border=\"1\" style=\"width: 95%\">"
         "<tr><th><b>A</b></th><th>B</th></tr><tr><td><b>c</b></td><td>d</td></tr></table></p>"},
        {"one column", 3, 1, Cells({"H", "x", ""}), false,
         "<p><table align=\"center\" border=\"1\"><tr><th><b>H</b></th></tr>"
         "<tr><td><b>x</b></td></tr><tr><td><b></b></td></tr></table></p>"},
    };
    for (const Case& c : cases) {
        RecordingReporter reporter;
        HtmlPage page(reporter);
        page.AddTable(c.rows, c.cols, c.cells, c.wide);
        EXPECT_EQ(page.Body(), U8(c.body)) << c.name;
        // When rows * cols equals the number of cells, no message box is recorded.
        EXPECT_TRUE(reporter.boxes.empty()) << c.name;
    }
}

// A mismatch gives exactly one box captioned AddTable, whose text ends in cols*rows!=count. Only
// rows * cols cells are laid out: with 3 rows, 2 columns and 7 cells, g is dropped; with 2 by 2
// and 3 cells, the fourth td is empty; with 0 rows, the table has no tr at all.
TEST(HtmlPage, TableCellCountMismatchIsReportedAndTheTableStillBuilt)
{
    struct Case {
        const char* name;
        int rows, cols;
        wxArrayString cells;
        const char* message;
        const char* body;
    };
    const Case cases[] = {
        {"surplus cell is not shown", 3, 2, Cells({"a", "b", "c", "d", "e", "f", "g"}),
         "Achtung - Array nicht Stimmig2*3!=7",
         "<p><table align=\"center\" border=\"1\"><tr><th><b>a</b></th><th>b</th></tr>"
         "<tr><td><b>c</b></td><td>d</td></tr><tr><td><b>e</b></td><td>f</td></tr></table></p>"},
        {"missing cell is empty", 2, 2, Cells({"a", "b", "c"}), "Achtung - Array nicht Stimmig2*2!=3",
         "<p><table align=\"center\" border=\"1\"><tr><th><b>a</b></th><th>b</th></tr>"
         "<tr><td><b>c</b></td><td></td></tr></table></p>"},
        {"no rows", 0, 2, Cells({"a"}), "Achtung - Array nicht Stimmig2*0!=1",
         "<p><table align=\"center\" border=\"1\"></table></p>"},
    };
    for (const Case& c : cases) {
        RecordingReporter reporter;
        HtmlPage page(reporter);
        page.AddTable(c.rows, c.cols, c.cells, false);
        // ASSERT so that a missing box ends the case before boxes[0] is read.
        ASSERT_EQ(reporter.boxes.size(), 1u) << c.name;
        EXPECT_EQ(reporter.boxes[0].text, U8(c.message)) << c.name;
        EXPECT_EQ(reporter.boxes[0].caption, wxS("AddTable")) << c.name;
        EXPECT_EQ(page.Body(), U8(c.body)) << c.name;
    }
}

// Save writes the XML declaration, the doctype, the html and head line, and the body line, each
// closed by CR LF, so splitting gives five items with an empty fifth. On saving, the body gains a
// rule and a credit paragraph whose href is EditorAddress followed by padding spaces, exactly as
// written.
TEST(HtmlPage, SaveWritesFourCrLfLinesWithTheCreditParagraph)
{
    TempDir dir;
    RecordingReporter reporter;
    HtmlPage page(reporter);
    page.AddHead(wxS("<title>T</title>"));
    page.AddHead(wxS("<meta name=\"a\" content=\"b\" />"));
    page.AddH1(wxS("Kop"));
    ASSERT_TRUE(page.Save(dir.File(wxS("p.html"))));

    const std::vector<std::string> lines = CrLfLines(ReadBytes(dir.File(wxS("p.html"))));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "") << "the last line ends with CR LF too";
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"windows-1252\"?>");
    EXPECT_EQ(lines[1], "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
    EXPECT_EQ(lines[2], "<html><head><title>T</title><meta name=\"a\" content=\"b\" /></head>");
    const std::string credit = "<p>Bewerkt door <a href=\"" +
                               std::string(wxString(EditorAddress).utf8_string()) +
                               "                 \">  Dawnreach </a>Versie 1.5NL</p>";
    EXPECT_EQ(lines[3], "<body><h1>Kop</h1><hr/>" + credit + "</body></html>");
    // The split is only at CR LF, so a bare LF inside any line would remain in its item and fail
    // here.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find('\n'), std::string::npos);
}

// After ClearBody the head set before the first save is still written for the second page.
TEST(HtmlPage, ClearBodyKeepsTheHeadForTheNextPage)
{
    TempDir dir;
    RecordingReporter reporter;
    HtmlPage page(reporter);
    page.AddHead(wxS("<title>T</title>"));
    page.AddH1(wxS("one"));
    ASSERT_TRUE(page.Save(dir.File(wxS("1.html"))));
    page.ClearBody();
    page.AddH1(wxS("two"));
    ASSERT_TRUE(page.Save(dir.File(wxS("2.html"))));
    const std::vector<std::string> lines = CrLfLines(ReadBytes(dir.File(wxS("2.html"))));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "<html><head><title>T</title></head>");
    // rfind with position 0 is a starts-with test: the second page opens with its own heading,
    // then one rule and the credit, and nothing of the first body follows.
    EXPECT_EQ(lines[3].rfind("<body><h1>two</h1><hr/><p>Bewerkt door", 0), 0u) << lines[3];
    EXPECT_EQ(lines[3].find("one"), std::string::npos);
}

// A character inside Windows-1252 becomes its single byte, and one outside it becomes a decimal
// character reference: a-macron is U+0101, 257 in decimal.
TEST(HtmlPage, PagesAreWindows1252WithReferencesForOtherCharacters)
{
    TempDir dir;
    RecordingReporter reporter;
    HtmlPage page(reporter);
    page.AddH1(U8("Caf\u00e9 \u20ac \u0101"));
    ASSERT_TRUE(page.Save(dir.File(wxS("p.html"))));
    const std::string bytes = ReadBytes(dir.File(wxS("p.html")));
    // é is one byte 0xE9, the euro sign 0x80, and a-macron has no byte.
    EXPECT_NE(bytes.find("<h1>Caf\xE9 \x80 &#257;</h1>"), std::string::npos);
}

// The log is cleared before the failing save. Save returns false and leaves no file behind when
// the directory is missing.
TEST(HtmlPage, SaveIntoAMissingDirectoryFails)
{
    TempDir dir;
    RecordingReporter reporter;
    HtmlPage page(reporter);
    TestLog().text.clear();
    EXPECT_FALSE(page.Save(dir.Path() + wxS("/missing/p.html")));
    EXPECT_FALSE(wxFileName::FileExists(dir.Path() + wxS("/missing/p.html")));
}

} // namespace

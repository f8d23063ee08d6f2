// The sheet's table operations that reading does not reach: clearing,
// formatting a range, number texts by cell format, trimming.
#include <string>

#include <gtest/gtest.h>

#include "excel/CException.h"
#include "excel/CExcelBook.h"
#include "excel/CExcelSheet.h"

namespace {

TEST(CExcelSheet, NumberToTextFollowsTheFormat)
{
    CExcelBook book("");
    CExcelSheet* sheet = book.AddSheet("S");
    // XFs built on number formats 14 and 22; NumberToText takes the XF index, not the format id.
    const int dateXF = book.AddXF(0, 14, 0, false, 0, 0, 0, 0)->GetIndex();
    const int stampXF = book.AddXF(0, 22, 0, false, 0, 0, 0, 0)->GetIndex();
    EXPECT_STREQ(sheet->NumberToText(12.5, 16), "12.5");          // format 43, a number
    // One third is printed with ten decimals.
    EXPECT_STREQ(sheet->NumberToText(1.0 / 3, 16), "0.3333333333");
    EXPECT_STREQ(sheet->NumberToText(36694, dateXF), "06/17/2000");
    // With format 14, a fractional serial adds the time as well as the date.
    EXPECT_STREQ(sheet->NumberToText(36694.95, dateXF), "06/17/2000 22:48");
    EXPECT_STREQ(sheet->NumberToText(36694.95, stampXF), "06/17/2000 22:48");
    try {
        sheet->NumberToText(1, 0); // format 0 is not registered
        ADD_FAILURE() << "no exception";
    } catch (const CException& e) {
        EXPECT_STREQ(e.GetMessage().c_str(), "Item for id=0 not found.");
    }
}

TEST(CExcelSheet, ClearCellsAndXFRange)
{
    CExcelBook book("");
    CExcelSheet* sheet = book.AddSheet("S");
    CExcelXF* xf = book.GetXF(16);
    sheet->SetCell(0, 0, CVariant(5), nullptr);
    sheet->SetCell(2, 1, CVariant("x"), nullptr);
    // (0,0) lies before row 1, where the range starts, so it keeps no XF.
    EXPECT_EQ(sheet->SetXFRange(xf, 1, 0, 10, 10), 1);
    EXPECT_EQ(sheet->GetCell(0, 0)->GetXF(), nullptr);
    EXPECT_EQ(sheet->GetCell(1, 0)->GetXF(), xf); // an empty cell takes the format too
    EXPECT_EQ(sheet->GetCell(2, 1)->GetXF(), xf);
    EXPECT_EQ(sheet->ClearCells(), 3);
    EXPECT_TRUE(sheet->GetCell(0, 0)->IsNull());
    EXPECT_TRUE(sheet->GetCell(2, 1)->IsNull());
    // Row 2, column 5 is beyond the table's width, so no cell is returned.
    EXPECT_EQ(sheet->GetCell(2, 5), nullptr); // outside the table
    sheet->Resize(0, 0);
    // On a sheet resized to 0×0, the range reaches no cell and 0 is returned.
    EXPECT_EQ(sheet->SetXFRange(xf, 0, 0, 1, 1), 0);
}

TEST(CExcelSheet, ColumnRecordsFollowTheWidth)
{
    CExcelSheet sheet("S", 0, nullptr);
    // A new sheet has one column entry. The count follows the highest used column plus one, and
    // Resize shrinks it.
    EXPECT_EQ(sheet.GetColumns().Count(), 1u);
    sheet.SetCell(0, 4, CVariant(1), nullptr);
    EXPECT_EQ(sheet.GetColumns().Count(), 5u);
    sheet.Resize(1, 3);
    EXPECT_EQ(sheet.GetColumns().Count(), 3u);
}

TEST(CExcelSheet, RTrimControl)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Trailing spaces and control characters are removed in place. Leading and inner spaces stay,
    // and a text made only of such characters becomes empty.
    const Case cases[] = {{"abc \t\r\n", "abc"}, {" a b ", " a b"}, {"\x01\x20", ""}, {"", ""}, {"x!", "x!"}};
    for (const Case& c : cases) {
        std::string text = c.in;
        RTrimControl(&text[0]);
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
}

} // namespace

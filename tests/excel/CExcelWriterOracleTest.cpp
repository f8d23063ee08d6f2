/*
 * Writes font, format, XF and palette records from CExcelFormatTable and CExcelPalette, followed
 * by column info and two NUMBER cells. MakeWorkbookStream wraps these into a workbook, and the
 * test compares what xlrd reports. Built-in fonts and XFs come before the added ones, so the added
 * font reads back at index 6 and the added XF at index 21.
 */
#include "XlrdOracle.h"

#include "excel/ByteCodec.h"
#include "excel/CByteBuffer.h"
#include "excel/CExcelColInfo.h"
#include "excel/CExcelFormatTable.h"
#include "excel/CExcelPalette.h"
#include "excel/CExcelRecordStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Facts = std::vector<std::string>;

// NUMBER payload: row, column and xf as u16 at 0, 2 and 4, and the double at 6, for 14 bytes.
void WriteNumber(CExcelRecordStream& stream, int row, int column, int xf, double value)
{
    unsigned char record[14] = {};
    PutU16(record, 0, static_cast<uint16_t>(row));
    PutU16(record, 2, static_cast<uint16_t>(column));
    PutU16(record, 4, static_cast<uint16_t>(xf));
    PutDouble(record, 6, value);
    stream.WriteRecord(0x0203, sizeof record, record);
}

TEST(WriterRecordsOracle, FontsFormatsXFsPaletteAndColumnsReadBackInXlrd)
{
    CExcelFormatTable table;
    table.SetFormat(164, "dd.mm.yyyy hh:mm");
    int bold = table.AddFont("Tahoma", 12, 1, 0);
    // AddFont returns the font index, which is combined with format 164 into an XF whose index the
    // first cell uses.
    CExcelXF* dateXF = table.AddXFFromParts(bold, 164, 0, false, 0, 0, 64, 65);
    CExcelPalette palette;
    // The added colour reads back at palette index 8 as (16, 32, 48).
    palette.AddColour(CExcelPalette::MakeColour(0x10, 0x20, 0x30));
    ColInfoArray columns;
    columns.Resize(3);
    // A width of 20 reads back as 5120 (20 × 256); untouched columns read 2048.
    columns.Get(1)->SetWidth(20);

    CByteBuffer stream = MakeWorkbookStream(
        [&](CExcelRecordStream& s) {
            table.Fonts().Write(s);
            table.Write(s);
            palette.Write(s);
        },
        [&](CExcelRecordStream& s) {
            columns.Write(s);
            WriteNumber(s, 0, 0, dateXF->GetIndex(), 36694.95);
            WriteNumber(s, 0, 1, 15, 12);
        });
    Facts facts = XlrdFacts(stream);
    ASSERT_FALSE(facts.empty());
    ASSERT_NE(facts[0].substr(0, 5), "error") << facts[0];

    // The 12 given to AddFont reads back as 240 for Tahoma.
    EXPECT_EQ(FactsStartingWith(facts, "font "),
              (Facts{"font 0 Arial 200 bold=0", "font 1 Arial 200 bold=0", "font 2 Arial 200 bold=1",
                     "font 3 Arial 220 bold=0", "font 4 Dummy Font 0 bold=0", "font 5 Arial 220 bold=1",
                     "font 6 Tahoma 240 bold=1"}));
    Facts formats = FactsStartingWith(facts, "format 164 ");
    EXPECT_EQ(formats, (Facts{"format 164 dd.mm.yyyy hh:mm 1"})); // 1: xlrd's date type
    EXPECT_EQ(FactsStartingWith(facts, "format 42 "),
              (Facts{"format 42 _(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_) 3"})); // 3: xlrd counts it as general
    Facts xfs = FactsStartingWith(facts, "xf ");
    // 22 XFs: the 21 built in, plus the added one at index 21.
    ASSERT_EQ(xfs.size(), 22u);
    EXPECT_EQ(xfs[15], "xf 15 font=0 format=0 style=0");
    EXPECT_EQ(xfs[16], "xf 16 font=5 format=43 style=1");
    EXPECT_EQ(xfs[21], "xf 21 font=6 format=164 style=0");
    EXPECT_EQ(FactsStartingWith(facts, "colour 8 "), (Facts{"colour 8 (16, 32, 48)"}));
    EXPECT_EQ(FactsStartingWith(facts, "colinfo "),
              (Facts{"colinfo 0 width=2048", "colinfo 1 width=5120", "colinfo 2 width=2048"}));
    // xlrd reports the cell using XF 21 (format 164) as a date, type 3, and the cell using XF 15
    // as a number, type 2.
    EXPECT_EQ(FactsStartingWith(facts, "cell "),
              (Facts{"cell 0 0 type=3 xf=21 value=36694.95", "cell 0 1 type=2 xf=15 value=12.0"}));
}

} // namespace

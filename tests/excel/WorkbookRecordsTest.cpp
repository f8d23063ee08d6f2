// BIFF records the independent writers never produce, or produce rarely:
// each case is a workbook built record by record, read through the door the
// importer uses.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramTempDir.h"
#include "WorkbookBuilder.h"
#include "excel/CException.h"
#include "excel/CExcelBook.h"
#include "excel/WorkbookTables.h"

namespace {

// Wraps a raw BIFF stream in a compound document under the given stream name and writes it to a
// temporary file. The path it returns is what both CExcelBook::Open and WorkbookTables::Load are
// given.
std::string AsFile(const std::string& stream, const char* name = "Workbook")
{
    CompoundFileBuilder builder;
    builder.AddStream(name, stream);
    return WriteTempFile("records.xls", builder.Build());
}

// A workbook with the standard XF records, the given extra globals and one sheet.
std::string OneSheet(const std::string& body, const std::vector<std::string>& extraGlobals = {})
{
    // The standard XF records come first and the extra globals after them, so the XF indices used
    // by the cases count from the standard records.
    std::vector<std::string> globals = StandardXFs();
    globals.insert(globals.end(), extraGlobals.begin(), extraGlobals.end());
    return Biff8Workbook(globals, {"Data"}, {body});
}

// The exception text of opening the workbook, or "" when it opened.
std::string OpenError(const std::string& stream)
{
    CExcelBook book("");
    // Gives an empty string when the open succeeds. Any CException it throws becomes its message
    // text, so a case can compare the exact wording, newlines included.
    try {
        book.Open(AsFile(stream).c_str());
        return "";
    } catch (const CException& e) {
        return e.GetMessage().c_str();
    }
}

// Precondition: pieces is not empty, because its first element is taken without a check.
std::string SST(const std::vector<std::string>& pieces)
{
    // pieces[0] is the SST payload, the rest CONTINUE payloads.
    std::string records = Record(0x00FC, pieces[0]);
    for (size_t i = 1; i < pieces.size(); ++i)
        records += Record(0x003C, pieces[i]);
    return records;
}

// Writes the count twice, as the SST header's total and unique string counts; the tests always
// pass the same number for both.
Bytes SSTHead(unsigned count)
{
    return Bytes().U32(count).U32(count);
}

// The byte length of s is the 16-bit character count, and the option byte 0 marks 8-bit
// characters.
Bytes Text8(const std::string& s)
{
    return Bytes().U16(static_cast<unsigned>(s.size())).U8(0).Text(s);
}

// One expected table text, addressed by zero-based row and column.
struct Expect {
    int row, column;
    std::string text;
};

// globals are appended after the standard XFs. rows and columns are the exact size the loaded
// table must have, and cells need not cover all of it.
struct CellCase {
    const char* what;
    std::string body;
    std::vector<std::string> globals;
    int rows, columns; // table size
    std::vector<Expect> cells;
};

TEST(WorkbookRecords, CellRecordsGiveTheirTexts)
{
    // An RK value sits above two flag bits: bit 1 marks an integer and bit 0 a division by 100. So
    // rk12 reads as 12, rk150 as 150 / 100 = 1.5, and rkDate as 36694, which a date format shows
    // as 06/17/2000.
    const int rk12 = (12 << 2) | 2, rk150 = (150 << 2) | 3, rkDate = (36694 << 2) | 2;
    // The 1904 case subtracts 1462 from both serials yet expects the same texts as the 1900 cases.
    // A serial of 36694 + 86399.7 / 86400 lies 0.3 seconds before midnight and must round into
    // 06/18. Cases with an empty cells list check only the table's size.
    const std::vector<CellCase> cases = {
        {"NUMBER whole, general format", Record(0x0203, Cell(0, 0, 0).F64(12)), {}, 1, 1, {{0, 0, "12.00000"}}},
        {"NUMBER with a fraction", Record(0x0203, Cell(0, 0, 0).F64(-2.25)), {}, 1, 1, {{0, 0, "-2.25000000"}}},
        {"RK whole", Record(0x027E, Cell(0, 0, 0).U32(rk12)), {}, 1, 1, {{0, 0, "12"}}},
        {"RK hundredths", Record(0x027E, Cell(0, 0, 0).U32(rk150)), {}, 1, 1, {{0, 0, "1.50000000"}}},
        {"RK with a date format", Record(0x027E, Cell(0, 0, 1).U32(rkDate)), {}, 1, 1, {{0, 0, "06/17/2000 00:00"}}},
        {"NUMBER with a date-only format stays a number", Record(0x0203, Cell(0, 0, 1).F64(36694)), {}, 1, 1, {{0, 0, "36694.00000"}}},
        {"NUMBER with a date-time format", Record(0x0203, Cell(0, 0, 2).F64(36694.95)), {}, 1, 1, {{0, 0, "06/17/2000 22:48"}}},
        {"a time that rounds up to midnight carries over", Record(0x0203, Cell(0, 0, 2).F64(36694 + 86399.7 / 86400)), {}, 1, 1,
         {{0, 0, "06/18/2000 00:00"}}},
        {"1904 date system", Record(0x027E, Cell(0, 0, 1).U32(((36694 - 1462) << 2) | 2)) + Record(0x0203, Cell(0, 1, 2).F64(36694.95 - 1462)),
         {Record(0x0022, Bytes().U16(1))}, 1, 2, {{0, 0, "06/17/2000 00:00"}, {0, 1, "06/17/2000 22:48"}}},
        {"a number format with quoted text is no date",
         Record(0x0203, Cell(0, 0, 4).F64(12.5)),
         {Record(0x041E, Bytes().U16(164).U16(11).U8(0).Text("0.00 \"Summe\"")),
          Record(0x00E0, Bytes().U16(0).U16(164).U16(0x0001).Text(std::string(14, '\0')))},
         1, 1, {{0, 0, "12.50000000"}}},
        {"XF index beyond the XF records: no format", Record(0x027E, Cell(0, 0, 99).U32(rkDate)), {}, 1, 1, {{0, 0, "36694"}}},
        {"LABEL 8-bit", Record(0x0204, Cell(0, 0, 0).U16(3).U8(0).Text("abc")), {}, 1, 1, {{0, 0, "abc"}}},
        {"LABEL 16-bit narrowed to Windows-1252", Record(0x0204, Cell(0, 0, 0).U16(4).U8(1).U16('P').U16('a').U16('c').U16(0x20AC)), {}, 1, 1, {{0, 0, "Pac\x80"}}},
        {"LABEL 16-bit with characters Windows-1252 lacks",
         Record(0x0204, Cell(0, 0, 0).U16(5).U8(1).U16('a').U16(0x0101).U16(0x0081).U16(0x0080).U16(0xD83D)), {}, 1, 1,
         {{0, 0, "a?\x81??"}}},
        {"LABEL longer than its record", Record(0x0204, Cell(0, 0, 0).U16(200).U8(0).Text("cut")), {}, 1, 1, {{0, 0, "cut"}}},
        {"BOOLERR is not read", Record(0x0205, Cell(0, 0, 0).U8(1).U8(0)) + Record(0x0205, Cell(0, 1, 0).U8(0).U8(0)) + Record(0x0205, Cell(0, 2, 0).U8(7).U8(1)) +
         Record(0x0205, Cell(1, 0, 0).U8(0x2A).U8(1)) + Record(0x027E, Cell(1, 3, 0).U32(rk12)),
         {}, 2, 4, {{0, 0, ""}, {0, 1, ""}, {0, 2, ""}, {1, 0, ""}, {1, 3, "12"}}},
        {"FORMULA results", Record(0x0006, Cell(0, 0, 0).F64(3.5).Text(std::string(8, '\0'))) +
                                Record(0x0006, Cell(0, 1, 0).U8(1).U8(0).U8(1).U8(0).U8(0).U8(0).U16(0xFFFF).Text(std::string(8, '\0'))) +
                                Record(0x0006, Cell(0, 2, 0).U8(2).U8(0).U8(7).U8(0).U8(0).U8(0).U16(0xFFFF).Text(std::string(8, '\0'))) +
                                Record(0x0006, Cell(0, 3, 0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U16(0xFFFF).Text(std::string(8, '\0'))) +
                                Record(0x0207, Bytes().U16(3).U8(0).Text("abc")),
         {}, 1, 4, {{0, 0, "3.50000000"}, {0, 1, "1"}, {0, 2, "ERROR"}, {0, 3, "abc"}}},
        {"STRING without a FORMULA before it", Record(0x0207, Bytes().U16(3).U8(0).Text("abc")), {}, 1, 1, {{0, 0, ""}}},
        {"MULRK", Record(0x00BD, Bytes().U16(1).U16(2).U16(0).U32(rk12).U16(1).U32(rkDate).U16(3)), {}, 2, 4,
         {{1, 2, "12"}, {1, 3, "06/17/2000 00:00"}, {0, 0, ""}}},
        {"MULRK of size 0", Record(0x00BD, ""), {}, 1, 1, {{0, 0, ""}}},
        {"MULRK of size 2", Record(0x00BD, Bytes().U16(5)), {}, 1, 1, {{0, 0, ""}}},
        {"MULRK whose last column claims more entries than it holds",
         Record(0x00BD, Bytes().U16(0).U16(0).U16(0).U32(rk12).U16(200)), {}, 1, 1, {{0, 0, "12"}}},
        {"records too short for their fields",
         Record(0x0203, Cell(0, 5, 0).U16(0)) + Record(0x027E, Cell(0, 6, 0)) + Record(0x00FD, Cell(0, 7, 0)) +
             Record(0x0204, Bytes().U16(0)) + Record(0x0006, Cell(0, 8, 0)) + Record(0x0200, Bytes().U16(9)),
         {}, 1, 1, {{0, 0, ""}}},
        {"a cell at row 10, column 3", Record(0x027E, Cell(10, 3, 0).U32(rk12)), {}, 11, 4, {{10, 3, "12"}, {0, 0, ""}}},
        {"cells beyond the last column or row are dropped",
         Record(0x027E, Cell(65534, 65535, 0).U32(rk12)) + Record(0x027E, Cell(0, 256, 0).U32(rk12)) + Record(0x027E, Cell(65535, 0, 0).U32(rk12)),
         {}, 1, 1, {{0, 0, ""}}},
        {"DIMENSIONS does not size the table", Record(0x0200, Bytes().U32(0).U32(20).U16(0).U16(5).U16(0)), {}, 1, 1, {}},
        {"DIMENSIONS, then a cell in its last row and column",
         Record(0x0200, Bytes().U32(0).U32(20).U16(0).U16(5).U16(0)) + Record(0x027E, Cell(19, 4, 0).U32(rk12)), {}, 20, 5, {{19, 4, "12"}}},
        {"DIMENSIONS beyond the sheet limits is ignored", Record(0x0200, Bytes().U32(0).U32(0xFFFFFFFF).U16(0).U16(0xFFFF).U16(0)), {}, 1, 1, {}},
        {"DIMENSIONS after the cells does not shrink the table",
         Record(0x027E, Cell(5, 5, 0).U32(rk12)) + Record(0x0200, Bytes().U32(0).U32(2).U16(0).U16(2).U16(0)), {}, 6, 6, {{5, 5, "12"}}},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh WorkbookTables for each case, because a second Load appends its sheets instead
        // of replacing the first ones.
        WorkbookTables tables;
        // OneSheet places the case's globals after the standard XFs and its body in a single sheet
        // named "Data".
        ASSERT_TRUE(tables.Load(AsFile(OneSheet(c.body, c.globals))));
        ASSERT_EQ(tables.GetCount(), 1);
        const SheetTable& table = tables.sheets[0];
        EXPECT_EQ(table.name, "Data");
        ASSERT_EQ(table.GetRowCount(), c.rows);
        // Every row must be padded to the full column count, including rows that hold no cell.
        for (const SheetRow& row : table.rows)
            ASSERT_EQ(row.GetCount(), c.columns);
        // Cells not listed in c.cells are left unchecked.
        for (const Expect& e : c.cells)
            EXPECT_EQ(table.rows[e.row].cells[e.column], e.text) << "row " << e.row << " column " << e.column;
    }
}

TEST(WorkbookRecords, SharedStringsFollowTheirContinueRecords)
{
    // Four 16-bit characters, the first U+20AC, which is expected back as byte 0x80 once narrowed
    // to Windows-1252.
    const std::string wide = Bytes().U16(0x20AC).U16('x').U16('y').U16('z');
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        std::vector<std::string> texts;
    };
    // The first payload is the SST record, each later one a CONTINUE. A CONTINUE that resumes a
    // split string starts with its own option byte, so 8-bit and 16-bit halves can mix in one
    // string. 300 rich-text runs of 4 bytes account for the 1200 bytes after "rt", and the
    // phonetic size 10 for the 10 bytes after "ph". In the 256-character case, the count at the
    // CONTINUE's start must be read as a new string, not as an option byte.
    const std::vector<Case> cases = {
        {"three strings, one repeated", {SSTHead(3).Text(Text8("a")).Text(Text8("b")).Text(Text8("a"))}, {"a", "b", "a"}},
        {"16-bit string", {SSTHead(1).U16(3).U8(1).U16('P').U16('a').U16('c')}, {"Pac"}},
        {"8-bit string split, continued 8-bit", {SSTHead(2).U16(6).U8(0).Text("abc"), Bytes().U8(0).Text("def").Text(Text8("g"))}, {"abcdef", "g"}},
        {"16-bit string split, continued 16-bit",
         {SSTHead(2).U16(6).U8(1).U16('a').U16('b'), Bytes().U8(1).Text(wide).Text(Text8("next"))}, {"ab\x80xyz", "next"}},
        {"8-bit string continued with 16-bit characters",
         {SSTHead(1).U16(5).U8(0).Text("a"), Bytes().U8(1).Text(wide)}, {"a\x80xyz"}},
        {"header in one record, characters in the next",
         {SSTHead(1).U16(3).U8(0), Bytes().U8(0).Text("abc")}, {"abc"}},
        {"a string that begins a CONTINUE with a count whose low byte is 0",
         {SSTHead(2).Text(Text8("first")), Bytes().U16(256).U8(0).Text(std::string(256, 'q')).Text(Text8("z"))},
         {"first", std::string(256, 'q'), "z"}},
        {"rich text with 300 runs", {SSTHead(2).U16(2).U8(0x08).U16(300).Text("rt").Text(std::string(1200, '\x01')).Text(Text8("after"))}, {"rt", "after"}},
        {"phonetic data", {SSTHead(2).U16(2).U8(0x04).U32(10).Text("ph").Text(std::string(10, '\x02')).Text(Text8("after"))}, {"ph", "after"}},
        {"a string cut by the end of the record", {SSTHead(2).Text(Text8("whole")).U16(50).U8(0).Text("cut")}, {"whole"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body;
        // One shared-string cell per expected text: row i points at string index i, so the table
        // has exactly texts.size() rows. In the cut case the header claims 2 strings, but only the
        // whole first one is referenced.
        for (size_t i = 0; i < c.texts.size(); ++i)
            body += Record(0x00FD, Cell(static_cast<unsigned>(i), 0, 0).U32(static_cast<uint32_t>(i)));
        WorkbookTables tables;
        ASSERT_TRUE(tables.Load(AsFile(OneSheet(body, {SST(c.pieces)}))));
        ASSERT_EQ(tables.sheets[0].GetRowCount(), static_cast<int>(c.texts.size()));
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(tables.sheets[0].rows[i].cells[0], c.texts[i]) << "string " << i;
    }
}

TEST(WorkbookRecords, FailuresCarryTheirMessages)
{
    // Three strings, so valid indices run from 0 to 2; the first case's index 3 is one past the
    // end.
    const std::string sst = SST({SSTHead(3).Text(Text8("a")).Text(Text8("b")).Text(Text8("c"))});
    struct Case {
        const char* what;
        std::string stream;
        std::string message;
    };
    // After BOF and CODEPAGE comes a bare record header whose 16-bit size 0x8000 has its top bit
    // set, which the reader reports as negative; "rest" is only filler.
    std::string negative = BOF(0x0600, 0x0005) + Record(0x0042, Bytes().U16(1252));
    negative += Bytes().U16(0x00E0).U16(0x8000).Text("rest");
    // 70000 one-letter sheet entries with no sheet streams behind them. The expected message
    // carries the prefix for parsing the globals.
    std::string manySheets = BOF(0x0600, 0x0005);
    for (int i = 0; i < 70000; ++i)
        manySheets += Record(0x0085, Bytes().U32(0).U16(0).U8(1).U8(0).Text("s"));
    manySheets += EOFRecord();
    // Each sheet holds one cell, in its last row: 65535 rows to keep.
    const std::vector<std::string> names(70, "s");
    // 70 sheets x 65535 rows x 1 column = 4,587,450 cells, past the 4,194,304 limit, though only
    // 70 cells are stored.
    const std::vector<std::string> lastRows(70, Record(0x027E, Cell(65534, 0, 0).U32(6)));
    const std::string tallSheets = Biff8Workbook(StandardXFs(), names, lastRows);
    // One shared string of 8000 characters in 40,000 cells: 320 MB of copies.
    std::string longTexts;
    // 40000 one-column rows stay below the cell limit by count; the same message is expected from
    // the 40000 copies of the 8000-character text.
    for (unsigned r = 0; r < 40000; ++r)
        longTexts += Record(0x00FD, Cell(r, 0, 0).U32(0));
    const std::string longString = SST({SSTHead(1).Text(Text8(std::string(8000, 'x')))});
    // The case with a record running past the stream puts, right after the 20-byte BOF at offset
    // 0x14, a header claiming 100 bytes with only 2 bytes behind it.
    const std::vector<Case> cases = {
        {"shared string index equal to the count", OneSheet(Record(0x00FD, Cell(0, 0, 0).U32(3)), {sst}),
         "The SST index is out of range, SST=3\n"},
        {"encrypted workbook", OneSheet("", {Record(0x002F, Bytes().U16(1).Text(std::string(52, '\0')))}),
         "Error parsing Workbook records:\nThe workbook is encrypted (password protected) and can't be read"},
        // The globals' BOF takes 20 bytes, CODEPAGE 6: the bad header is at 26.
        {"negative record size", negative, "Error in file ../src/excel/CExcelBook[230]: Record size is negative, record @ offset 00001a"},
        {"record running past the stream", BOF(0x0600, 0x0005) + Bytes().U16(0x0042).U16(100).U16(1252).data,
         "Record runs past the end of the stream, record @ offset 000014"},
        {"too many rows", tallSheets, "The workbook is too large: its sheets would hold more than 4194304 cells"},
        {"a long text in too many cells", OneSheet(longTexts, {longString}),
         "The workbook is too large: its sheets would hold more than 4194304 cells"},
        {"too many sheets", manySheets,
         "Error parsing Workbook records:\nThe workbook is too large: its sheets would hold more than 4194304 cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both entry points must fail. CExcelBook::Open must throw the exact message, and
        // WorkbookTables::Load must return false and keep no sheet.
        EXPECT_EQ(OpenError(c.stream), c.message);
        WorkbookTables tables;
        EXPECT_FALSE(tables.Load(AsFile(c.stream)));
        EXPECT_EQ(tables.GetCount(), 0);
        // The reason passed on: the same text, on one line.
        std::string oneLine = c.message;
        for (char& ch : oneLine)
            ch = ch == '\n' ? ' ' : ch;
        // Newlines become spaces and trailing spaces are trimmed, so "SST=3\n" becomes "SST=3 "
        // and then "SST=3".
        EXPECT_EQ(tables.GetLastError(), oneLine.substr(0, oneLine.find_last_not_of(' ') + 1));
    }
}

TEST(WorkbookRecords, LoadTellsWhyItFailed)
{
    // Returns a factory instead of a path, so each case's temporary file is written only when its
    // turn comes.
    auto inFile = [](const std::string& stream) { return [stream] { return AsFile(stream); }; };
    const struct {
        const char* what;
        std::function<std::string()> path;
        std::string reason;
    } cases[] = {
        {"no such file", [] { return std::string("/nonexistent/folder/book.xls"); },
         "Can't open Excel file '/nonexistent/folder/book.xls'"},
        {"not a compound document", [] { return WriteTempFile("text.xls", "just some text, not a workbook"); },
         "Can't read Excel file header"},
        {"no sheets", inFile(BOF(0x0600, 0x0005) + EOFRecord()), "No sheets found"},
        // The sheet's BOF takes 20 bytes, the RK 14: the missing header is at 34.
        {"a sheet without its EOF", inFile(BOF(0x0600, 0x0010) + Record(0x027E, Cell(0, 0, 0).U32(6))),
         "Record runs past the end of the stream, record @ offset 000022"},
    };
    // One WorkbookTables serves all cases, so each failing Load must replace the previous reason
    // rather than keep it.
    WorkbookTables tables;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(tables.Load(c.path()));
        EXPECT_EQ(tables.GetLastError(), c.reason);
    }
    // A later success clears the reason left by the failures above. RK 6 is (1 << 2) | 2, the
    // integer 1.
    ASSERT_TRUE(tables.Load(AsFile(OneSheet(Record(0x027E, Cell(0, 0, 0).U32(6))))));
    EXPECT_EQ(tables.GetLastError(), "") << "a load that succeeds leaves no reason";
}

// Where the globals and a sheet differ in framing their records: the
// globals end quietly at the stream's end and never look at their EOF's
// size; a sheet must end with its EOF, whose size is checked like any other.
TEST(WorkbookRecords, RecordFramingAtTheEdges)
{
    // Each BOF takes 20 bytes. A record right after the sheet's BOF is at 0x14; one after both the
    // sheet's and the embedded chart's BOFs is at 0x28 (40).
    const struct {
        const char* what;
        std::string stream;
        std::string error; // "" when the open does not throw
    } cases[] = {
        {"globals without an EOF", BOF(0x0600, 0x0005) + Record(0x0042, Bytes().U16(1252)), ""},
        {"globals whose EOF has a negative size", BOF(0x0600, 0x0005) + Bytes().U16(0x000A).U16(0x8000).data, ""},
        {"a sheet whose EOF has a negative size", BOF(0x0600, 0x0010) + Bytes().U16(0x000A).U16(0x8000).data,
         "Error in file ../src/excel/CExcelSheet[396]: Record size is negative, record @ offset 000014"},
        {"a sheet record running past the stream", BOF(0x0600, 0x0010) + Bytes().U16(0x027E).U16(100).data,
         "Record runs past the end of the stream, record @ offset 000014"},
        {"an embedded chart's EOF with a negative size",
         BOF(0x0600, 0x0010) + BOF(0x0600, 0x0020) + Bytes().U16(0x000A).U16(0xFFFF).data,
         "Error in file ../src/excel/CExcelSheet[396]: Record size is negative, record @ offset 000028"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty expected error means Open must not throw; its return value is not checked here.
        EXPECT_EQ(OpenError(c.stream), c.error);
    }
}

// The reader keeps the cells stored and their rows; the tables a text for
// every cell of each sheet's rectangle, bounded to one full sheet's worth.
TEST(WorkbookRecords, FarCellsCostTheirRowsNotTheirArea)
{
    // A single cell at row 65534, column 255 gives the sheet a 65535 x 256 rectangle.
    const std::string far = Record(0x027E, Cell(65534, 255, 0).U32(6));
    // CExcelBook keeps only the stored cells and their rows, so opening two such sheets succeeds.
    EXPECT_EQ(OpenError(Biff8Workbook(StandardXFs(), {"a", "b"}, {far, far})), "");
    WorkbookTables tables;
    // The tables would need 2 x 65535 x 256 = 33,553,920 texts, beyond the 4,194,304 limit, so
    // Load fails and keeps no sheets.
    EXPECT_FALSE(tables.Load(AsFile(Biff8Workbook(StandardXFs(), {"a", "b"}, {far, far}))));
    EXPECT_EQ(tables.GetCount(), 0);

    // A single column at the same depth needs only 65535 texts and loads. RK 6 is the integer 1.
    ASSERT_TRUE(tables.Load(AsFile(OneSheet(Record(0x027E, Cell(65534, 0, 0).U32(6))))));
    ASSERT_EQ(tables.sheets[0].GetRowCount(), 65535);
    EXPECT_EQ(tables.sheets[0].rows[65534].cells[0], "1");
    // Rows above the stored cell are filled with empty texts.
    EXPECT_EQ(tables.sheets[0].rows[0].cells[0], "");
}

TEST(WorkbookRecords, SheetSizeLimits)
{
    CExcelSheet sheet("Limits", 0, nullptr);
    // 65535 is the largest row count Resize accepts.
    sheet.Resize(65535, 1);
    EXPECT_EQ(sheet.RowCount(), 65535);
    try {
        // One more row throws, and the sheet keeps its previous size.
        sheet.Resize(65536, 1);
        ADD_FAILURE() << "no exception";
    } catch (const CException& e) {
        EXPECT_STREQ(e.GetMessage().c_str(), "Can't have more than 65535 rows in a spreadsheet.\nYou've requested 65536 rows");
    }
    EXPECT_EQ(sheet.RowCount(), 65535);
    // Shrinking is allowed and sets both dimensions.
    sheet.Resize(2, 3);
    EXPECT_EQ(sheet.RowCount(), 2);
    EXPECT_EQ(sheet.ColumnCount(), 3);
}

TEST(WorkbookRecords, SheetsComeFromTheSheetList)
{
    // (7 << 2) | 2 is the RK integer 7.
    const std::string rk = Record(0x027E, Cell(0, 0, 0).U32((7 << 2) | 2));
    // A chart sheet before a worksheet, and a worksheet with an embedded
    // chart whose cached NUMBER must not land in the sheet.
    std::string globals = BOF(0x0600, 0x0005);
    for (const std::string& xf : StandardXFs())
        globals += xf;
    const char* names[] = {"Diagramm", "Daten", "Leer"};
    // For each sheet entry, fields holds the offset of its first 4 payload bytes, just past the
    // 4-byte record header. They are written as 0 here and patched later.
    std::vector<size_t> fields;
    for (const char* name : names) {
        fields.push_back(globals.size() + 4);
        // Only "Diagramm" has 'i' as its second letter, so it alone gets type byte 2 and is
        // expected to be read as a chart sheet. The name length is a single byte.
        globals += Record(0x0085, Bytes().U32(0).U8(0).U8(name[1] == 'i' ? 2 : 0).U8(static_cast<unsigned>(strlen(name))).U8(0).Text(name));
    }
    globals += EOFRecord();
    // stream starts as a copy of globals, so the offsets in fields hold in it.
    std::string stream = globals;
    // Writes the current stream size, where the next sheet's BOF will start, into entry i's 4-byte
    // field. Each patch must run before its sheet is appended.
    auto patch = [&](int i) {
        const uint32_t at = static_cast<uint32_t>(stream.size());
        memcpy(&stream[fields[i]], &at, 4);
    };
    patch(0);
    // The chart sheet holds a NUMBER of 99 that must not show up: its table is a single empty
    // cell.
    stream += BOF(0x0600, 0x0020) + Record(0x0203, Cell(0, 0, 0).F64(99)) + EOFRecord();
    patch(1);
    // The worksheet nests an embedded chart between its RK and its own NUMBER. Were the chart's
    // NUMBER at row 3, column 3 kept, the table would grow to 4 x 4 instead of 2 x 2.
    stream += BOF(0x0600, 0x0010) + rk + BOF(0x0600, 0x0020) + Record(0x0203, Cell(3, 3, 0).F64(99)) + EOFRecord() +
              Record(0x0203, Cell(1, 1, 0).F64(2)) + EOFRecord();
    patch(2);
    // An empty worksheet still yields a 1 x 1 table holding one empty text.
    stream += BOF(0x0600, 0x0010) + EOFRecord();

    WorkbookTables tables;
    ASSERT_TRUE(tables.Load(AsFile(stream)));
    ASSERT_EQ(tables.GetCount(), 3);
    EXPECT_EQ(tables.sheets[0].name, "Diagramm");
    ASSERT_EQ(tables.sheets[0].GetRowCount(), 1);
    EXPECT_EQ(tables.sheets[0].rows[0].cells, std::vector<std::string>{""});
    EXPECT_EQ(tables.sheets[1].name, "Daten");
    ASSERT_EQ(tables.sheets[1].GetRowCount(), 2);
    EXPECT_EQ(tables.sheets[1].rows[0].cells, (std::vector<std::string>{"7", ""}));
    // The NUMBER 2 is read as "2.00000", the same general-format text as in the cell cases.
    EXPECT_EQ(tables.sheets[1].rows[1].cells, (std::vector<std::string>{"", "2.00000"}));
    EXPECT_EQ(tables.sheets[2].rows[0].cells, std::vector<std::string>{""});
}

TEST(WorkbookRecords, ProgressIsReported)
{
    std::string body;
    // 300 RK rows holding the integers 0 to 299, so the sheet makes up most of the stream and its
    // reading yields many reports.
    for (unsigned r = 0; r < 300; ++r)
        body += Record(0x027E, Cell(r, 0, 0).U32((r << 2) | 2));
    CExcelBook book("");
    std::vector<std::pair<std::string, int>> reports;
    // Each report is recorded in order. The checks below need the first to be the loading text at
    // 0 and the last the completion at 100.
    book.SetProgress([&](const CStr& text, int percent) { reports.emplace_back(text.c_str(), percent); });
    ASSERT_EQ(book.Open(AsFile(OneSheet(body)).c_str()), 1);
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(reports.front(), std::make_pair(std::string("Loading file"), 0));
    EXPECT_EQ(reports.back(), std::make_pair(std::string("Completed"), 100));
    int globals = 0, sheet = 0, last = -1;
    std::string lastText;
    for (const auto& report : reports) {
        globals += report.first == "Reading workbook";
        sheet += report.first == "Reading sheet Data";
        // Within a run of the same text each percent must rise; a change of text restarts the
        // comparison.
        if (report.first == lastText) {
            EXPECT_GT(report.second, last) << report.first; // reported when the percent changes
        }
        lastText = report.first;
        last = report.second;
    }
    EXPECT_GE(globals, 1);
    EXPECT_GE(sheet, 10); // the sheet is most of the stream
}

TEST(WorkbookRecords, WorksheetsWithoutGlobals)
{
    // A sheet substream with no globals before it; the stream holds two copies of it.
    const std::string sheet = BOF(0x0600, 0x0010) + Record(0x027E, Cell(0, 0, 0).U32((5 << 2) | 2)) + EOFRecord();
    WorkbookTables tables;
    ASSERT_TRUE(tables.Load(AsFile(sheet + sheet)));
    ASSERT_EQ(tables.GetCount(), 2);
    for (const SheetTable& table : tables.sheets) {
        // With no sheet list, each sheet gets the same default name.
        EXPECT_EQ(table.name, "Sheet 1");
        // (5 << 2) | 2 is the RK integer 5.
        EXPECT_EQ(table.rows[0].cells, std::vector<std::string>{"5"});
    }
}

TEST(WorkbookRecords, WorkbookWithoutSheets)
{
    const std::string stream = BOF(0x0600, 0x0005) + EOFRecord();
    CExcelBook book("");
    // With no sheet, Open returns 0 instead of throwing and leaves the reason in GetLastError.
    EXPECT_EQ(book.Open(AsFile(stream).c_str()), 0);
    EXPECT_STREQ(book.GetLastError().c_str(), "No sheets found");
    WorkbookTables tables;
    EXPECT_FALSE(tables.Load(AsFile(stream)));
    EXPECT_EQ(tables.GetCount(), 0);
}

TEST(WorkbookRecords, SecondLoadAppendsAndAFailedOneKeepsTheTables)
{
    WorkbookTables tables;
    // RK 6 is the integer 1, read back as "1" below.
    ASSERT_TRUE(tables.Load(AsFile(OneSheet(Record(0x027E, Cell(0, 0, 0).U32(6))))));
    // The two empty sheets are appended after "Data" as sheets 1 and 2.
    ASSERT_TRUE(tables.Load(AsFile(Biff8Workbook(StandardXFs(), {"Eins", "Zwei"}, {"", ""}))));
    // The failed load leaves the three sheets in place.
    EXPECT_FALSE(tables.Load("/nonexistent/folder/book.xls"));
    ASSERT_EQ(tables.GetCount(), 3);
    EXPECT_EQ(tables.sheets[0].name, "Data");
    EXPECT_EQ(tables.sheets[0].rows[0].cells[0], "1");
    EXPECT_EQ(tables.sheets[2].name, "Zwei");
}

TEST(WorkbookRecords, LoadLeavesTheLastPayloadInTmpSst)
{
    const std::string folder = ProgramTempDir() + "/sst_dump";
    // Starts from an empty folder with a tmp subfolder, so any dump found afterwards can only come
    // from this load.
    ASSERT_EQ(system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "/tmp'").c_str()), 0);
    // An SST payload of two 8-bit strings, "ab" and a single newline; the cell points at index 1.
    const std::string payload = Bytes().U32(2).U32(2).U16(2).U8(0).Text("ab").U16(1).U8(0).Text("\n");
    CompoundFileBuilder builder;
    // These globals hold only the SST, without the standard XF records.
    builder.AddStream("Workbook", Biff8Workbook({Record(0x00FC, payload)}, {"S"}, {Record(0x00FD, Cell(0, 0, 0).U32(1))}));
    const std::string path = WriteTempFile("sst.xls", builder.Build());

    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The dump lands relative to the current directory, so the load runs inside folder. The old
    // directory is restored before any assertion on the result can return early.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    WorkbookTables tables;
    const bool loaded = tables.Load(path);
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(tables.sheets[0].rows[0].cells[0], "\n");
    std::ifstream dump(folder + "/tmp/sst", std::ios::binary);
    // The dump must equal the SST payload byte for byte, without its record header.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(dump), std::istreambuf_iterator<char>()), payload);
}

} // namespace

// Workbooks written by the library, read back by the library's own reader
// and by xlrd, which must find the cells they were given.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WriterTestSupport.h"
#include "excel/CByteBuffer.h"
#include "excel/CDateTime.h"
#include "excel/CExcelBAT.h"
#include "excel/CExcelBook.h"
#include "excel/CExcelHeader.h"
#include "excel/CExcelProperty.h"
#include "excel/CExcelRecordStream.h"
#include "excel/CompoundFileWriter.h"
#include "excel/CVariant.h"
#include "excel/WorkbookTables.h"

namespace {

// One written cell: zero-based sheet, row and column, and the value given to the writer.
struct CellCase {
    int sheet, row, column;
    CVariant value;
};

// Int and Double both count as numbers, so a number may come back as either type.
bool IsNumber(const CVariant& v)
{
    return v.GetType() == CVariant::Int || v.GetType() == CVariant::Double;
}

// The text a cell of this value must read as: dates are written as their text.
std::string TextOf(const CVariant& v)
{
    return v.ToString().c_str();
}

// Cells on four sheets, whose indices must match the order of the names passed to Fill.
std::vector<CellCase> MixedCells()
{
    // 536870911 is 2^29 - 1, the largest integer the signed 30-bit RK field holds. 536870912 and
    // 2147483647 need another record.
    std::vector<CellCase> cells = {
        // Whole numbers: RK-able, at the RK limit, past it, negative.
        {0, 0, 0, CVariant(0)},
        {0, 0, 1, CVariant(1)},
        {0, 0, 2, CVariant(12)},
        {0, 0, 3, CVariant(536870911)},
        {0, 0, 4, CVariant(536870912)},
        {0, 0, 5, CVariant(-5)},
        {0, 0, 6, CVariant(2147483647)},
        // Doubles: RK-able (also as hundredths) and not.
        {0, 1, 0, CVariant(1.5)},
        {0, 1, 1, CVariant(0.01)},
        {0, 1, 2, CVariant(123456.78)},
        {0, 1, 3, CVariant(1.2345)},
        {0, 1, 4, CVariant(-2.75)},
        {0, 1, 5, CVariant(1e300)},
        {0, 1, 6, CVariant(-1e-300)},
        // An RK number alone between texts, and a gap in the row.
        {0, 3, 0, CVariant("links")},
        {0, 3, 1, CVariant(7)},
        {0, 3, 2, CVariant("rechts")},
        {0, 3, 5, CVariant(8)},
        // Texts, shared across sheets and not, 8-bit characters included.
        {1, 0, 0, CVariant("Datum")},
        {1, 0, 1, CVariant("Ertr\xe4ge [kWh]")},
        {1, 1, 0, CVariant("Datum")},
        {1, 1, 1, CVariant("")},
        {1, 1, 2, CVariant("\xbb\xe0 \xdf\xff")},
        // Dates and date-times.
        {2, 0, 0, CVariant(CDateTime(2009, 3, 10, 0, 0, 0))},
        {2, 0, 1, CVariant(CDateTime(2000, 6, 17, 22, 48, 0))},
        {2, 0, 2, CVariant("Datum")},
    };
    // A long sheet: three row blocks, empty rows inside, a text per row.
    for (int r = 0; r < 75; ++r) {
        // Rows 40 to 45 are left out, so the long sheet has 69 rows of three cells with a gap
        // inside.
        if (r >= 40 && r < 46)
            continue;
        cells.push_back({3, r, 0, CVariant(r)});
        cells.push_back({3, r, 1, CVariant(("Zeile " + std::to_string(r)).c_str())});
        cells.push_back({3, r, 2, CVariant(r * 0.1)});
    }
    return cells;
}

void Fill(CExcelBook& book, const std::vector<const char*>& sheetNames, const std::vector<CellCase>& cells)
{
    // NewDefault runs before the sheets are added; sheet indices in cells follow the order of
    // sheetNames.
    book.NewDefault();
    for (const char* name : sheetNames)
        book.AddSheet(name);
    for (const CellCase& c : cells)
        book.GetSheet(c.sheet)->SetCell(c.row, c.column, c.value, c.row % 2 ? book.GetXF(15) : nullptr);
}

// Our reader and xlrd both find exactly `cells` (empty texts as empty cells).
void ExpectBothReadersFind(const std::string& path, const std::vector<const char*>& sheetNames,
                           const std::vector<CellCase>& cells)
{
    CExcelBook reread("");
    // Open returns 1 on success.
    ASSERT_EQ(reread.Open(path.c_str()), 1);
    ASSERT_EQ(reread.SheetCount(), static_cast<int>(sheetNames.size()));
    // xlrd's error must be empty before its sheets are looked at.
    const XlrdBook xlrd = ReadWithXlrd(path);
    ASSERT_EQ(xlrd.error, "");
    ASSERT_EQ(xlrd.sheets.size(), sheetNames.size());
    for (size_t s = 0; s < sheetNames.size(); ++s) {
        EXPECT_STREQ(reread.GetSheet(static_cast<int>(s))->GetName().c_str(), sheetNames[s]);
        EXPECT_EQ(xlrd.sheets[s].name, sheetNames[s]);
    }

    size_t nonEmpty = 0;
    for (const CellCase& c : cells) {
        SCOPED_TRACE("sheet " + std::to_string(c.sheet) + " row " + std::to_string(c.row) + " column "
                     + std::to_string(c.column) + ": " + TextOf(c.value));
        const CExcelCell* ours = reread.GetSheet(c.sheet)->GetCell(c.row, c.column);
        const auto found = xlrd.cells.find({c.sheet, c.row, c.column});
        // A value with empty text must leave no cell in either reader. Ours may hold nothing or an
        // Empty cell; xlrd must hold nothing at all.
        if (TextOf(c.value).empty()) {
            EXPECT_TRUE(ours == nullptr || ours->GetType() == CVariant::Empty);
            EXPECT_TRUE(found == xlrd.cells.end());
            continue;
        }
        ++nonEmpty;
        ASSERT_NE(ours, nullptr);
        ASSERT_TRUE(found != xlrd.cells.end());
        // Numbers must match exactly as doubles in both readers. xlrd's type 2 is a number, and
        // its value text is parsed with strtod.
        if (IsNumber(c.value)) {
            EXPECT_TRUE(IsNumber(*ours)) << ours->GetType();
            EXPECT_EQ(ours->ToReal(), c.value.ToReal());
            EXPECT_EQ(found->second.type, 2);
            EXPECT_EQ(strtod(found->second.value.c_str(), nullptr), c.value.ToReal());
        } else {
            EXPECT_EQ(ours->GetType(), CVariant::String);
            EXPECT_EQ(std::string(ours->ToString().c_str()), TextOf(c.value));
            EXPECT_EQ(found->second.type, 1);
            EXPECT_EQ(found->second.value, TextOf(c.value));
        }
    }
    // The count check catches cells xlrd found that were never written.
    EXPECT_EQ(xlrd.cells.size(), nonEmpty);
}

TEST(WorkbookRoundTrip, NumbersTextsAndDatesInSeveralSheets)
{
    const std::vector<const char*> names = {"Zahlen", "Texte", "Daten \xe4", "Lang"};
    const std::vector<CellCase> cells = MixedCells();
    CExcelBook book("");
    Fill(book, names, cells);
    const ScratchFile scratch("mixed.xls");
    const std::string& path = scratch.Path();
    SaveBook(book, path);
    ExpectBothReadersFind(path, names, cells);
}

TEST(WorkbookRoundTrip, SharedStringsSpanningContinueRecords)
{
    // Enough distinct texts for several CONTINUE records and EXTSST buckets,
    // and texts long enough to be cut across a record boundary.
    std::vector<CellCase> cells;
    // Text i is "Text i" followed by i % 97 copies of one letter, so all 1500 texts differ and
    // carry up to 96 extra characters.
    for (int i = 0; i < 1500; ++i) {
        const std::string text = "Text " + std::to_string(i) + std::string(i % 97, 'a' + i % 26);
        cells.push_back({0, i, 0, CVariant(text.c_str())});
        cells.push_back({0, i, 1, CVariant(i)});
    }
    // 10000 characters exceed the 8224-byte record payload, so this text must be split across
    // CONTINUE records.
    const std::string longText(10000, 'L');
    cells.push_back({0, 1500, 0, CVariant(longText.c_str())});
    const std::vector<const char*> names = {"Viele"};
    CExcelBook book("");
    Fill(book, names, cells);
    const ScratchFile scratch("strings.xls");
    const std::string& path = scratch.Path();
    SaveBook(book, path);
    ExpectBothReadersFind(path, names, cells);
}

TEST(WorkbookRoundTrip, TextLongerThanARecordWhereverItStarts)
{
    // The first text leaves 9, 2, 1 and 0 bytes in the SST record: the long
    // text after it is cut only inside its characters, never in its header.
    for (int first : {8200, 8211, 8212, 8213}) {
        SCOPED_TRACE(first);
        const std::vector<CellCase> cells = {
            {0, 0, 0, CVariant(std::string(first, 'a').c_str())},
            {0, 1, 0, CVariant(std::string(10000, 'b').c_str())},
            {0, 2, 0, CVariant("danach")},
        };
        const std::vector<const char*> names = {"Lang"};
        // A fresh book for each length, so each file holds only these three texts.
        CExcelBook book("");
        Fill(book, names, cells);
        const ScratchFile scratch("long.xls");
        SaveBook(book, scratch.Path());
        ExpectBothReadersFind(scratch.Path(), names, cells);
    }
}

TEST(WorkbookRoundTrip, WorkbookTablesSeeTheWrittenTexts)
{
    const std::vector<const char*> names = {"Tag"};
    const std::vector<CellCase> cells = {
        {0, 0, 0, CVariant("Kopf")},
        {0, 2, 0, CVariant(CDateTime(2009, 3, 10, 0, 0, 0))},
        {0, 2, 1, CVariant(12)},
        {0, 3, 1, CVariant(1.25)},
    };
    CExcelBook book("");
    Fill(book, names, cells);
    const ScratchFile scratch("tables.xls");
    const std::string& path = scratch.Path();
    SaveBook(book, path);

    // WorkbookTables turns every cell into text: the date into its date text, numbers into decimal
    // text.
    WorkbookTables tables;
    ASSERT_TRUE(tables.Load(path));
    ASSERT_EQ(tables.GetCount(), 1);
    const SheetTable& sheet = tables.sheets[0];
    // The last cell is in row 3, so there are four rows; row 1 was never written and comes back as
    // two empty texts.
    ASSERT_EQ(sheet.GetRowCount(), 4);
    const std::vector<std::vector<std::string>> expected = {
        {"Kopf", ""}, {"", ""}, {"03/10/2009", "12"}, {"", "1.25"}};
    for (int r = 0; r < 4; ++r) {
        ASSERT_EQ(sheet.rows[r].GetCount(), 2) << r;
        // Numbers as decimal text, whatever number of decimals the reader gives.
        if (expected[r][1].empty())
            EXPECT_EQ(sheet.rows[r].cells[1], "") << r;
        else
            EXPECT_EQ(strtod(sheet.rows[r].cells[1].c_str(), nullptr), strtod(expected[r][1].c_str(), nullptr)) << r;
        // A date is written as its text; the day-yield import reads its start.
        EXPECT_EQ(sheet.rows[r].cells[0].substr(0, expected[r][0].size()), expected[r][0]) << r;
    }
}

TEST(WorkbookRoundTrip, ForeignWorkbookWrittenAgainReadsTheSameInXlrd)
{
    // xlwt writes a workbook; our reader reads it and our writer writes it
    // again, with the fonts, formats, XFs and styles it came with.
    const ScratchFile originalFile("xlwt.xls");
    const std::string& original = originalFile.Path();
    const std::string script = std::string("/usr/bin/python3 -c \"")
        + "import xlwt, sys\n"
          "b = xlwt.Workbook()\n"
          "s = b.add_sheet('Erste')\n"
          "s.write(0, 0, 'Kopf')\n"
          "s.write(1, 0, 42)\n"
          "s.write(1, 1, 2.5)\n"
          "s.write(1, 2, -7.125, xlwt.easyxf(num_format_str='0.000'))\n"
          "s.write(2, 3, 'Kopf')\n"
          "t = b.add_sheet('Zweite')\n"
          "t.write(5, 1, 'unten')\n"
          "t.write(5, 2, 1e10)\n"
          "b.save(sys.argv[1])\n\" '"
        + original + "'";
    // The script writes the file named by its one argument; any non-zero exit stops the test.
    ASSERT_EQ(system(script.c_str()), 0);

    CExcelBook book("");
    // Our reader opens the xlwt file, and SaveBook writes again what it read.
    ASSERT_EQ(book.Open(original.c_str()), 1);
    const ScratchFile rewrittenFile("rewritten.xls");
    const std::string& rewritten = rewrittenFile.Path();
    SaveBook(book, rewritten);

    // xlrd's view of both files must agree in sheet names, cell positions, types and values.
    const XlrdBook before = ReadWithXlrd(original);
    const XlrdBook after = ReadWithXlrd(rewritten);
    ASSERT_EQ(before.error, "");
    ASSERT_EQ(after.error, "");
    ASSERT_EQ(after.sheets.size(), before.sheets.size());
    for (size_t s = 0; s < before.sheets.size(); ++s)
        EXPECT_EQ(after.sheets[s].name, before.sheets[s].name);
    ASSERT_EQ(after.cells.size(), before.cells.size());
    for (const auto& [where, cell] : before.cells) {
        const auto found = after.cells.find(where);
        // where is a (sheet, row, column) tuple; the message shows its row and column.
        ASSERT_TRUE(found != after.cells.end()) << std::get<1>(where) << "," << std::get<2>(where);
        EXPECT_EQ(found->second.type, cell.type);
        EXPECT_EQ(found->second.value, cell.value);
    }
}

// The "Workbook" stream as xlrd's container reader finds it: size and bytes.
std::string XlrdWorkbookStream(const std::string& path)
{
    const std::string command = std::string("/usr/bin/python3 -c \"")
        + "import sys, xlrd.compdoc as c\n"
          "d = c.CompDoc(open(sys.argv[1], 'rb').read(), logfile=sys.stderr)\n"
          "sys.stdout.buffer.write(d.get_named_stream('Workbook'))\n\" '"
        + path + "'";
    // The command writes the stream's raw bytes to stdout, which are read back through the pipe in
    // chunks.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    std::string bytes;
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        bytes.append(chunk, n);
    // A non-zero exit status yields an empty string, which then fails the size check.
    return pclose(pipe) == 0 ? bytes : "";
}

std::string OurWorkbookStream(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return "";
    CExcelHeader header;
    // The header, allocation table and directory are read in this order, each one using those read
    // before it. The stream's bytes come from the directory entry named "Workbook".
    header.Read(file);
    CExcelBAT bat;
    bat.Read(header, file);
    PropertyArray entries;
    ReadDirectory(entries, header, bat, file);
    fclose(file);
    const CExcelProperty* entry = FindProperty(entries, "Workbook");
    // An empty string when there is no such entry.
    return entry ? std::string(reinterpret_cast<const char*>(entry->GetStream().Data()), entry->GetStream().Length())
                 : "";
}

TEST(WorkbookRoundTrip, ContainerHoldsTheStreamWhateverItsSize)
{
    // Small streams are padded past the mini-stream cut-off; the larger ones
    // need more FAT sectors than the header lists (an extended table), the
    // largest so many that the extended table's own entries need another
    // FAT sector.
    for (size_t size : {size_t(100), size_t(4096), size_t(4097), size_t(512 * 300 + 3), size_t(8000000), size_t(24967680)}) {
        SCOPED_TRACE(size);
        std::string data(size, '\0');
        // A position-dependent pattern instead of zeros, so misplaced data changes the bytes read
        // back.
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
        const ScratchFile scratch("container.xls");
        const std::string& path = scratch.Path();
        SaveCompoundFile(path.c_str(), CByteBuffer(data.data(), data.size()));
        const std::string file = ReadFileBytes(path);
        // The container is written in whole 512-byte sectors.
        EXPECT_EQ(file.size() % 512, 0u);
        for (const std::string& stream : {XlrdWorkbookStream(path), OurWorkbookStream(path)}) {
            // Both readers see at least 4096 bytes. A 100-byte stream comes back as 4096 bytes,
            // the data followed by zeros.
            ASSERT_EQ(stream.size(), size < 4096 ? 4096 : size);
            EXPECT_TRUE(stream.compare(0, size, data) == 0);
            EXPECT_EQ(stream.find_first_not_of('\0', size), std::string::npos);
        }
    }
}

TEST(WorkbookRoundTrip, ToolWrapsAStreamFile)
{
    CExcelBook book("");
    Fill(book, {"Eins"}, {{0, 0, 0, CVariant("gewickelt")}, {0, 1, 1, CVariant(3.5)}});
    // The book's records go into a CExcelRecordStream and are written raw to stream.bin. The
    // heliovane-xls wrap command then puts those bytes into an .xls container that both readers
    // must understand.
    CExcelRecordStream stream(4096);
    book.WriteGlobals(stream);
    const ScratchFile streamFile("stream.bin");
    const ScratchFile xls("wrapped.xls");
    {
        FILE* out = fopen(streamFile.Path().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(fwrite(stream.Bytes().Data(), 1, stream.Length(), out), stream.Length());
        fclose(out);
    }
    const std::string command = std::string(HELIOVANE_BIN_DIR) + "/heliovane-xls wrap '" + streamFile.Path()
        + "' '" + xls.Path() + "'";
    // The tool must exit with status 0.
    ASSERT_EQ(system(command.c_str()), 0);
    ExpectBothReadersFind(xls.Path(), {"Eins"}, {{0, 0, 0, CVariant("gewickelt")}, {0, 1, 1, CVariant(3.5)}});
}

TEST(WorkbookRoundTrip, ManualEntryTemplateIsAnEmptyDayYieldWorkbook)
{
    const std::string path = std::string(HELIOVANE_SOURCE_DIR) + "/resources/SDT_ma.xls";
    WorkbookTables tables;
    ASSERT_TRUE(tables.Load(path));
    ASSERT_EQ(tables.GetCount(), 1);
    const SheetTable& sheet = tables.sheets[0];
    // Two heading rows and no day: the import reads from row 2 on.
    ASSERT_EQ(sheet.GetRowCount(), 2);
    ASSERT_EQ(sheet.rows[1].GetCount(), 2);
    EXPECT_FALSE(sheet.rows[0].cells[0].empty());
    EXPECT_EQ(sheet.rows[1].cells[0], "Datum");
    EXPECT_EQ(sheet.rows[1].cells[1], "kWh");

    const XlrdBook xlrd = ReadWithXlrd(path);
    ASSERT_EQ(xlrd.error, "");
    ASSERT_EQ(xlrd.sheets.size(), 1u);
    // xlrd must count the same two rows.
    EXPECT_EQ(xlrd.sheets[0].rows, 2);
}

TEST(WorkbookRoundTrip, CommittedTemplateIsTheToolsOutput)
{
    const ScratchFile madeFile("SDT_ma.xls");
    const std::string& made = madeFile.Path();
    // Rebuilds the template with the tool and requires it to match the committed resource byte for
    // byte.
    const std::string command = std::string(HELIOVANE_BIN_DIR) + "/heliovane-xls template '" + made + "'";
    ASSERT_EQ(system(command.c_str()), 0);
    const std::string committed = ReadFileBytes(std::string(HELIOVANE_SOURCE_DIR) + "/resources/SDT_ma.xls");
    EXPECT_FALSE(committed.empty());
    EXPECT_TRUE(ReadFileBytes(made) == committed)
        << "resources/SDT_ma.xls is out of date: run heliovane-xls template resources/SDT_ma.xls";
}

} // namespace

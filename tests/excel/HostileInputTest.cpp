// Files that are not workbooks, or damaged ones: the importer's door answers
// false and leaves the tables empty, whatever the bytes.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkbookBuilder.h"
#include "excel/WorkbookTables.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A valid workbook of a few hundred rows (its stream spans many sectors).
std::string GoodWorkbook()
{
    std::string body;
    for (unsigned r = 0; r < 400; ++r)
        body += Record(0x0203, Cell(r, 0, 0).F64(r * 1.5)) + Record(0x027E, Cell(r, 1, 1).U32(((36000 + r) << 2) | 2));
    return Biff8Workbook(StandardXFs(), {"Data"}, {body});
}

std::string WithLoopedChain()
{
    CompoundFileBuilder builder;
    builder.AddStream("Workbook", GoodWorkbook());
    builder.Build();
    const std::vector<int32_t> chain = builder.StreamSectors("Workbook");
    // The middle sector now points back to the second one, so following the chain would cycle
    // forever.
    builder.fat[chain[chain.size() / 2]] = chain[1];
    return builder.Rebuild();
}

std::string WithLoopedDirectory()
{
    CompoundFileBuilder builder;
    builder.SetLeadingEmptyEntries(8);
    builder.AddStream("Workbook", GoodWorkbook());
    std::string bytes = builder.Build();
    int32_t directory;
    // Offset 48 of the header holds the directory's first sector; its FAT entry then names the
    // sector itself.
    memcpy(&directory, &bytes[48], 4);
    builder.fat[directory] = directory;
    return builder.Rebuild();
}

// The workbook as a copy caught early leaves it: header, allocation table,
// directory and globals with the sheet list written, the sheet's bytes still
// zero.
std::string WithZeroedSheet()
{
    std::string stream = GoodWorkbook();
    // The first BOF of the BIFF8 worksheet type marks where the sheet starts.
    const size_t sheet = stream.find(BOF(0x0600, 0x0010));
    // Zeroing in place keeps the stream's length, so sizes and offsets stay valid and only the
    // sheet content is lost.
    stream.replace(sheet, std::string::npos, stream.size() - sheet, '\0');
    CompoundFileBuilder builder;
    builder.AddStream("Workbook", stream);
    return builder.Build();
}

TEST(HostileInput, LoadFailsCleanly)
{
    CompoundFileBuilder good;
    good.AddStream("Workbook", GoodWorkbook());
    const std::string workbook = good.Build();
    ASSERT_GT(workbook.size(), 6000u);
    {
        WorkbookTables tables;
        // The undamaged file must load, with 400 rows in the sheet, so the failures below come
        // from the damage and not from the builders.
        ASSERT_TRUE(tables.Load(WriteTempFile("good.xls", workbook)));
        ASSERT_EQ(tables.sheets[0].GetRowCount(), 400);
    }
    std::string garbage(70000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::string garbageWithHeader = workbook.substr(0, 512) + garbage;

    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"zero-length file", ""},
        {"text file", "Datum;E-Total\n01.03.2009;3,5\n02.03.2009;4,25\n"},
        {"text file longer than a header", std::string(3000, 'x') + "\n"},
        {"workbook cut at 3000 bytes", workbook.substr(0, 3000)},
        {"workbook cut in its last sector", workbook.substr(0, workbook.size() - 700)},
        {"committed workbook cut at 3000 bytes", ReadFile(std::string(HELIOVANE_FIXTURES) + "/workbooks/libreoffice.xls").substr(0, 3000)},
        {"cyclic allocation chain", WithLoopedChain()},
        {"directory chain naming itself", WithLoopedDirectory()},
        {"sheet bytes still zero", WithZeroedSheet()},
        {"random bytes", garbage},
        {"random bytes after a real header", garbageWithHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkbookTables tables;
        // Every case must fail and leave no tables behind.
        EXPECT_FALSE(tables.Load(WriteTempFile("hostile.xls", c.bytes)));
        EXPECT_EQ(tables.GetCount(), 0);
    }
    WorkbookTables tables;
    EXPECT_FALSE(tables.Load(WriteTempFile("zeroed.xls", WithZeroedSheet())));
    char offset[16];
    snprintf(offset, sizeof offset, "%06zx", GoodWorkbook().find(BOF(0x0600, 0x0010)));
    // The error names the sheet and gives the BOF's position in the stream as six hex digits.
    EXPECT_EQ(tables.GetLastError(), std::string("The sheet 'Data' does not begin with a BOF record, @ offset ") + offset);
    // A missing path and a directory must also fail rather than throw.
    EXPECT_FALSE(tables.Load("/nonexistent/folder/SDT_01.xls"));
    EXPECT_FALSE(tables.Load(testing::TempDir()));
}

} // namespace

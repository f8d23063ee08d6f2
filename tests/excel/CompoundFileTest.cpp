// The container layer: header, allocation table (with its extended chain),
// directory and stream reading, with the bounds that keep a broken file from
// looping or reading past its end.
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "WorkbookBuilder.h"
#include "excel/CException.h"
#include "excel/CExcelBAT.h"
#include "excel/CExcelHeader.h"
#include "excel/CExcelProperty.h"

namespace {

// Deleter for the unique_ptr below, so the file is closed on every way out of ReadWorkbookStream,
// the exception path included; unique_ptr calls it only for a non-null handle.
struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

// The bytes of the stream ReadDirectory picked, or the exception text.
std::string ReadWorkbookStream(const std::string& path)
{
    // Opened in binary mode. A failed open becomes the text "no file" rather than an exception, so
    // every outcome of this helper is a string the tests can compare.
    std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "rb"));
    if (!file)
        return "no file";
    // The order matters. The allocation table is read with the header's counts, and the directory
    // needs both, so any step that throws stops the ones after it.
    try {
        CExcelHeader header;
        header.Read(file.get());
        CExcelBAT bat;
        bat.Read(header, file.get());
        PropertyArray entries;
        ReadDirectory(entries, header, bat, file.get());
        const CExcelProperty* found = FindProperty(entries, "Workbook");
        // "Book" is tried only when no entry is named exactly "Workbook", so a file holding both
        // always yields the Workbook stream.
        if (!found)
            found = FindProperty(entries, "Book");
        const CByteBuffer& stream = found->GetStream();
        // The length is passed explicitly, so zero bytes inside the stream are kept, and an empty
        // stream gives an empty string.
        return std::string(reinterpret_cast<const char*>(stream.Data()), stream.Length());
    } catch (const CException& e) {
        // The "exception: " prefix lets SameBytes and the exact-match tests tell an error apart
        // from stream data.
        return std::string("exception: ") + e.GetMessage().c_str();
    }
}

// Compares without printing kilobytes of bytes.
testing::AssertionResult SameBytes(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return testing::AssertionSuccess();
    // rfind(..., 0) == 0 is a starts-with test. Error texts and short results are printed in full;
    // long data is reported only by its size.
    if (got.rfind("exception", 0) == 0 || got.size() < 100)
        return testing::AssertionFailure() << "got \"" << got << "\"";
    return testing::AssertionFailure() << "got " << got.size() << " bytes, expected " << expected.size();
}

// Deterministic test bytes; the seed keeps different streams apart. The i / 251 term breaks the
// 256-byte period of i * 7: with seed 2, byte 0 is 26 but byte 256 is (1792 + 26 + 1) & 0xFF = 27,
// so a sector read from the wrong place shows up.
std::string Pattern(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + seed * 13 + i / 251) & 0xFF);
    return s;
}

// Each case builds a fresh file with a 700-byte "Other" stream added before "Workbook", so the
// stream read is never the only one in the directory.
TEST(CompoundFile, ReadsStreamsWhereverTheyLie)
{
    struct Case {
        size_t size;
        int emptyBefore; // directory entries before the streams
        bool scattered;  // chains that run backwards through the file
    };
    const Case cases[] = {
        {1000, 0, false},  // mini stream, trimmed to its size
        {4095, 0, false},  // largest mini stream
        {4096, 0, false},  // smallest regular stream
        {5000, 0, true},   // regular, sectors out of order
        {3000, 6, false},  // eighth directory entry, second directory sector
        {9000, 9, true},
        {0, 2, false},     // empty stream
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " empty entries " << c.emptyBefore);
        CompoundFileBuilder builder;
        builder.SetLeadingEmptyEntries(c.emptyBefore);
        builder.SetScattered(c.scattered);
        builder.AddStream("Other", Pattern(700, 1));
        builder.AddStream("Workbook", Pattern(c.size, 2));
        const std::string path = WriteTempFile("stream.xls", builder.Build());
        // The expected bytes are regenerated from the same size and seed rather than stored.
        EXPECT_TRUE(SameBytes(ReadWorkbookStream(path), Pattern(c.size, 2)));
    }
}

// The 1023 in the comment below is 4096 / 4 slots less the one that links to the next extended
// sector. 110 FAT sectors exceed the header's 109 slots, so the second case also uses the extended
// table.
TEST(CompoundFile, ReadsVersion4Files)
{
    // 4096-byte sectors; the extended table then holds 1023 entries a sector.
    for (uint32_t fatSectors : {1u, 110u}) {
        SCOPED_TRACE(fatSectors);
        CompoundFileBuilder builder;
        builder.SetSectorSize(4096);
        builder.SetMinimumFatSectors(fatSectors);
        builder.SetScattered(true);
        builder.AddStream("Small", Pattern(900, 11));
        builder.AddStream("Workbook", Pattern(20000, 12));
        EXPECT_TRUE(SameBytes(ReadWorkbookStream(WriteTempFile("v4.xls", builder.Build())), Pattern(20000, 12)));
    }
    // 3000 bytes is below the 4096-byte cutoff, so this stream lives in the mini stream of a
    // 4096-byte-sector file.
    CompoundFileBuilder mini;
    mini.SetSectorSize(4096);
    mini.AddStream("Workbook", Pattern(3000, 13));
    EXPECT_TRUE(SameBytes(ReadWorkbookStream(WriteTempFile("v4mini.xls", mini.Build())), Pattern(3000, 13)));
}

TEST(CompoundFile, PicksWorkbookBeforeBookAndMatchesNamesExactly)
{
    struct Case {
        std::vector<std::string> names;
        std::string expected; // name of the stream read, or the error
    };
    const Case cases[] = {
        {{"Book", "Workbook"}, "Workbook"},
        {{"Workbook", "Book"}, "Workbook"},
        {{"Book", "SummaryInformation"}, "Book"},
        {{"WORKBOOK", "BOOK"}, "exception: Error in file ../src/excel/CExcelProperty[191]: Can't find 'Workbook' or 'Book' property."},
    };
    for (const Case& c : cases) {
        CompoundFileBuilder builder;
        // Each stream's content is its own name plus " data", so the bytes returned show which
        // entry was picked.
        for (const std::string& name : c.names)
            builder.AddStream(name, name + " data");
        const std::string got = ReadWorkbookStream(WriteTempFile("names.xls", builder.Build()));
        // Error cases must match the full exception text; the others must match the picked name
        // with " data" appended.
        EXPECT_EQ(got, c.expected.rfind("exception", 0) == 0 ? c.expected : c.expected + " data");
    }
}

// With 512-byte sectors, the header lists 109 FAT sectors and each extended sector lists 127. So
// 110 need one extended sector, and 240 (more than 109 + 127 = 236) need two.
TEST(CompoundFile, FollowsTheExtendedAllocationChain)
{
    // 110 FAT sectors need one extended (DIFAT) sector, 240 need two; the
    // builder puts them at the end of the file in falling order.
    for (uint32_t fatSectors : {110u, 240u}) {
        SCOPED_TRACE(fatSectors);
        CompoundFileBuilder builder;
        builder.SetMinimumFatSectors(fatSectors);
        builder.AddStream("Workbook", Pattern(6000, 3));
        const std::string bytes = builder.Build();
        EXPECT_TRUE(SameBytes(ReadWorkbookStream(WriteTempFile("difat.xls", bytes)), Pattern(6000, 3)));
    }
}

// Each case needs Build first, so that StreamSectors and fat describe the laid-out file. The table
// is then damaged and Rebuild writes the damaged version. A 5000-byte stream spans 10 sectors, so
// the chain is long enough to spoil at s[2].
TEST(CompoundFile, BrokenChainsFailInsteadOfLooping)
{
    const std::string cantRead = "exception: Can't read property from Excel file";
    struct Case {
        const char* what;
        void (*spoil)(CompoundFileBuilder&);
        std::string expected;
    };
    const Case cases[] = {
        {"chain loops back to its start",
         [](CompoundFileBuilder& b) { auto s = b.StreamSectors("Workbook"); b.fat[s[2]] = s[0]; },
         cantRead},
        {"chain names itself",
         [](CompoundFileBuilder& b) { auto s = b.StreamSectors("Workbook"); b.fat[s[0]] = s[0]; },
         cantRead},
        {"chain ends early",
         [](CompoundFileBuilder& b) { auto s = b.StreamSectors("Workbook"); b.fat[s[1]] = -2; },
         cantRead},
        {"chain leaves the table",
         [](CompoundFileBuilder& b) { auto s = b.StreamSectors("Workbook"); b.fat[s[1]] = 0x7FFFFFF0; },
         cantRead},
        {"chain names a sector past the end of the file",
         [](CompoundFileBuilder& b) { auto s = b.StreamSectors("Workbook"); b.fat[s[1]] = 120; },
         cantRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompoundFileBuilder builder;
        builder.AddStream("Workbook", Pattern(5000, 4));
        // The returned bytes are discarded; only the builder's state from this call is used.
        builder.Build();
        c.spoil(builder);
        EXPECT_EQ(ReadWorkbookStream(WriteTempFile("broken.xls", builder.Rebuild())), c.expected);
    }
}

TEST(CompoundFile, SizesAndCountsBeyondTheFileFail)
{
    CompoundFileBuilder huge;
    huge.AddStream("Workbook", Pattern(5000, 5));
    // The declared size is near 4 GiB while the file holds 5000 bytes, so the read must fail
    // instead of trusting the size.
    huge.OverrideSize("Workbook", 0xFFFFFF00u);
    EXPECT_EQ(ReadWorkbookStream(WriteTempFile("huge.xls", huge.Build())),
              "exception: Can't read property from Excel file");

    CompoundFileBuilder manyFat;
    manyFat.AddStream("Workbook", Pattern(5000, 6));
    std::string bytes = manyFat.Build();
    const uint32_t count = 0x40000000u;
    // Offset 44 of the header holds the FAT sector count. memcpy writes it in host byte order,
    // which matches the file only on a little-endian machine. 0x40000000 sectors of 512 bytes
    // cannot fit in this file.
    memcpy(&bytes[44], &count, 4);
    EXPECT_EQ(ReadWorkbookStream(WriteTempFile("manyfat.xls", bytes)),
              "exception: Can't read BAT from Excel file");

    // A DIFAT chain that names itself while FAT sectors are still missing.
    CompoundFileBuilder loop;
    loop.SetMinimumFatSectors(240);
    loop.AddStream("Workbook", Pattern(5000, 7));
    bytes = loop.Build();
    int32_t firstDifat;
    // Offset 68 of the header holds the first extended-table sector.
    memcpy(&firstDifat, &bytes[68], 4);
    // Sector n starts at byte 512 * (n + 1) because the header takes the first 512 bytes. The last
    // four bytes of an extended sector name the next one, so this makes the chain point at itself.
    memcpy(&bytes[512 * (firstDifat + 1) + 508], &firstDifat, 4);
    EXPECT_EQ(ReadWorkbookStream(WriteTempFile("difatloop.xls", bytes)),
              "exception: Can't read BAT from Excel file");
}

TEST(CompoundFile, ShortFilesFail)
{
    CompoundFileBuilder builder;
    builder.AddStream("Workbook", Pattern(9000, 8));
    const std::string bytes = builder.Build();
    struct Case {
        size_t keep;
        std::string expected;
    };
    // Fewer than 512 bytes cannot hold the header. Any longer cut leaves the header but loses
    // sectors that the allocation table needs.
    const Case cases[] = {
        {0, "exception: Can't read Excel file header"},
        {511, "exception: Can't read Excel file header"},
        {512, "exception: Can't read BAT from Excel file"},
        {3000, "exception: Can't read BAT from Excel file"},
        {bytes.size() - 512, "exception: Can't read BAT from Excel file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        EXPECT_EQ(ReadWorkbookStream(WriteTempFile("short.xls", bytes.substr(0, c.keep))), c.expected);
    }
}

TEST(CompoundFile, ALastSectorCutShortIsFilledWithZeros)
{
    // Some writers do not pad the file's last sector.
    CompoundFileBuilder builder;
    builder.AddStream("Workbook", Pattern(5000, 9));
    std::string bytes = builder.Build();
    // The FAT is the last sector here; cut its unused tail.
    bytes.resize(bytes.size() - 200);
    EXPECT_TRUE(SameBytes(ReadWorkbookStream(WriteTempFile("unpadded.xls", bytes)), Pattern(5000, 9)));
}

TEST(CompoundFile, WrongSignatureIsReadLikeAnyOther)
{
    CompoundFileBuilder builder;
    builder.AddStream("Workbook", Pattern(5000, 10));
    std::string bytes = builder.Build();
    // The reader does not reject a bad first byte; CExcelHeader::Set in the writer tests is where
    // the signature is checked.
    bytes[0] = 'X';
    EXPECT_TRUE(SameBytes(ReadWorkbookStream(WriteTempFile("signature.xls", bytes)), Pattern(5000, 10)));
}

} // namespace

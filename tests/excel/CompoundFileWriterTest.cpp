// The writer side of the container: the allocation table that Build lays
// out, and a file assembled from the writer's pieces read back by the reader.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkbookBuilder.h"
#include "excel/ByteCodec.h"
#include "excel/CException.h"
#include "excel/CExcelBAT.h"
#include "excel/CExcelHeader.h"
#include "excel/CExcelProperty.h"

namespace {

// Same deleter as in the reader tests: it closes the file when the unique_ptr leaves scope.
struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

// FAT entries are 32-bit, so entry i lies at byte 4 * i of the built table.
int32_t FatEntry(const CExcelBAT& bat, int i)
{
    return GetI32(bat.fat.Data(), 4 * i);
}

// With 512-byte sectors, A (1000 bytes) takes sectors 0 and 1 and C (600 bytes) takes 2 and 3.
// Empty B gets -2 and no sectors. Then come FAT sectors 4 and 5 (-3), the directory at 6 (end of
// chain, -2) and a free slot at 7 (-1).
TEST(CompoundFileWriter, BuildLaysStreamsOutOneAfterAnother)
{
    PropertyArray entries;
    entries.Add(new CExcelProperty("A", 2, 1, -1, -1, -1, 0, 1000));
    entries.Add(new CExcelProperty("B", 2, 1, -1, -1, -1, 0, 0));
    entries.Add(new CExcelProperty("C", 2, 1, -1, -1, -1, 0, 600));
    CExcelBAT bat;
    bat.Build(entries, 4);
    // 8 sectors in use need one FAT sector, whose bytes round up to two.
    EXPECT_EQ(bat.fatSectorCount, 2u);
    EXPECT_EQ(bat.firstFatSector, 4);
    EXPECT_EQ(bat.xbatStart, -2);
    EXPECT_EQ(entries.Get(0)->GetStartSector(), 0);
    EXPECT_EQ(entries.Get(1)->GetStartSector(), -2);
    EXPECT_EQ(entries.Get(2)->GetStartSector(), 2);
    const int32_t expected[] = {1, -2, 3, -2, -3, -3, -2, -1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(FatEntry(bat, i), expected[i]) << "entry " << i;
    EXPECT_EQ(GetI32(bat.sectorList.Data(), 0), 4);
    EXPECT_EQ(GetI32(bat.sectorList.Data(), 4), 5);
    EXPECT_EQ(GetI32(bat.sectorList.Data(), 8), -1);
    // The header's list of FAT sectors has 109 slots of 4 bytes: 436 bytes, with unused slots
    // holding -1.
    EXPECT_EQ(bat.sectorList.Length(), 436u);
}

TEST(CompoundFileWriter, AllocateSizesTheTables)
{
    struct Case {
        uint32_t sectors, fatSectors, xbatSectors;
    };
    // A FAT sector holds 128 entries. The cases show a second FAT sector at 128 sectors, 110 FAT
    // sectors needing one extended sector, and 237 (more than 109 + 127) needing two.
    const Case cases[] = {{0, 1, 0}, {127, 1, 0}, {128, 2, 0}, {109 * 128 - 1, 109, 0}, {109 * 128, 110, 1}, {236 * 128, 237, 2}};
    for (const Case& c : cases) {
        CExcelBAT bat;
        bat.Allocate(c.sectors);
        EXPECT_EQ(bat.fatSectorCount, c.fatSectors) << c.sectors;
        EXPECT_EQ(bat.xbatCount, c.xbatSectors) << c.sectors;
        EXPECT_EQ(bat.fat.Length(), c.fatSectors * 512u);
    }
}

TEST(CompoundFileWriter, TablesHoldAnEntryForEverySector)
{
    // Streams around the sizes where the FAT outgrows the header's 109
    // slots, and where the extended table's entries tip it into one more
    // FAT sector (48765 sectors, a 24,967,680-byte stream).
    std::vector<uint32_t> sizes;
    for (uint32_t n = 13800; n < 14100; ++n)
        sizes.push_back(n);
    for (uint32_t n = 48600; n < 48900; ++n)
        sizes.push_back(n);
    for (uint32_t n = 64 * 1024 - 200; n < 64 * 1024 + 100; ++n)
        sizes.push_back(n);
    for (uint32_t sectors : sizes) {
        SCOPED_TRACE(sectors);
        PropertyArray entries;
        entries.Add(new CExcelProperty("Root Entry", 5, 1, -1, -1, 1, -2, 0));
        entries.Add(new CExcelProperty("Workbook", 2, 1, -1, -1, -1, 0, sectors * 512));
        CExcelBAT bat;
        bat.Build(entries, static_cast<int32_t>(sectors));
        const uint32_t entriesInFat = bat.fat.Length() / 4;
        ASSERT_EQ(bat.fat.Length(), bat.fatSectorCount * 512);
        // The table must cover the data sectors, every extended and FAT sector, and the one
        // directory sector after them.
        ASSERT_GE(entriesInFat, sectors + bat.xbatCount + bat.fatSectorCount + 1);
        // The header's 109 slots plus 127 per extended sector must list every FAT sector.
        ASSERT_GE(109 + 127 * bat.xbatCount, bat.fatSectorCount);
        EXPECT_EQ(FatEntry(bat, static_cast<int>(sectors) - 1), -2);
        // Extended sectors follow the data directly and are marked -4 in the FAT.
        for (uint32_t k = 0; k < bat.xbatCount; ++k)
            ASSERT_EQ(FatEntry(bat, static_cast<int>(sectors + k)), -4);
        for (uint32_t i = 0; i < bat.fatSectorCount; ++i) {
            const int32_t sector = bat.firstFatSector + static_cast<int32_t>(i);
            ASSERT_EQ(FatEntry(bat, sector), -3);
            // FAT sector i past the first 109 is listed in extended sector (i - 109) / 127 at slot
            // (i - 109) % 127. For example, i = 236 is at byte 512 of the extended table.
            const int32_t listed = i < 109 ? GetI32(bat.sectorList.Data(), 4 * i)
                                           : GetI32(bat.xbat.Data(), 512 * ((i - 109) / 127) + 4 * ((i - 109) % 127));
            ASSERT_EQ(listed, sector) << "FAT sector " << i;
        }
        EXPECT_EQ(FatEntry(bat, bat.firstFatSector + static_cast<int>(bat.fatSectorCount)), -2); // the directory
    }
}

TEST(CompoundFileWriter, AssembledFileReadsBack)
{
    std::string stream(5000, '\0');
    for (size_t i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<char>(i * 31);
    PropertyArray entries;
    entries.Add(new CExcelProperty("Root Entry", 5, 1, -1, -1, 1, -2, 0));
    entries.Add(new CExcelProperty("Workbook", 2, 1, -1, -1, -1, 0, static_cast<uint32_t>(stream.size())));
    // 5000 bytes need 10 sectors of 512, so the FAT starts right after sector 9.
    const int32_t dataSectors = 10;
    CExcelBAT bat;
    bat.Build(entries, dataSectors);
    const int32_t directorySector = bat.firstFatSector + static_cast<int32_t>(bat.fatSectorCount);

    CExcelHeader header;
    header.SetBAT(bat);
    header.SetFirstDirectorySector(directorySector);
    const std::string path = WriteTempFile("written.xls", "");
    {
        std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "wb"));
        // The write order must follow the sector numbers Build assigned: header, data sectors,
        // FAT, then the directory at directorySector.
        header.Write(file.get());
        // The stream is padded to whole sectors so the FAT begins exactly at sector 10.
        stream.resize(dataSectors * 512, '\0');
        fwrite(stream.data(), 1, stream.size(), file.get());
        fwrite(bat.fat.Data(), 1, bat.fat.Length(), file.get());
        WriteDirectory(entries, file.get());
    }
    EXPECT_EQ(entries.Count(), 2u); // the padding entries are gone again

    std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "rb"));
    CExcelHeader readHeader;
    readHeader.Read(file.get());
    CExcelBAT readBat;
    readBat.Read(readHeader, file.get());
    PropertyArray read;
    ReadDirectory(read, readHeader, readBat, file.get());
    // A 512-byte directory sector holds four 128-byte entries, so the reader sees both real
    // entries plus the two padding ones.
    ASSERT_EQ(read.Count(), 4u);
    EXPECT_STREQ(read.Get(0)->GetName().c_str(), "Root Entry");
    const CByteBuffer& got = FindProperty(read, "Workbook")->GetStream();
    ASSERT_EQ(got.Length(), 5000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.Data()), 5000), stream.substr(0, 5000));
}

TEST(CompoundFileWriter, HeaderCopyChecksTheSignature)
{
    CExcelHeader header;
    unsigned char source[512] = {0};
    memcpy(source, header.Data(), 512);
    source[200] = 0x42;
    // Set copies all 512 bytes when the signature matches.
    header.Set(source);
    EXPECT_EQ(header.Data()[200], 0x42);
    source[0] = 'X';
    source[200] = 0x43;
    try {
        header.Set(source);
        ADD_FAILURE() << "no exception";
    } catch (const CException& e) {
        EXPECT_STREQ(e.GetMessage().c_str(), "Incorrect Excel file signature");
    }
    // A rejected copy leaves the previous content in place.
    EXPECT_EQ(header.Data()[200], 0x42);
    // Set(nullptr) restores the defaults: mini-stream cutoff 4096 at offset 56, no directory (-2)
    // at offset 48, and free slots starting at offset 76.
    header.Set(nullptr);
    EXPECT_EQ(GetU32(header.Data(), 56), 4096u);
    EXPECT_EQ(GetI32(header.Data(), 48), -2);
    EXPECT_EQ(header.Data()[76], 0xFF);
}

} // namespace

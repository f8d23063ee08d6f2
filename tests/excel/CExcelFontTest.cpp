/*
 * Tests font records, the font table, the colour palette and style records against hand-built
 * payloads. FontRecord builds 16 fixed bytes followed by the name. The height in twentieths of a
 * point is at 0, the style at 2, the charset at 12, the name length at 14 and a wide flag at 15.
 * Several tests shorten such payloads to check that each field is read only from bytes that are
 * present. The writing tests read their records back through CExcelRecordStream.
 */
#include "excel/ByteCodec.h"
#include "excel/CException.h"
#include "excel/CExcelFontTable.h"
#include "excel/CExcelPalette.h"
#include "excel/CExcelRecordStream.h"
#include "excel/CExcelStyle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::string Str(const CStr& s)
{
    return s.c_str();
}

// A BIFF8 FONT payload with an 8- or 16-bit name.
Bytes FontRecord(const std::string& name, int height, int style, int charset, bool wide)
{
    Bytes b(16, 0);
    PutU16(b.data(), 0, static_cast<uint16_t>(height));
    PutU16(b.data(), 2, static_cast<uint16_t>(style));
    b[12] = static_cast<unsigned char>(charset);
    // The length byte holds the number of characters, not bytes; a wide name takes two bytes per
    // character.
    b[14] = static_cast<unsigned char>(name.size());
    b[15] = wide ? 1 : 0;
    for (char c : name) {
        b.push_back(static_cast<unsigned char>(c));
        if (wide)
            b.push_back(0);
    }
    return b;
}

TEST(FontRecords, NameSizeAndStyleAreReadWithinThePayload)
{
    // The height 200 is read as size 10 (200/20), and 230 gives 11 by integer division.
    Bytes cutName = FontRecord("Arial", 200, 0, 0, false);
    cutName.resize(18); // the name claims 5 characters, 2 remain
    Bytes cutWide = FontRecord("Arial", 200, 0, 0, true);
    cutWide.resize(21); // 2 whole 16-bit characters and half of the third
    const struct {
        Bytes record;
        const char* name;
        int size;
        int style;
        const char* key;
    } cases[] = {
        {FontRecord("Arial", 200, 0, 0, true), "Arial", 10, 0, "Arial-10-0-0"},
        {FontRecord("Arial", 200, 0, 0, false), "Arial", 10, 0, "Arial-10-0-0"},
        {FontRecord("Tahoma", 230, 1, 1, false), "Tahoma", 11, 1, "Tahoma-11-1-1"},
        {cutName, "Ar", 10, 0, "Ar-10-0-0"},
        {cutWide, "Ar", 10, 0, "Ar-10-0-0"},
        {Bytes{0xC8, 0x00, 0x01}, "", 10, 1, "-10-1-0"},
        {Bytes{}, "", 0, 0, "-0-0-0"},
    };
    for (const auto& c : cases) {
        // The length passed is the real payload size, and an empty payload is passed as null.
        CExcelFont font(0, static_cast<int>(c.record.size()), c.record.empty() ? nullptr : c.record.data());
        EXPECT_EQ(Str(font.GetName()), c.name) << c.key;
        EXPECT_EQ(font.GetSize(), c.size) << c.key;
        EXPECT_EQ(font.GetStyle(), c.style) << c.key;
        EXPECT_EQ(Str(font.GetKey()), c.key);
        // Even a payload shorter than 16 bytes gives a record of at least 16 bytes.
        EXPECT_GE(font.GetLength(), 16);
    }
}

TEST(FontRecords, FontFromPartsHasTheBiff8Layout)
{
    // Builds a record from its fields: size 10 becomes height 200, style 5 is stored at 2, and
    // because bit 0 of the style is set, the word at 6 is 700.
    CExcelFont font(0, "Arial", 10, 5, 1);
    ASSERT_EQ(font.GetLength(), 16 + 2 * 5);
    const unsigned char* p = font.GetData();
    EXPECT_EQ(GetU16(p, 0), 200);
    EXPECT_EQ(GetU16(p, 2), 5);
    EXPECT_EQ(GetU16(p, 4), 0x7FFF);
    EXPECT_EQ(GetU16(p, 6), 700);
    EXPECT_EQ(p[10], 1);
    EXPECT_EQ(p[12], 1);
    EXPECT_EQ(p[14], 5);
    EXPECT_EQ(p[15], 1);
    EXPECT_EQ(p[16], 'A');
    EXPECT_EQ(p[17], 0);
    // The wide name starts at 16 with two bytes per character, so its fifth letter is at 16 + 2*4
    // = 24.
    EXPECT_EQ(p[24], 'l');
    EXPECT_EQ(Str(font.GetKey()), "Arial-10-5-1");
    EXPECT_EQ(font.GetId(), 0x0031);

    font.SetStyle(0);
    // Clearing the style sets the word at 6 to 400; the data pointer is fetched again after the
    // setter.
    EXPECT_EQ(GetU16(p = font.GetData(), 6), 400);
    font.SetName("Tahoma");
    EXPECT_EQ(Str(font.GetName()), "Tahoma");
    // A longer name grows the record to 16 + 2*6 bytes and keeps the size.
    EXPECT_EQ(font.GetLength(), 16 + 2 * 6);
    EXPECT_EQ(font.GetSize(), 10);
}

// The fifth font read goes to index 5, and a NOFONT entry fills index 4. From the second one on, a
// repeated font keeps its own entry and its key gains its index, as in "Arial-10-0-0-1".
TEST(FontTable, RecordsAreNumberedAsBiff8NumbersThem)
{
    CExcelFontTable table;
    std::vector<int> indexes;
    const char* names[] = {"Arial", "Arial", "Courier", "Tahoma", "Verdana", "Arial"};
    for (const char* name : names) {
        Bytes record = FontRecord(name, 200, 0, 0, true);
        indexes.push_back(table.AddFromRecord(static_cast<int>(record.size()), record.data()));
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 5, 6}));
    ASSERT_EQ(table.Count(), 7);
    EXPECT_EQ(Str(table.Get(4)->GetName()), "NOFONT");
    EXPECT_EQ(Str(table.Get(1)->GetKey()), "Arial-10-0-0-1");
    EXPECT_EQ(Str(table.Get(6)->GetKey()), "Arial-10-0-0-6");
    for (int i = 0; i < table.Count(); ++i)
        EXPECT_EQ(table.Get(i)->GetIndex(), i);
    EXPECT_EQ(table.FindKey("Verdana-10-0-0"), table.Get(5));
    EXPECT_EQ(table.FindKey("Nothing-1-0-0"), nullptr);

    // With only four fonts no placeholder is inserted, so the count stays 4.
    CExcelFontTable four;
    for (int i = 0; i < 4; ++i)
        four.AddFromRecord(16, FontRecord("", 200, i, 0, false).data());
    EXPECT_EQ(four.Count(), 4);
}

TEST(FontTable, AddFindsAnEqualFontAndDefaultsSkipIndexFour)
{
    CExcelFontTable table;
    // SetDefaults gives six entries, with NOFONT at index 4.
    table.SetDefaults();
    ASSERT_EQ(table.Count(), 6);
    EXPECT_EQ(Str(table.Get(4)->GetName()), "NOFONT");
    EXPECT_EQ(Str(table.Get(5)->GetKey()), "Arial-11-1-0");
    // Add returns the index of an equal font if there is one (Arial 10, style 1, charset 1 is
    // index 2); otherwise it appends.
    EXPECT_EQ(table.Add("Arial", 10, 1, 1), 2);
    EXPECT_EQ(table.Count(), 6);
    EXPECT_EQ(table.Add("Arial", 12, 0, 0), 6);
    EXPECT_EQ(table.Count(), 7);

    CExcelRecordStream stream(16);
    table.Write(stream);
    int written = 0;
    for (auto r = stream.FirstRecord(); (r = stream.NextRecord()) != nullptr; ++written) {
        EXPECT_EQ(r->GetId(), 0x0031);
        // Byte 16 is the first name byte; it is never 'N', which shows the NOFONT entry is not
        // written, so seven entries give six records.
        EXPECT_NE(std::string(reinterpret_cast<const char*>(r->GetData()) + 16, 1), "N");
    }
    EXPECT_EQ(written, 6);
}

// Indexes 0 to 7 are fixed colours, and custom colours go from 8 upward.
TEST(Palette, CustomColoursAndTheFixedEight)
{
    CExcelPalette palette;
    const struct {
        int index;
        int red, green, blue;
    } fixed[] = {
        {0, 0, 0, 0},     {1, 255, 255, 255}, {2, 255, 0, 0},   {3, 0, 255, 0},
        {4, 0, 0, 255},   {5, 255, 255, 0},   {6, 255, 0, 255}, {7, 0, 255, 255},
    };
    for (const auto& c : fixed)
        EXPECT_EQ(palette.GetColour(c.index), CExcelPalette::MakeColour(c.red, c.green, c.blue)) << c.index;

    EXPECT_EQ(palette.AddColour(CExcelPalette::MakeColour(0x12, 0x34, 0x56)), 8);
    // Colours are compared by the top five bits of each channel: 0x12 and 0x17 both become 0x10,
    // so the second call finds index 8.
    EXPECT_EQ(palette.AddColour(CExcelPalette::MakeColour(0x17, 0x37, 0x57)), 8); // same top five bits
    EXPECT_EQ(palette.AddColour(CExcelPalette::MakeColour(0x20, 0x34, 0x56)), 9);
    // The stored colour keeps only those bits: 0x12, 0x34 and 0x56 are read back as 0x10, 0x30 and
    // 0x50.
    EXPECT_EQ(palette.GetColour(8), CExcelPalette::MakeColour(0x10, 0x30, 0x50));
    EXPECT_EQ(palette.GetColour(63), 0u);

    // Red values i%32*8 and green 0 or 8, all with blue 0xF8, are distinct after masking, so each
    // i takes a new index from 10 to 63.
    for (int i = 2; i < 56; ++i)
        EXPECT_EQ(palette.AddColour(CExcelPalette::MakeColour(i % 32 * 8, i / 32 * 8, 0xF8)), 8 + i);
    // With 56 custom colours, indexes 8 to 63 are all used, and one more throws.
    try {
        palette.AddColour(CExcelPalette::MakeColour(0, 0xF8, 0));
        ADD_FAILURE() << "57th colour accepted";
    } catch (const CException& e) {
        EXPECT_EQ(Str(e.GetMessage()), "The palette is full - can't add any new colors");
    }
    // Any index outside 0 to 63 throws, including negative ones.
    for (int bad : {64, -1, 1000}) {
        try {
            palette.GetColour(bad);
            ADD_FAILURE() << bad;
        } catch (const CException& e) {
            EXPECT_EQ(Str(e.GetMessage()), "Invalid palette color index - should be 0 to 63");
        }
    }
}

TEST(Palette, WrittenRecordReadsBackAndShortRecordsAreBounded)
{
    CExcelPalette empty;
    CExcelRecordStream nothing(16);
    // A palette without custom colours writes no record at all.
    empty.Write(nothing);
    EXPECT_EQ(nothing.Length(), 0u);

    CExcelPalette palette;
    palette.AddColour(CExcelPalette::MakeColour(0x10, 0x20, 0x30));
    palette.AddColour(CExcelPalette::MakeColour(0x40, 0x50, 0x60));
    CExcelRecordStream stream(16);
    palette.Write(stream);
    auto record = stream.FirstRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetId(), 0x0092);
    ASSERT_EQ(record->GetLength(), 10);
    // A count word followed by four bytes per colour: red, green, blue and a zero.
    EXPECT_EQ(Bytes(record->GetData(), record->GetData() + 10),
              (Bytes{2, 0, 0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0}));

    CExcelPalette read;
    EXPECT_EQ(read.ReadRecord(record->GetLength(), record->GetData()), 2);
    EXPECT_EQ(read.GetColour(9), CExcelPalette::MakeColour(0x40, 0x50, 0x60));

    // ReadRecord returns the number of colours it took, limited by the whole four-byte groups
    // present, whatever count the record claims.
    const struct {
        Bytes record;
        int taken;
    } shortRecords[] = {
        {Bytes{}, 0},
        {Bytes{5}, 0},
        {Bytes{56, 0, 1, 2, 3, 0, 4, 5}, 1}, // claims 56 colours, holds one and a half
        {Bytes{0xFF, 0xFF, 1, 2, 3, 0}, 1},
    };
    for (const auto& c : shortRecords) {
        CExcelPalette p;
        EXPECT_EQ(p.ReadRecord(static_cast<int>(c.record.size()), c.record.empty() ? nullptr : c.record.data()),
                  c.taken);
        EXPECT_EQ(p.CustomCount(), c.taken);
    }
    Bytes full(2 + 4 * 60, 0x11);
    PutU16(full.data(), 0, 60);
    CExcelPalette p;
    // Even with enough bytes, at most 56 colours are taken.
    EXPECT_EQ(p.ReadRecord(static_cast<int>(full.size()), full.data()), 56);
}

// Bytes past the fourth are dropped, and short payloads are zero-padded to four bytes.
TEST(StyleRecords, KeepTheFirstFourBytes)
{
    const struct {
        Bytes record;
        Bytes kept;
    } cases[] = {
        {Bytes{0x10, 0x80, 0x03, 0xFF, 0x99}, Bytes{0x10, 0x80, 0x03, 0xFF}},
        {Bytes{0x0F, 0x00}, Bytes{0x0F, 0x00, 0, 0}},
        {Bytes{}, Bytes{0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        CExcelStyle style(c.record.empty() ? nullptr : c.record.data(), static_cast<int>(c.record.size()));
        EXPECT_EQ(Bytes(style.Data(), style.Data() + 4), c.kept);
    }
    CExcelStyle style;
    style.SetXFIndex(0x8010);
    // All 16 bits of the index are kept, including the 0x8000 bit.
    EXPECT_EQ(style.GetXFIndex(), 0x8010);
}

} // namespace

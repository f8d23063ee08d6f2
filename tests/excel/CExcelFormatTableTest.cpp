/*
 * Tests how number formats are classified, the format table and its built-in formats, the reading
 * of FORMAT and XF records, the XF bit setters and the order in which the table writes its
 * records. TypeOfCode sorts a code into CVariant String, Double, Currency, Date or DateTime by the
 * symbols outside quoted or escaped text. CExcelFormatTable starts with 32 built-in formats, 21
 * default XFs and 6 fonts. Each XF is linked to the format with its format index only if that
 * format already exists when the XF is added.
 */
#include "excel/ByteCodec.h"
#include "excel/CException.h"
#include "excel/CExcelFormatTable.h"
#include "excel/CExcelRecordStream.h"
#include "excel/CVariant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::string Str(const CStr& s)
{
    return s.c_str();
}

// Integer codes such as "0", "#,##0" and "0%" count as String, and a decimal point makes Double. A
// quoted "$" or a currency tag makes Currency. "mm" alone is String, but next to a colon or other
// date letters it makes a date or time. A tag starting "[$-" is a locale tag, unless it is left
// unclosed.
TEST(NumberFormatType, CodesAreClassifiedByTheirLetters)
{
    const struct {
        const char* code;
        int type;
    } cases[] = {
        {"General", CVariant::String},
        {"0", CVariant::String},
        {"0%", CVariant::String},
        {"#,##0", CVariant::String},
        {"@", CVariant::String},
        {"0.00", CVariant::Double},
        {"0.0", CVariant::Double},
        {"#,##0.00", CVariant::Double},
        {"0.00E+00", CVariant::Double},
        {"0.00 \"kWh\"", CVariant::Double},
        {"\"$\"#,##0", CVariant::Currency},
        {"[$\xE2\x82\xAC-407] #,##0.00", CVariant::Currency},
        {"dd.mm.yyyy", CVariant::Date},
        {"DD.MM.YYYY", CVariant::Date},
        {"YYYY-MM-DD", CVariant::Date},
        {"d-mmm", CVariant::Date},
        {"mmm-yy", CVariant::Date},
        {"dd.mm.yyyy hh:mm", CVariant::DateTime},
        {"[h]:mm", CVariant::DateTime},
        {"mm:ss", CVariant::DateTime},
        {"HH:MM", CVariant::DateTime},
        {"h:mm AM/PM", CVariant::DateTime},
        {"mm", CVariant::String},
        // A locale tag names no currency: these stay dates.
        {"[$-407]dd.mm.yyyy", CVariant::Date},
        {"[$-F800]dddd, mmmm dd, yyyy", CVariant::Date},
        {"[$-409]h:mm:ss AM/PM", CVariant::DateTime},
        {"[$-407", CVariant::Currency},
        // Date and time letters in literal text are text: numbers stay numbers.
        {"0.00 \"Summe\"", CVariant::Double},
        {"#,##0.0 \"kWh Tagessumme\"", CVariant::Double},
        {"0.0 \"mm/h\"", CVariant::Double},
        {"#,##0.0\\ \\m\\m\\/\\h", CVariant::Double},
        {"0 \"Summe", CVariant::String},
        {"hh:mm \"Uhr\"", CVariant::DateTime},
        {"\"Tag \"dd\\.mm\\.yyyy", CVariant::Date},
        {"\"$\" dd.mm.yyyy", CVariant::Currency},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CExcelNumericFormat::TypeOfCode(c.code), c.type) << c.code;
        // The constructor with an id classifies the code the same way as TypeOfCode.
        EXPECT_EQ(CExcelNumericFormat(200, c.code).GetType(), c.type) << c.code;
    }
    // A type given explicitly is used instead of the one the code implies.
    EXPECT_EQ(CExcelNumericFormat(CVariant::Int, 3, "0.00").GetType(), CVariant::Int);
}

TEST(NumberFormatTable, BuiltInFormatsHaveTheirTypes)
{
    CExcelFormatTable table;
    const struct {
        int id;
        int type;
    } cases[] = {
        {1, CVariant::String},  {2, CVariant::Double},    {3, CVariant::String},   {4, CVariant::Double},
        {5, CVariant::Currency}, {8, CVariant::Currency}, {9, CVariant::String},   {10, CVariant::Double},
        {11, CVariant::Double}, {14, CVariant::Date},     {15, CVariant::Date},    {16, CVariant::Date},
        {17, CVariant::Date},   {18, CVariant::DateTime}, {19, CVariant::DateTime}, {20, CVariant::DateTime},
        {21, CVariant::DateTime}, {22, CVariant::DateTime}, {37, CVariant::String}, {39, CVariant::Double},
        {41, CVariant::String}, {42, CVariant::Currency}, {43, CVariant::Double},  {44, CVariant::Currency},
        {45, CVariant::DateTime}, {46, CVariant::DateTime}, {47, CVariant::DateTime}, {48, CVariant::Double},
    };
    for (const auto& c : cases) {
        CExcelNumericFormat* format = table.FindFormat(c.id);
        ASSERT_NE(format, nullptr) << c.id;
        EXPECT_EQ(format->GetType(), c.type) << c.id;
        EXPECT_EQ(format->GetId(), c.id);
    }
    EXPECT_EQ(Str(table.GetFormat(14)->GetText()), "m/d/yy");
    EXPECT_EQ(Str(table.GetFormat(5)->GetText()), "\"$\"#,##0_);\\(\"$\"#,##0\\)");
    // The ids checked above are only part of the 32 built-ins; the ids in the loop below have no
    // entry.
    EXPECT_EQ(table.FormatCount(), 32);
    for (int id : {0, 12, 13, 23, 36, 49})
        EXPECT_EQ(table.FindFormat(id), nullptr) << id;
    try {
        // GetFormat throws for an unknown id and names it in the message, where FindFormat returns
        // null.
        table.GetFormat(7 + 100);
        ADD_FAILURE() << "no exception";
    } catch (const CException& e) {
        EXPECT_EQ(Str(e.GetMessage()), "Item for id=107 not found.");
    }
}

TEST(NumberFormatTable, AWorkbookCodeForABuiltInIdKeepsTheBuiltInType)
{
    CExcelFormatTable table;
    // Replacing the text of built-in id 14 keeps the Date type, although the new text would be
    // classified as DateTime.
    table.SetFormat(14, "dd/mm/yyyy hh:mm");
    EXPECT_EQ(Str(table.GetFormat(14)->GetText()), "dd/mm/yyyy hh:mm");
    EXPECT_EQ(table.GetFormat(14)->GetType(), CVariant::Date);

    table.SetFormat(164, "dd.mm.yyyy hh:mm");
    EXPECT_EQ(table.GetFormat(164)->GetType(), CVariant::DateTime);
    table.SetFormat(13, "# ?\?/??");
    EXPECT_EQ(table.GetFormat(13)->GetType(), CVariant::String);
}

Bytes Biff8Format(int id, const std::string& text, bool wide)
{
    // Five header bytes: the id as a word, the character count as a word and a wide flag, followed
    // by the characters.
    Bytes b(5, 0);
    PutU16(b.data(), 0, static_cast<uint16_t>(id));
    PutU16(b.data(), 2, static_cast<uint16_t>(text.size()));
    b[4] = wide ? 1 : 0;
    for (char c : text) {
        b.push_back(static_cast<unsigned char>(c));
        if (wide)
            b.push_back(0);
    }
    return b;
}

TEST(NumberFormatTable, FormatRecordsAreReadWithinTheirLength)
{
    // 304 characters, more than one length byte could hold, so it needs the word-sized count of
    // the newer layout.
    const std::string longCode = "0.00" + std::string(300, '_');
    // The 0x0500 layout has an id word, a one-byte length and 8-bit characters; this is id 165
    // with 10 characters.
    Bytes biff5 = {0xA5, 0x00, 10};
    for (char c : std::string("DD.MM.YYYY"))
        biff5.push_back(static_cast<unsigned char>(c));
    Bytes overlong = Biff8Format(166, "hh:mm", false);
    // The text is cut to the 5 characters actually present rather than rejected.
    PutU16(overlong.data(), 2, 200); // claims more characters than the record holds

    const struct {
        Bytes record;
        int biff;
        bool accepted;
        int id;
        std::string text;
    } cases[] = {
        {Biff8Format(164, "dd.mm.yyyy", false), 0x0600, true, 164, "dd.mm.yyyy"},
        {Biff8Format(165, "dd.mm.yyyy hh:mm", true), 0x0600, true, 165, "dd.mm.yyyy hh:mm"},
        {Biff8Format(170, longCode, false), 0x0600, true, 170, longCode},
        {overlong, 0x0600, true, 166, "hh:mm"},
        {biff5, 0x0500, true, 165, "DD.MM.YYYY"},
        {Bytes{0xA7, 0x00, 0x00, 0x00}, 0x0600, false, 167, ""},
        {Bytes{0xA8, 0x00}, 0x0500, false, 168, ""},
        {Bytes{}, 0x0600, false, 169, ""},
    };
    for (const auto& c : cases) {
        CExcelFormatTable table;
        // Records too short for their header are rejected and add no format: four bytes for the
        // newer layout, two for the older one.
        bool accepted = table.SetFormatFromRecord(c.record.data(), static_cast<int>(c.record.size()), c.biff);
        EXPECT_EQ(accepted, c.accepted) << c.id;
        CExcelNumericFormat* format = table.FindFormat(c.id);
        if (!c.accepted) {
            EXPECT_EQ(format, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(format, nullptr) << c.id;
        EXPECT_EQ(Str(format->GetText()), c.text) << c.id;
    }
}

Bytes XFRecord(int font, int format, int length = 20)
{
    // A 20-byte record by default; shorter lengths get only the fields that fit.
    Bytes b(static_cast<size_t>(length), 0);
    if (length >= 2)
        PutU16(b.data(), 0, static_cast<uint16_t>(font));
    if (length >= 4)
        PutU16(b.data(), 2, static_cast<uint16_t>(format));
    return b;
}

TEST(XFRecords, XFsAreNumberedAndLinkedToTheFormatKnownWhenAdded)
{
    CExcelFormatTable table;
    // Clear removes the XFs and fonts but keeps the formats.
    table.Clear();
    table.SetFormat(164, "dd.mm.yyyy");
    const struct {
        Bytes record;
        int linkedId; // -1: no link
    } cases[] = {
        {XFRecord(0, 0), -1},
        {XFRecord(0, 14), 14},
        {XFRecord(0, 164), 164},
        {XFRecord(0, 165), -1}, // registered only later
        {XFRecord(1, 22, 16), 22}, // BIFF5 size
        {XFRecord(1, 22, 3), -1},  // too short for the format index
        {Bytes{}, -1},
    };
    for (const auto& c : cases)
        table.AddXFFromRecord(c.record.data(), static_cast<int>(c.record.size()));
    table.SetFormat(165, "hh:mm");

    ASSERT_EQ(table.XFCount(), static_cast<int>(sizeof cases / sizeof cases[0]));
    for (int i = 0; i < table.XFCount(); ++i) {
        CExcelXF* xf = table.GetXF(i);
        ASSERT_NE(xf, nullptr);
        EXPECT_EQ(xf->GetIndex(), i);
        if (cases[i].linkedId < 0) {
            EXPECT_EQ(xf->GetNumericFormat(), nullptr) << i;
        } else {
            ASSERT_NE(xf->GetNumericFormat(), nullptr) << i;
            EXPECT_EQ(xf->GetNumericFormat()->GetId(), cases[i].linkedId) << i;
        }
    }
    // The short record keeps what it had and zeros past its end.
    EXPECT_EQ(table.GetXF(4)->GetFontIndex(), 1);
    // The 16-byte record is zero-padded from offset 16 up to the full size.
    EXPECT_EQ(table.GetXF(4)->Data()[16], 0);
    EXPECT_EQ(table.GetXF(5)->GetFontIndex(), 1);
    // The 3-byte record holds the font word but not the whole format word, so the format index is
    // 0.
    EXPECT_EQ(table.GetXF(5)->GetFormatIndex(), 0);

    // Any index outside 0 to XFCount()-1 gives null instead of throwing.
    for (int bad : {-1, table.XFCount(), 70000})
        EXPECT_EQ(table.GetXF(bad), nullptr) << bad;
}

TEST(XFRecords, ResetGivesTheTwentyOneDefaultXFs)
{
    CExcelFormatTable table;
    ASSERT_EQ(table.XFCount(), 21);
    int cellXFs = 0;
    for (int i = 0; i < 21; ++i) {
        const unsigned char* raw = table.GetXF(i)->Data();
        EXPECT_EQ(table.GetXF(i)->GetIndex(), i);
        EXPECT_EQ(raw[6], 0x20) << i;
        EXPECT_EQ(GetU16(raw, 18), 0x20C0) << i;
        // Only XF 15 has 0x0001 in the word at 4.
        if (GetU16(raw, 4) == 0x0001) {
            ++cellXFs;
            EXPECT_EQ(i, 15);
        }
    }
    EXPECT_EQ(cellXFs, 1);
    EXPECT_EQ(table.GetXF(2)->GetFontIndex(), 1);
    EXPECT_EQ(table.GetXF(2)->Data()[9], 0xF4);
    EXPECT_EQ(table.GetXF(16)->GetFontIndex(), 5);
    EXPECT_EQ(table.GetXF(16)->GetFormatIndex(), 43);
    EXPECT_EQ(table.GetXF(16)->Data()[9], 0xF8);
    EXPECT_EQ(table.GetXF(20)->GetFormatIndex(), 9);
    // Default XF 20 is linked to the built-in format 9 object itself.
    EXPECT_EQ(table.GetXF(20)->GetNumericFormat(), table.GetFormat(9));
    EXPECT_EQ(table.Fonts().Count(), 6);

    table.Clear();
    EXPECT_EQ(table.XFCount(), 0);
    EXPECT_EQ(table.Fonts().Count(), 0);
    EXPECT_EQ(table.FormatCount(), 32);
}

TEST(XFRecords, SettersChangeOnlyTheirBits)
{
    // The two 1 arguments set all four border nibbles in the word at 10 and the fill pattern in
    // the top bits of the word at 14.
    CExcelXF xf(3, 164, 0x21, true, 1, 1, 8, 9);
    const unsigned char* raw = xf.Data();
    EXPECT_EQ(xf.GetFontIndex(), 3);
    EXPECT_EQ(xf.GetFormatIndex(), 164);
    EXPECT_EQ(xf.GetAlignment(), 0x21);
    // GetWrap returns the raw bit 0x08, not 1.
    EXPECT_EQ(xf.GetWrap(), 8);
    EXPECT_EQ(GetU16(raw, 10), 0x1111);
    EXPECT_EQ(GetU32(raw, 14) >> 26, 1u);
    EXPECT_EQ(xf.GetPatternColour(), 8);
    EXPECT_EQ(xf.GetBackgroundColour(), 9);

    xf.SetWrap(false);
    EXPECT_EQ(xf.GetWrap(), 0);
    EXPECT_EQ(xf.GetAlignment(), 0x21);
    xf.SetAlignment(0x72);
    EXPECT_EQ(raw[6], 0x72);
    xf.SetBorder(0x2A);
    // Border 0x2A gives 0xAAAA: only its low nibble 0xA goes into each of the four sides.
    EXPECT_EQ(GetU16(raw, 10), 0xAAAA);

    unsigned char bytes[20] = {};
    PutU32(bytes, 14, 0xFFFFFFFFu);
    PutU16(bytes, 18, 0xFFFF);
    bytes[7] = 0x5A;
    CExcelXF kept(bytes, 20);
    // Pattern 3 goes to bits 26 to 31: 3<<26 = 0x0C000000, ORed with the kept 0x01FFFFFF.
    kept.SetFillPattern(3);
    EXPECT_EQ(GetU32(kept.Data(), 14), 0x0DFFFFFFu); // bits 0-24 kept, bit 25 cleared
    kept.SetPatternColour(64);
    // The pattern colour takes bits 0 to 6: 64 is 0x40, bits 7 to 13 keep 0x7F<<7 = 0x3F80 and the
    // top two bits are cleared.
    EXPECT_EQ(GetU16(kept.Data(), 18), 0x3FC0);
    kept.SetBackgroundColour(65);
    // The background takes bits 7 to 13: 65<<7 = 0x2080, ORed with 0x40 gives 0x20C0.
    EXPECT_EQ(GetU16(kept.Data(), 18), 0x20C0);
    // The colour setters leave byte 7 untouched.
    EXPECT_EQ(kept.Data()[7], 0x5A);
    kept.SetWrap(true);
    EXPECT_EQ(kept.Data()[7], 0);
}

struct WrittenRecord {
    int id;
    Bytes payload;
};

std::vector<WrittenRecord> RecordsOf(CExcelRecordStream& stream)
{
    // Copies each record's id and payload so they outlive the stream.
    std::vector<WrittenRecord> records;
    for (auto r = stream.FirstRecord(); (r = stream.NextRecord()) != nullptr;)
        records.push_back({r->GetId(), Bytes(r->GetData(), r->GetData() + r->GetLength())});
    return records;
}

TEST(FormatTableWriter, WritesCurrencyAndCustomFormatsThenEveryXF)
{
    CExcelFormatTable table;
    table.SetFormat(164, "dd.mm.yyyy");
    CExcelRecordStream stream(16);
    table.Write(stream);
    std::vector<WrittenRecord> records = RecordsOf(stream);

    std::vector<int> formatIds;
    size_t i = 0;
    for (; i < records.size() && records[i].id == 0x041E; ++i)
        formatIds.push_back(GetU16(records[i].payload.data(), 0));
    // The FORMAT records come first: ids 5 to 8 and 41 to 44 among the built-ins, then the custom
    // 164.
    EXPECT_EQ(formatIds, (std::vector<int>{5, 6, 7, 8, 41, 42, 43, 44, 164}));
    // Every one of the 21 default XFs follows, each with a 20-byte payload.
    ASSERT_EQ(records.size() - i, 21u);
    for (; i < records.size(); ++i) {
        EXPECT_EQ(records[i].id, 0x00E0);
        EXPECT_EQ(records[i].payload.size(), 20u);
    }
    const Bytes& custom = records[8].payload;
    // The custom format is written as id 164 (0xA4), a count of 10, a zero flag byte and 8-bit
    // characters.
    EXPECT_EQ(custom, (Bytes{0xA4, 0x00, 10, 0, 0, 'd', 'd', '.', 'm', 'm', '.', 'y', 'y', 'y', 'y'}));

    CExcelRecordStream all(16);
    table.WriteAllFormats(all);
    // WriteAllFormats writes all 32 built-ins plus the custom 164.
    EXPECT_EQ(RecordsOf(all).size(), 33u);
}

} // namespace

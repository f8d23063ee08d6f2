// The records the workbook writer lays down: their order in the globals and
// the sheet substreams, the positions that point between them, and the
// limits that refuse a book.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WriterTestSupport.h"
#include "excel/ByteCodec.h"
#include "excel/CExcelBook.h"
#include "excel/CExcelRecordStream.h"
#include "excel/CException.h"

namespace {

// Turns a CException's message into a std::string, so tests can search it with find or compare it
// exactly.
std::string Message(const CException& e)
{
    return e.GetMessage(true).c_str();
}

// Writes the book through WriteGlobals and copies only the first Length() bytes of the record
// stream's buffer. Positions in the result are therefore positions in the written stream, and the
// tests below expect the sheet substreams to follow in that stream too.
CByteBuffer WriteStream(CExcelBook& book)
{
    CExcelRecordStream stream(4096);
    book.WriteGlobals(stream);
    return CByteBuffer(stream.Bytes().Data(), stream.Length());
}

// Keeps the matching records in stream order, so [0] is the first one written and size() counts
// how many were written.
std::vector<StreamRecord> OfId(const std::vector<StreamRecord>& records, uint16_t id)
{
    std::vector<StreamRecord> found;
    for (const StreamRecord& r : records)
        if (r.id == id)
            found.push_back(r);
    return found;
}

// Two sheets: one with texts and numbers, one empty.
void MakeTwoSheetBook(CExcelBook& book)
{
    // "Eins" gets cells in rows 0 and 1 and columns 0 and 1, a text and two numbers, which is why
    // the sheet test expects two COLINFO and two ROW records; "Zwei" stays empty.
    book.NewDefault();
    CExcelSheet* first = book.AddSheet("Eins");
    first->SetCell(0, 0, CVariant("Kopf"), nullptr);
    first->SetCell(1, 0, CVariant(1), nullptr);
    first->SetCell(1, 1, CVariant(2.5), nullptr);
    book.AddSheet("Zwei");
}

TEST(WorkbookWriter, GlobalsRecordsComeInTheirOrder)
{
    CExcelBook book("");
    MakeTwoSheetBook(book);
    const CByteBuffer stream = WriteStream(book);
    const std::vector<StreamRecord> globals = RecordsFrom(stream, 0);
    // The list is compared after IdsCollapsed, so each run of one id appears once here; the five
    // font records and the 21 records of id 0x00E0 are counted separately below.
    const std::vector<uint16_t> expected = {
        0x0809, 0x00E1, 0x00C1, 0x00E2, 0x005C, 0x0042, 0x0161, 0x013D, 0x009C, 0x0019,
        0x0012, 0x0013, 0x01AF, 0x01BC, 0x003D, 0x0040, 0x008D, 0x0022, 0x000E, 0x01B7,
        0x00DA, 0x0031, 0x041E, 0x00E0, 0x0160, 0x0085, 0x008C, 0x00FC, 0x00FF, 0x000A};
    EXPECT_EQ(IdsCollapsed(globals), expected);
    EXPECT_EQ(OfId(globals, 0x0031).size(), 5u); // the default fonts, without font 4
    EXPECT_EQ(OfId(globals, 0x00E0).size(), 21u);

    // Fixed payloads that readers look at.
    struct Payload {
        uint16_t id;
        const char* hex;
    };
    // For the globals only the start of each payload is compared, up to the length of its hex
    // string, so longer payloads may carry further bytes.
    const Payload payloads[] = {
        {0x0809, "00060500bb0dcc074100000006000000"},
        {0x013D, "01000200"},
        {0x003D, "78004b009f42502838000000000001005802"},
        {0x008C, "01000100"},
        {0x0022, "0000"},
    };
    for (const Payload& p : payloads) {
        const std::vector<StreamRecord> found = OfId(globals, p.id);
        ASSERT_EQ(found.size(), 1u) << std::hex << p.id;
        EXPECT_EQ(Hex(found[0].payload).substr(0, strlen(p.hex)), p.hex) << std::hex << p.id;
    }
    // Record 0x005C must be 112 bytes: a 16-bit 4 at the start, a zero byte at 2, bytes 3 to 6
    // unchecked, and spaces from byte 7 to the end, 105 of them.
    const std::string access = OfId(globals, 0x005C)[0].payload;
    ASSERT_EQ(access.size(), 112u);
    EXPECT_EQ(GetU16(access.data(), 0), 4);
    EXPECT_EQ(access[2], 0);
    EXPECT_EQ(access.substr(7), std::string(105, ' '));
}

TEST(WorkbookWriter, BoundSheetOffsetsPointAtTheSheetsInOrder)
{
    CExcelBook book("");
    MakeTwoSheetBook(book);
    // The third name has a byte above 0x7F and 6 bytes in all, so an entry of 8 + 6 = 14 bytes
    // shows such a name is still written one byte per character.
    book.AddSheet("Drei \xe4")->SetCell(4, 3, CVariant("x"), nullptr);
    const CByteBuffer stream = WriteStream(book);
    const std::vector<StreamRecord> sheets = OfId(RecordsFrom(stream, 0), 0x0085);
    const char* names[] = {"Eins", "Zwei", "Drei \xe4"};
    ASSERT_EQ(sheets.size(), 3u);
    size_t previous = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string& p = sheets[i].payload;
        // Entry layout checked here: a 32-bit stream position, a 16-bit field that must be 0, a
        // length byte, a zero flag byte, then the name bytes.
        EXPECT_EQ(p.size(), 8 + strlen(names[i]));
        EXPECT_EQ(GetU16(p.data(), 4), 0); // visible worksheet
        EXPECT_EQ(static_cast<unsigned char>(p[6]), strlen(names[i]));
        EXPECT_EQ(p[7], 0); // 8-bit characters
        EXPECT_EQ(p.substr(8), names[i]);
        const uint32_t offset = GetU32(p.data(), 0);
        // Checking offset + 8 keeps the reads at offset and offset + 6 inside the stream; offsets
        // must strictly grow, so the sheets lie in BOUNDSHEET order.
        ASSERT_LT(offset + 8, stream.Length());
        EXPECT_GT(offset, previous);
        previous = offset;
        // A worksheet BOF starts there, and its substream ends with EOF.
        EXPECT_EQ(GetU16(stream.Data(), offset), 0x0809);
        // The BOF type sits at payload byte 2, which is stream byte offset + 4 + 2.
        EXPECT_EQ(GetU16(stream.Data(), offset + 6), 0x0010);
        EXPECT_EQ(RecordsFrom(stream, offset).back().id, 0x000A);
    }
}

TEST(WorkbookWriter, SheetRecordsComeInTheirOrder)
{
    CExcelBook book("");
    MakeTwoSheetBook(book);
    const CByteBuffer stream = WriteStream(book);
    // The first BOUNDSHEET entry locates "Eins", whose records are then read up to its EOF.
    const uint32_t offset = GetU32(OfId(RecordsFrom(stream, 0), 0x0085)[0].payload.data(), 0);
    const std::vector<StreamRecord> sheet = RecordsFrom(stream, offset);
    const std::vector<uint16_t> expected = {
        0x0809, 0x020B, 0x000D, 0x000C, 0x000F, 0x0011, 0x0010, 0x005F, 0x002A, 0x002B,
        0x0082, 0x0080, 0x0225, 0x0081, 0x0014, 0x0015, 0x0083, 0x0084, 0x00A1, 0x0055,
        0x0200, 0x007D, 0x0208, 0x00FD, 0x00BD, 0x00D7, 0x023E, 0x001D, 0x000A};
    EXPECT_EQ(IdsCollapsed(sheet), expected);
    EXPECT_EQ(OfId(sheet, 0x007D).size(), 2u); // one COLINFO per column
    EXPECT_EQ(OfId(sheet, 0x0208).size(), 2u); // one ROW per row

    struct Payload {
        uint16_t id;
        const char* hex;
    };
    // Unlike the globals, these payloads must match in full, so any change in length or content of
    // these six records fails the test.
    const Payload payloads[] = {
        {0x0809, "00061000bb0dcc074900000006000000"},
        {0x0200, "0000000002000000000002000000"},
        {0x0010, "fca9f1d24d62503f"},
        {0x00A1, "0000ff00010001000100040000000000" "000000000000e03f" "000000000000e03f" "4e4a"},
        {0x023E, "b6060000000040000000000000000000" "0000"},
        {0x001D, "030000000000000100000000000000"},
    };
    for (const Payload& p : payloads) {
        const std::vector<StreamRecord> found = OfId(sheet, p.id);
        ASSERT_EQ(found.size(), 1u) << std::hex << p.id;
        EXPECT_EQ(Hex(found[0].payload), p.hex)
            << std::hex << p.id;
    }
}

// The positions INDEX and DBCELL hold lead to the records they name.
TEST(WorkbookWriter, IndexAndRowBlocksPointAtTheirRecords)
{
    // The counts cover one block, a full block of 32, one row past a block, and three blocks (70 =
    // 32 + 32 + 6). Rows 3, 8, 13 and so on get no cells, yet below each still needs its ROW
    // record.
    for (int rows : {1, 32, 33, 70}) {
        SCOPED_TRACE(rows);
        CExcelBook book("");
        book.NewDefault();
        // The long sheet comes second, so it is reached through the second BOUNDSHEET entry, and a
        // wrong sheet position shows up here.
        book.AddSheet("Vorne")->SetCell(0, 0, CVariant("a"), nullptr);
        CExcelSheet* sheet = book.AddSheet("Lang");
        for (int r = 0; r < rows; ++r) {
            if (r % 5 == 3)
                continue; // rows without cells
            sheet->SetCell(r, r % 3, CVariant(r), nullptr);
            sheet->SetCell(r, 3, CVariant(("t" + std::to_string(r)).c_str()), nullptr);
        }
        const CByteBuffer stream = WriteStream(book);
        const uint32_t base = GetU32(OfId(RecordsFrom(stream, 0), 0x0085)[1].payload.data(), 0);
        const std::vector<StreamRecord> records = RecordsFrom(stream, base);
        const std::string index = OfId(records, 0x020B)[0].payload;
        // One DBCELL per started block of 32 rows: 1 and 32 rows give 1 block, 33 give 2, 70 give
        // 3, each adding a 32-bit position after INDEX's 16 fixed bytes.
        const size_t blocks = (rows + 31) / 32;
        ASSERT_EQ(index.size(), 16 + 4 * blocks);
        EXPECT_EQ(GetU32(index.data(), 4), 0u);
        EXPECT_EQ(GetU32(index.data(), 8), static_cast<uint32_t>(rows));
        // The 32-bit value in bytes 12 to 15 must be the stream position of a record with id
        // 0x0055.
        EXPECT_EQ(GetU16(stream.Data(), GetU32(index.data(), 12)), 0x0055);

        for (size_t b = 0; b < blocks; ++b) {
            const uint32_t dbcell = GetU32(index.data(), 16 + 4 * b);
            ASSERT_EQ(GetU16(stream.Data(), dbcell), 0x00D7) << b;
            const unsigned char* payload = stream.Data() + dbcell + 4;
            // The last block holds the remainder, e.g. 70 rows give blocks of 32, 32 and 6, so
            // that DBCELL payload is 4 + 2 * 6 = 16 bytes.
            const size_t blockRows = b + 1 < blocks ? 32 : rows - 32 * b;
            ASSERT_EQ(GetU16(stream.Data(), dbcell + 2), 4 + 2 * blockRows);
            // Back to the first ROW record, then each row's first cell record.
            const size_t firstRow = dbcell - GetU32(payload, 0);
            size_t cell = firstRow + 20;
            for (size_t i = 0; i < blockRows; ++i) {
                const int r = static_cast<int>(32 * b + i);
                EXPECT_EQ(GetU16(stream.Data(), firstRow + 20 * i), 0x0208);
                EXPECT_EQ(GetU16(stream.Data(), firstRow + 20 * i + 4), r);
                // The 16-bit offsets after that distance add up from the end of the first ROW
                // record, each landing on the first cell record of the next row, whose first
                // payload field is the row; rows without cells still add an offset but are not
                // checked.
                cell += GetU16(payload, 4 + 2 * i);
                if (r % 5 != 3) {
                    EXPECT_EQ(GetU16(stream.Data(), cell + 4), r) << "row " << r;
                }
            }
        }
    }
}

TEST(WorkbookWriter, ExtSSTPointsAtTheHeadersOfItsStrings)
{
    // Texts of 1000 bytes with their headers: eight fill a record, so each
    // bucket of eight starts a new record.
    CExcelBook book("");
    book.NewDefault();
    CExcelSheet* sheet = book.AddSheet("S");
    // 300 strings in buckets of 8 give (300 + 7) / 8 = 38 ExtSST entries.
    const int count = 300;
    for (int i = 0; i < count; ++i) {
        std::string text = std::to_string(i);
        // Each text begins with its own index and is padded with 'x' to 997 characters, so a
        // bucket's first string can be told by its start.
        text += std::string(997 - text.size(), 'x');
        sheet->SetCell(i, 0, CVariant(text.c_str()), nullptr);
    }
    const CByteBuffer stream = WriteStream(book);
    const std::vector<StreamRecord> globals = RecordsFrom(stream, 0);
    const std::string ext = OfId(globals, 0x00FF)[0].payload;
    const unsigned bucket = GetU16(ext.data(), 0);
    ASSERT_EQ(bucket, 8u);
    const unsigned entries = (count + bucket - 1) / bucket;
    for (unsigned k = 0; k < entries; ++k) {
        SCOPED_TRACE(k);
        // Each entry takes 8 bytes after the 2-byte bucket size: the 32-bit stream position of a
        // string header, the 16-bit offset of that header from its record's start, and two bytes
        // left unchecked.
        const uint32_t position = GetU32(ext.data(), 2 + 8 * k);
        const uint16_t offset = GetU16(ext.data(), 2 + 8 * k + 4);
        ASSERT_LT(position + 3, stream.Length());
        // Subtracting the in-record offset must land on the header of the record that holds the
        // string, which may have either of the two ids allowed below.
        const uint16_t recordId = GetU16(stream.Data(), position - offset);
        EXPECT_TRUE(recordId == 0x00FC || recordId == 0x003C) << std::hex << recordId;
        EXPECT_EQ(GetU16(stream.Data(), position), 997); // the character count
        EXPECT_EQ(stream.Data()[position + 2], 0);       // 8-bit characters
        // The trailing "x" keeps string 2 from matching string 24; for k = 3 the expected start is
        // "24x".
        const std::string start = std::to_string(k * bucket) + "x"; // the text of string k * bucket
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Data()) + position + 3, start.size()), start);
    }
    // After 38 entries, the 32-bit value at byte 2 + 8 * 38 = 306 must be zero.
    EXPECT_EQ(GetU32(ext.data(), 2 + 8 * entries), 0u); // the closing zero entry
}

TEST(WorkbookWriter, BooksTheFormatCannotHoldAreRefused)
{
    struct Case {
        const char* what;
        void (*make)(CExcelBook&);
        const char* message;
    };
    // Each case passes a limit by one byte, 256 against 255 and 65536 against 65535, and only a
    // part of the message is checked.
    const Case cases[] = {
        {"sheet name of 256 bytes",
         [](CExcelBook& b) { b.AddSheet(std::string(256, 'n').c_str()); },
         "is longer than 255 characters"},
        {"text of 65536 bytes",
         [](CExcelBook& b) { b.AddSheet("S")->SetCell(0, 0, CVariant(std::string(65536, 't').c_str()), nullptr); },
         "is longer than 65535 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CExcelBook book("");
        book.NewDefault();
        c.make(book);
        // The refusal must come out of WriteGlobals itself; a call that returns is reported as a
        // failure.
        CExcelRecordStream stream(64);
        try {
            book.WriteGlobals(stream);
            ADD_FAILURE() << "no exception";
        } catch (const CException& e) {
            EXPECT_NE(Message(e).find(c.message), std::string::npos) << Message(e);
        }
    }
}

TEST(WorkbookWriter, SheetWrittenAloneRefusesWhatItsRecordsCannotHold)
{
    struct Case {
        const char* what;
        int columns, textLength;
        const char* message;
    };
    // A null message means Write must succeed: one 8000-byte text in row 0 still leaves row 1
    // within a DBCELL's reach.
    const Case cases[] = {
        {"one long LABEL", 1, 8000, nullptr},
        // 256 long LABELs put the next row's cells beyond a DBCELL's 16-bit distance.
        {"row too large for DBCELL", 256, 8000, "row too large for a DBCELL record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CExcelBook book("");
        book.NewDefault();
        CExcelSheet* sheet = book.AddSheet("S");
        const std::string text(c.textLength, 'x');
        // At 8000 bytes per text, 256 cells put about 256 * 8000 = 2,048,000 bytes before row 1's
        // cell, far past 65535.
        for (int col = 0; col < c.columns; ++col)
            sheet->SetCell(0, col, CVariant(text.c_str()), nullptr);
        sheet->SetCell(1, 0, CVariant(1), nullptr);
        if (c.message == nullptr) {
            // The sheet is written alone through Write(0), not through WriteGlobals, so the
            // refusal must come from the sheet writer.
            EXPECT_NO_THROW(sheet->Write(0));
            continue;
        }
        try {
            sheet->Write(0);
            ADD_FAILURE() << "no exception";
        } catch (const CException& e) {
            EXPECT_NE(Message(e).find(c.message), std::string::npos) << Message(e);
        }
    }
}

TEST(WorkbookWriter, SheetWithoutBookThrows)
{
    // The null third argument leaves the sheet without a book, and Write must throw with exactly
    // this message.
    CExcelSheet orphan("Waise", 0, nullptr);
    try {
        orphan.Write(0);
        ADD_FAILURE() << "no exception";
    } catch (const CException& e) {
        EXPECT_EQ(Message(e), "The sheet 'Waise' doesn't have parent book.");
    }
}

} // namespace

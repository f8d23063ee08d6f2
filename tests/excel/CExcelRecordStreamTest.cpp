/*
 * Checks CExcelRecordStream as both writer and reader of records. Each write appends a 4-byte
 * header (id, then payload length, both low byte first) and then the payload, growing past the
 * initial capacity. FirstRecord and NextRecord return non-owning views into those same bytes, and
 * a read cursor that Reset rewinds drives NextRecord. The offset list kept beside the bytes is
 * also cleared by Reset.
 */
#include <gtest/gtest.h>

#include "excel/CException.h"
#include "excel/CExcelRecordStream.h"

#include <string>

namespace {

// Builds the string with an explicit length, so zero bytes inside headers are kept and compared
// rather than ending the string.
std::string Bytes(const CExcelRecordStream& s)
{
    return std::string(reinterpret_cast<const char*>(s.Bytes().Data()), s.Length());
}

std::string Payload(const CExcelRecord& r)
{
    return std::string(reinterpret_cast<const char*>(r.GetData()), static_cast<size_t>(r.GetLength()));
}

TEST(CExcelRecordStream, WritesRecordsBackToBack)
{
    CExcelRecordStream s(1024);
    // Expected header "\x09\x08\x04\x00": id 0x0809 low byte first, then length 4, followed by the
    // four payload bytes.
    const unsigned char bof[] = {0x00, 0x06, 0x10, 0x00};
    s.WriteRecord(0x0809, 4, bof);
    EXPECT_EQ(Bytes(s), std::string("\x09\x08\x04\x00\x00\x06\x10\x00", 8));
    // A CExcelRecord writes the same way as raw arguments, and a zero-length record adds only its
    // 4-byte header.
    s.WriteRecord(CExcelRecord(0x0203, 3, "abc", false));
    s.WriteRecord(0x000A, 0, nullptr);
    // Total length: 8 for the first record, plus 4 + 3 for "abc", plus 4 for the empty record,
    // giving 19.
    EXPECT_EQ(Bytes(s), std::string("\x09\x08\x04\x00\x00\x06\x10\x00"
                                     "\x03\x02\x03\x00"
                                     "abc"
                                     "\x0A\x00\x00\x00",
                                     19));
    // A length of 65536 does not fit the 16-bit length field, so the write throws and appends
    // nothing; Length stays 19.
    EXPECT_THROW(s.WriteRecord(0x003C, 65536, nullptr), CException);
    EXPECT_EQ(s.Length(), 19u);

    CExcelRecordStream small(4);  // grows as records come
    std::string big(3000, 'q');
    // 3000 payload bytes plus the 4-byte header give 3004, although the stream started with room
    // for only 4.
    small.WriteRecord(0x00FC, big.size(), big.data());
    EXPECT_EQ(small.Length(), 3004u);
    EXPECT_EQ(Bytes(small).substr(4), big);
}

TEST(CExcelRecordStream, ReadsBackViewsOfItsRecords)
{
    CExcelRecordStream s(16);
    EXPECT_EQ(s.FirstRecord(), nullptr);
    EXPECT_EQ(s.NextRecord(), nullptr);

    s.WriteRecord(0x0809, 2, "hi");
    s.WriteRecord(0x0204, 5, "label");
    s.WriteRecord(0x000A, 0, nullptr);

    auto first = s.FirstRecord();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), 0x0809);
    // The view borrows the stream's bytes, and its data starts right after the first 4-byte
    // header.
    EXPECT_FALSE(first->OwnsData());
    EXPECT_EQ(first->GetData(), s.Bytes().Data() + 4);

    struct Expected {
        uint16_t id;
        const char* payload;
    } expected[] = {{0x0809, "hi"}, {0x0204, "label"}, {0x000A, ""}};
    // Calling FirstRecord did not consume the first record, so the first NextRecord still returns
    // 0x0809.
    for (const Expected& e : expected) {
        auto r = s.NextRecord();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetId(), e.id);
        EXPECT_EQ(Payload(*r), e.payload);
    }
    // Once past the last record, NextRecord keeps returning nullptr.
    EXPECT_EQ(s.NextRecord(), nullptr);
    EXPECT_EQ(s.NextRecord(), nullptr);
}

TEST(CExcelRecordStream, StopsAtARecordThatRunsPastTheEnd)
{
    CExcelRecordStream s(16);
    s.WriteRecord(0x0809, 2, "ok");
    s.Bytes().Append("\x04\x02\x09\x00" "abc", 7);  // claims 9 bytes, holds 3
    // The "ok" record is returned, but the next header promises more bytes than remain, so no
    // record is made from it.
    ASSERT_NE(s.NextRecord(), nullptr);
    EXPECT_EQ(s.NextRecord(), nullptr);

    CExcelRecordStream header(16);
    header.Bytes().Append("\x0A\x00\x00", 3);  // not even a whole header
    EXPECT_EQ(header.FirstRecord(), nullptr);
    EXPECT_EQ(header.NextRecord(), nullptr);
}

TEST(CExcelRecordStream, KeepsOffsetsAndStartsAgainAfterReset)
{
    CExcelRecordStream s(8);
    s.WriteRecord(0x0085, 3, "one");
    s.AddOffset(0);
    // Length() is 7 here: the 4-byte header plus "one".
    s.AddOffset(s.Length());
    s.WriteRecord(0x0085, 3, "two");
    // The largest 32-bit value is stored and read back unchanged.
    s.AddOffset(0xFFFFFFFFu);
    EXPECT_EQ(s.GetOffset(0), 0u);
    EXPECT_EQ(s.GetOffset(1), 7u);
    EXPECT_EQ(s.GetOffset(2), 0xFFFFFFFFu);

    // Moving the cursor first shows that Reset rewinds reading as well as emptying the bytes.
    s.NextRecord();
    s.Reset();
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_EQ(s.NextRecord(), nullptr);
    s.WriteRecord(0x000A, 0, nullptr);
    EXPECT_EQ(Bytes(s), std::string("\x0A\x00\x00\x00", 4));
    // The offset list also starts over after Reset, so index 0 now holds 42.
    s.AddOffset(42);
    EXPECT_EQ(s.GetOffset(0), 42u);
    auto eof = s.NextRecord();
    ASSERT_NE(eof, nullptr);
    EXPECT_EQ(eof->GetId(), 0x000A);
}

} // namespace

/*
 * Checks the two storage modes of CExcelRecord: it either borrows the caller's buffer or holds its
 * own heap copy. Append, copy construction and assignment leave the record with bytes of its own.
 * Negative lengths throw, and RecordArray releases the records handed to it.
 */
#include <gtest/gtest.h>

#include "excel/CException.h"
#include "excel/CExcelRecord.h"

#include <cstring>
#include <string>

namespace {

std::string Payload(const CExcelRecord& r)
{
    return std::string(reinterpret_cast<const char*>(r.GetData()), static_cast<size_t>(r.GetLength()));
}

TEST(CExcelRecord, AppendingMakesAnOwnedCopy)
{
    // A writable array, so changing it later shows whether the record still points at it.
    char source[] = "abcd";
    CExcelRecord r(0x00FC, 4, source, false);
    EXPECT_EQ(r.GetId(), 0x00FC);
    EXPECT_EQ(r.GetData(), reinterpret_cast<unsigned char*>(source));
    EXPECT_FALSE(r.OwnsData());

    // Even an empty append copies the payload: it returns the new length 4, and the record now
    // owns a separate buffer.
    EXPECT_EQ(r.Append(nullptr, 0), 4);
    EXPECT_TRUE(r.OwnsData());
    EXPECT_NE(r.GetData(), reinterpret_cast<unsigned char*>(source));
    source[0] = 'X';
    EXPECT_EQ(Payload(r), "abcd");

    EXPECT_EQ(r.Append("efg", 3), 7);
    EXPECT_EQ(Payload(r), "abcdefg");
    EXPECT_EQ(r.GetData()[7], 0);  // spare byte for a terminator
    // An empty append leaves the length at 7.
    EXPECT_EQ(r.Append("", 0), 7);
}

TEST(CExcelRecord, OwnsOrBorrowsAndCopiesSafely)
{
    // Null data with length 0 is accepted, and appending to it gives a one-byte owned payload.
    CExcelRecord empty(0x000A, 0, nullptr, false);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(empty.Append("z", 1), 1);
    EXPECT_EQ(Payload(empty), "z");

    // Null data with the owning flag set yields a zero-filled payload of the stated length.
    CExcelRecord zeroed(0x0092, 6, nullptr, true);
    EXPECT_EQ(Payload(zeroed), std::string(6, '\0'));

    unsigned char* block = new unsigned char[3]{1, 2, 3};
    CExcelRecord owner(0x0203, 3, block, true);  // freed by the record
    // Copying an owning record duplicates its bytes, so each record holds its own buffer.
    CExcelRecord copy(owner);
    EXPECT_TRUE(copy.OwnsData());
    EXPECT_NE(copy.GetData(), owner.GetData());
    EXPECT_EQ(Payload(copy), Payload(owner));
    // Assignment takes both the id and the payload of the source.
    copy = empty;
    EXPECT_EQ(copy.GetId(), 0x000A);
    EXPECT_EQ(Payload(copy), "z");
    copy.SetData("hello", 5);
    EXPECT_EQ(Payload(copy), "hello");

    // A negative length throws CException, both in the constructor and in Append.
    EXPECT_THROW(CExcelRecord(0x0006, -1, nullptr, false), CException);
    EXPECT_THROW(copy.Append("x", -1), CException);
}

TEST(CExcelRecord, RecordArrayOwnsItsRecords)
{
    RecordArray records;
    for (int i = 0; i < 10; ++i) {
        records.Add(new CExcelRecord(static_cast<uint16_t>(i), 3, "abc", false));
        // Get(Count() - 1) is the record just added; appending gives it an owned payload, which
        // Clear has to release too.
        records.Get(records.Count() - 1)->Append("d", 1);
    }
    EXPECT_EQ(records.Count(), 10u);
    EXPECT_EQ(Payload(*records.Get(9)), "abcd");
    records.Clear();  // AddressSanitizer reports a leak if a record or payload stays
    EXPECT_EQ(records.Count(), 0u);
}

} // namespace

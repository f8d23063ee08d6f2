/*
 * Tests ColInfoArray, which keeps one column record for each index from 0 up to its size, and
 * CExcelColInfo, a 12-byte record whose default width is 8.
 */
#include "excel/ByteCodec.h"
#include "excel/CExcelColInfo.h"
#include "excel/CExcelRecordStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Columns(const ColInfoArray& list)
{
    std::vector<int> columns;
    for (size_t i = 0; i < list.Count(); ++i)
        columns.push_back(list.Get(i)->GetColumn());
    return columns;
}

TEST(ColumnRecords, FollowTheColumnCount)
{
    ColInfoArray list;
    const struct {
        size_t count;
        std::vector<int> columns;
    } steps[] = {
        {2, {0, 1}}, {5, {0, 1, 2, 3, 4}}, {3, {0, 1, 2}}, {3, {0, 1, 2}}, {0, {}}, {1, {0}},
    };
    for (const auto& step : steps) {
        // Resize grows and shrinks the list to exactly the given count; repeating a size leaves it
        // unchanged.
        list.Resize(step.count);
        EXPECT_EQ(Columns(list), step.columns) << step.count;
    }
}

TEST(ColumnRecords, PayloadIsOneColumnEightCharactersWide)
{
    CExcelColInfo info(7);
    ASSERT_EQ(info.GetLength(), 12);
    EXPECT_EQ(info.GetId(), 0x007D);
    // The first and last column are both 7. Bytes 4 and 5 hold 0x0800, which is 8*256, the default
    // width.
    const std::vector<unsigned char> expected = {7, 0, 7, 0, 0x00, 0x08, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<unsigned char>(info.GetData(), info.GetData() + 12), expected);
    EXPECT_EQ(info.GetWidth(), 8);
    info.SetWidth(20);
    // The width is stored in 1/256 units: 20*256 = 5120.
    EXPECT_EQ(GetU16(info.GetData(), 4), 20 * 256);
    EXPECT_EQ(info.GetWidth(), 20);

    ColInfoArray list;
    list.Resize(2);
    CExcelRecordStream stream(16);
    list.Write(stream);
    // Two records take 32 bytes of the stream, 16 for each.
    EXPECT_EQ(stream.Length(), 2u * 16u);
}

} // namespace

/*
 * Checks how CExcelIndex turns a table of CExcelCell rows into sheet records. For each block of up
 * to 32 rows it writes the ROW records, then one record per non-empty cell (the record type chosen
 * by value, adjacent RK numbers merged into MulRK), then a DBCELL. RecordsOf walks the stream's
 * headers so tests can compare ids, payload bytes and positions. The index's own payload (row
 * count, a value passed to Write, one entry per block) is checked against where the records
 * landed. A last test has xlrd read the records back through XlrdOracle.
 */
#include "XlrdOracle.h"

#include "excel/ByteCodec.h"
#include "excel/CByteBuffer.h"
#include "excel/CException.h"
#include "excel/CExcelIndex.h"
#include "excel/CExcelRecordStream.h"
#include "excel/CExcelSST.h"
#include "excel/CExcelSheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Facts = std::vector<std::string>;

struct Record {
    int id;
    size_t offset;
    Bytes payload;
};

// Walks 4-byte headers (u16 id, u16 length) and records where each record starts; it stops when
// fewer than 4 bytes remain.
std::vector<Record> RecordsOf(const CExcelRecordStream& stream)
{
    std::vector<Record> records;
    const unsigned char* p = stream.Bytes().Data();
    size_t at = 0;
    while (at + 4 <= stream.Length()) {
        int id = GetU16(p, at);
        size_t size = GetU16(p, at + 2);
        records.push_back({id, at, Bytes(p + at + 4, p + at + 4 + size)});
        at += 4 + size;
    }
    return records;
}

std::vector<int> IdsOf(const std::vector<Record>& records)
{
    std::vector<int> ids;
    for (const Record& r : records)
        ids.push_back(r.id);
    return ids;
}

CVariant Text(const char* text)
{
    return CVariant(text);
}

CVariant DateTime(double serial)
{
    return CVariant(CDateTime(serial));
}

// A sheet table built from rows of values; Empty values leave the slot empty.
struct Table {
    RowArray rows;

    explicit Table(const std::vector<std::vector<CVariant>>& values)
    {
        for (const auto& line : values) {
            CellRow* row = new CellRow();
            // Each row is sized to its full line, so slot indices equal column numbers even with
            // empty slots.
            row->Resize(line.size());
            for (size_t c = 0; c < line.size(); ++c)
                if (line[c].GetType() != CVariant::Empty)
                    *row->Provide(c) = CExcelCell(line[c], nullptr);
            rows.Add(row);
        }
    }
};

// Record ids as they appear in the headers that RecordsOf reads.
const int kRowRecord = 0x0208, kRK = 0x027E, kMulRK = 0x00BD, kNumber = 0x0203, kLabel = 0x0204,
          kLabelSST = 0x00FD, kDBCell = 0x00D7;

TEST(RowWriter, CellsBecomeTheirRecords)
{
    CExcelSST sst;
    sst.Add("shared");
    // Each case is one row. Empty values and empty texts give no record and do not widen the row's
    // column range: cells {empty, "", 7} give one RK with first 2. A text found in the SST becomes
    // LABELSST, and other texts and the date become LABEL. Three adjacent RK numbers merge into
    // one MulRK. -4, 1.2345 and 1073741824 are written as NUMBER, while 0.5 stays RK.
    const struct {
        std::vector<CVariant> cells;
        std::vector<int> ids; // after the ROW record, before the DBCELL
        int first, lastPlusOne;
    } cases[] = {
        {{CVariant(1), CVariant(2), CVariant(3)}, {kMulRK}, 0, 3},
        {{Text("a"), CVariant(5), Text("b")}, {kLabel, kRK, kLabel}, 0, 3},
        {{CVariant(-4), CVariant(1.2345), CVariant(0.5)}, {kNumber, kNumber, kRK}, 0, 3},
        {{CVariant(1), CVariant(), CVariant(2)}, {kRK, kRK}, 0, 3},
        {{CVariant(), Text(""), CVariant(7)}, {kRK}, 2, 3},
        {{CVariant(), Text("")}, {}, 0, 0},
        {{Text("shared"), DateTime(36694.95)}, {kLabelSST, kLabel}, 0, 2},
        {{CVariant(1073741824), CVariant(12.0), CVariant(1.23)}, {kNumber, kMulRK}, 0, 3},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const auto& c = cases[i];
        Table table({c.cells});
        CExcelIndex index(table.rows);
        CExcelRecordStream stream(16);
        index.Write(stream, sst, 0, 0);
        std::vector<Record> records = RecordsOf(stream);
        std::vector<int> expected = {kRowRecord};
        expected.insert(expected.end(), c.ids.begin(), c.ids.end());
        expected.push_back(kDBCell);
        EXPECT_EQ(IdsOf(records), expected) << "case " << i;
        // The ROW payload holds the first column at byte 2 and one past the last column at byte 4.
        EXPECT_EQ(GetU16(records[0].payload.data(), 2), c.first) << "case " << i;
        EXPECT_EQ(GetU16(records[0].payload.data(), 4), c.lastPlusOne) << "case " << i;
    }
}

TEST(RowWriter, RecordBytes)
{
    CExcelSST sst;
    Table table({{CVariant(1), CVariant(2), CVariant(3), Text("x"), CVariant(-1), DateTime(36694.95)}});
    CExcelIndex index(table.rows);
    CExcelRecordStream stream(16);
    index.Write(stream, sst, 0, 0);
    std::vector<Record> records = RecordsOf(stream);
    ASSERT_EQ(records.size(), 6u);
    // The merged record is 24 bytes: row and first column, a 6-byte entry per cell, and the last
    // column, 2, at the end.
    EXPECT_EQ(records[1].payload, (Bytes{0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 14, 0, 0, 0, 2, 0}));
    // LABEL payload: row 0, column 3, xf 0, then the character count 1 and a zero byte before the
    // text.
    EXPECT_EQ(records[2].payload, (Bytes{0, 0, 3, 0, 0, 0, 1, 0, 0, 'x'}));
    // A NUMBER payload is 14 bytes, with the double at offset 6.
    EXPECT_EQ(records[3].payload.size(), 14u);
    EXPECT_EQ(GetDouble(records[3].payload.data(), 6), -1);
    // The date-valued cell is written as a LABEL holding its formatted text at column 5.
    const std::string label = "06/17/2000 22:48";
    Bytes expected = {0, 0, 5, 0, 0, 0, static_cast<unsigned char>(label.size()), 0, 0};
    expected.insert(expected.end(), label.begin(), label.end());
    EXPECT_EQ(records[4].payload, expected);
}

TEST(IndexWriter, BlocksOfThirtyTwoRowsAndTheirOffsets)
{
    const struct {
        int rows;
        int blocks;
        size_t payload;
    } cases[] = {{0, 0, 20}, {1, 1, 20}, {32, 1, 20}, {33, 2, 24}, {65, 3, 28}};
    for (const auto& c : cases) {
        std::vector<std::vector<CVariant>> values;
        for (int r = 0; r < c.rows; ++r)
            values.push_back({CVariant(r), Text(r % 2 ? "odd" : "even"), CVariant(r + 0.25)});
        Table table(values);
        CExcelIndex index(table.rows);
        EXPECT_EQ(index.BlockCount(), c.blocks) << c.rows;
        EXPECT_EQ(static_cast<size_t>(index.GetLength()), c.payload) << c.rows;
        // The index payload carries the row count at byte 8.
        EXPECT_EQ(GetU32(index.GetData(), 8), static_cast<uint32_t>(c.rows));

        CExcelSST sst;
        CExcelRecordStream stream(16);
        // Writing a 6-byte record first keeps the row records from starting at position 0, so the
        // offset arithmetic below is really exercised.
        stream.WriteRecord(0x0055, 2, "\x08\x00");
        const size_t base = 1000;
        index.Write(stream, sst, base, 77);
        // The last argument of Write lands in the index payload at byte 12.
        EXPECT_EQ(GetU32(index.GetData(), 12), 77u);

        // Check every DBCELL against the stream, as a reader would follow it.
        std::vector<Record> records = RecordsOf(stream);
        int block = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            if (records[i].id != kDBCell)
                continue;
            const Record& dbcell = records[i];
            // Each block's entry in the index equals the base passed to Write plus the position of
            // that block's DBCELL.
            EXPECT_EQ(GetU32(index.GetData(), 16 + 4 * block), base + dbcell.offset) << c.rows;
            // The DBCELL's first u32 is the distance back to the block's first ROW record,
            // followed by one u16 per row.
            size_t firstRow = dbcell.offset - GetU32(dbcell.payload.data(), 0);
            int rowsInBlock = static_cast<int>((dbcell.payload.size() - 4) / 2);
            bool pointsAtFirstRow = false;
            for (const Record& r : records)
                if (r.offset == firstRow)
                    pointsAtFirstRow = r.id == kRowRecord && GetU16(r.payload.data(), 0) == 32 * block;
            EXPECT_TRUE(pointsAtFirstRow) << c.rows << " block " << block;
            // The first cell record of each row of the block, found by its row field.
            std::vector<size_t> firstCells;
            for (int k = 0; k < rowsInBlock; ++k) {
                int row = 32 * block + k;
                for (const Record& r : records) {
                    if (r.id != kRowRecord && r.id != kDBCell && r.offset > firstRow && r.offset < dbcell.offset
                        && GetU16(r.payload.data(), 0) == row) {
                        firstCells.push_back(r.offset);
                        break;
                    }
                }
            }
            ASSERT_EQ(static_cast<int>(firstCells.size()), rowsInBlock) << c.rows;
            // ROW records take 20 bytes including their header. The first row entry is measured
            // from the second ROW record, and each later entry from the previous row's first cell.
            // With one row, ROW sits at 6 and its cells start at 26, which is also where secondRow
            // points, giving 0.
            const size_t secondRow = firstRow + 20;
            EXPECT_EQ(GetU16(dbcell.payload.data(), 4), firstCells[0] - secondRow) << c.rows;
            for (int k = 1; k < rowsInBlock; ++k)
                EXPECT_EQ(GetU16(dbcell.payload.data(), 4 + 2 * k), firstCells[k] - firstCells[k - 1]) << c.rows;
            ++block;
        }
        // With zero rows no DBCELL is written, so block stays 0.
        EXPECT_EQ(block, c.blocks) << c.rows;
    }
}

TEST(IndexWriter, ABlockRefusesAThirtyThirdRow)
{
    CExcelDBCell block;
    for (int r = 0; r < 32; ++r)
        block.AddRow(new CExcelRow(r, nullptr));
    try {
        block.AddRow(new CExcelRow(32, nullptr));
        ADD_FAILURE() << "33rd row accepted";
    } catch (const CException& e) {
        // The 33rd AddRow throws with this message, and the block still holds 32 rows.
        EXPECT_EQ(std::string(e.GetMessage().c_str()), "Can't have more than 32 rows in DBCELL record.");
    }
    EXPECT_EQ(block.RowCount(), 32);
}

TEST(WriterRecordsOracle, CellRecordsReadBackInXlrd)
{
    CExcelSST sst;
    sst.Add("shared");
    Table table({
        {CVariant(1), CVariant(2), CVariant(3), Text("shared"), Text("own text")},
        {CVariant(-4), CVariant(1.2345), CVariant(0.5), CVariant(), DateTime(36694.95)},
        {CVariant(), CVariant(), CVariant(1073741824), CVariant(12.34), CVariant(7)},
    });
    CExcelIndex index(table.rows);
    // The first callback supplies the SST, so "shared" can be resolved. The cells are written into
    // a separate stream with base 0 and their bytes appended.
    CByteBuffer stream = MakeWorkbookStream([&](CExcelRecordStream& s) { sst.Write(s); },
                                            [&](CExcelRecordStream& s) {
                                                CExcelRecordStream cells(16);
                                                index.Write(cells, sst, 0, 0);
                                                s.Bytes().Append(cells.Bytes().Data(), cells.Length());
                                            });
    Facts facts = XlrdFacts(stream);
    ASSERT_FALSE(facts.empty());
    ASSERT_NE(facts[0].substr(0, 5), "error") << facts[0];
    // Empty cells (1,3), (2,0) and (2,1) produce no fact, and the date cell reads back as text
    // (type 1).
    EXPECT_EQ(FactsStartingWith(facts, "cell "),
              (Facts{
                  "cell 0 0 type=2 xf=0 value=1.0",
                  "cell 0 1 type=2 xf=0 value=2.0",
                  "cell 0 2 type=2 xf=0 value=3.0",
                  "cell 0 3 type=1 xf=0 value='shared'",
                  "cell 0 4 type=1 xf=0 value='own text'",
                  "cell 1 0 type=2 xf=0 value=-4.0",
                  "cell 1 1 type=2 xf=0 value=1.2345",
                  "cell 1 2 type=2 xf=0 value=0.5",
                  "cell 1 4 type=1 xf=0 value='06/17/2000 22:48'",
                  "cell 2 2 type=2 xf=0 value=1073741824.0",
                  "cell 2 3 type=2 xf=0 value=12.34",
                  "cell 2 4 type=2 xf=0 value=7.0",
              }));
}

} // namespace

/*
 * Writes one worksheet row. WriteRecord puts the 16-byte ROW record into the stream and remembers
 * its offset; WriteCells then writes a record for each non-empty cell and patches the column range
 * back into that ROW record. Integers and doubles that fit the RK form are gathered by RKRun, so
 * that neighbouring ones share a MULRK record. Strings become LABELSST when the shared string
 * table already holds them, else LABEL. WriteRecord must run before WriteCells on the same stream,
 * because FinishRow writes through the remembered offset.
 */
#include "excel/CExcelRow.h"

#include <cstring>
#include <vector>

#include "excel/ByteCodec.h"
#include "excel/CExcelRecordStream.h"
#include "excel/CExcelSST.h"
#include "excel/CExcelSheet.h"
#include "excel/CExcelXF.h"
#include "excel/RecordNames.h"

namespace {

// A LABEL payload is 9 header bytes plus the text, so capping the text keeps the record within
// 65535 bytes.
const int kMaxLabelText = 65535 - 9;

// Consecutive RK cells of a row, written as one RK or MULRK record.
class RKRun {
public:
    // The payload starts with the row and the first column; each entry adds 6 bytes holding an xf
    // index and an RK value.
    explicit RKRun(int row) : bytes(4, 0) { PutU16(bytes.data(), 0, static_cast<uint16_t>(row)); }

    bool IsOpen() const { return entries > 0; }

    void Add(int column, int xf, int32_t rk)
    {
        // The first column is set only when a run opens; WriteCells flushes the run at every other
        // kind of cell, so the run's entries lie in adjacent columns.
        if (entries == 0)
            PutU16(bytes.data(), 2, static_cast<uint16_t>(column));
        size_t at = bytes.size();
        bytes.resize(at + 6);
        PutU16(bytes.data(), at, static_cast<uint16_t>(xf));
        PutI32(bytes.data(), at + 2, rk);
        ++entries;
    }

    void Flush(CExcelRecordStream& stream)
    {
        if (entries == 0)
            return;
        // A single entry is written as RK, which is the first 10 bytes of the buffer: row, column,
        // xf and the RK value.
        if (entries < 2) {
            stream.WriteRecord(XL_RK, 10, bytes.data());
        } else {
            int first = GetU16(bytes.data(), 2);
            size_t at = bytes.size();
            bytes.resize(at + 2);
            // The MULRK payload ends with the last column: three entries from column 3 give 3 + 3
            // - 1 = 5 and a size of 4 + 18 + 2 = 24 bytes.
            PutU16(bytes.data(), at, static_cast<uint16_t>(first + entries - 1));
            stream.WriteRecord(XL_MULRK, bytes.size(), bytes.data());
        }
        // Cut back to the row and column prefix, so the same object can open the next run.
        bytes.resize(4);
        entries = 0;
    }

private:
    std::vector<unsigned char> bytes;
    int entries = 0;
};

void CellHeader(unsigned char* record, int row, int column, int xf)
{
    PutU16(record, 0, static_cast<uint16_t>(row));
    PutU16(record, 2, static_cast<uint16_t>(column));
    PutU16(record, 4, static_cast<uint16_t>(xf));
}

void WriteNumber(CExcelRecordStream& stream, int row, int column, int xf, double value)
{
    unsigned char record[14];
    CellHeader(record, row, column, xf);
    // NUMBER is the 6-byte cell header followed by an 8-byte double, 14 bytes in all.
    PutDouble(record, 6, value);
    stream.WriteRecord(XL_NUMBER, sizeof record, record);
}

void WriteLabel(CExcelRecordStream& stream, int row, int column, int xf, const char* text)
{
    size_t length = std::strlen(text);
    if (length > static_cast<size_t>(kMaxLabelText))
        length = static_cast<size_t>(kMaxLabelText);
    // The byte after the 2-byte length stays 0, and the text bytes follow it unchanged.
    std::vector<unsigned char> record(9 + length, 0);
    CellHeader(record.data(), row, column, xf);
    PutU16(record.data(), 6, static_cast<uint16_t>(length));
    std::memcpy(record.data() + 9, text, length);
    stream.WriteRecord(XL_LABEL, record.size(), record.data());
}

} // namespace

CExcelRow::CExcelRow(int rowIndex, const CellRow* sheetRow)
    : CExcelRecord(kRecordId, kSize, nullptr, true), rowIndex(rowIndex), recordOffset(0), cellsOffset(0),
      firstColumn(-1), lastColumn(-1), sheetRow(sheetRow)
{
    PutU16(data, 0, static_cast<uint16_t>(rowIndex));
    PutU16(data, 6, static_cast<uint16_t>(sheetRow != nullptr ? sheetRow->height : 0xFF));
    PutU16(data, 10, 0x3054);
}

void CExcelRow::WriteRecord(CExcelRecordStream& stream)
{
    // Taken before the write, so FinishRow finds this record's payload at recordOffset + 4.
    recordOffset = stream.Length();
    stream.WriteRecord(*this);
}

void CExcelRow::WriteCells(CExcelRecordStream& stream, const CExcelSST& sharedStrings)
{
    cellsOffset = stream.Length();
    // Reset, so that writing the row again rebuilds its column range from nothing.
    firstColumn = lastColumn = -1;
    RKRun run(rowIndex);
    size_t count = sheetRow != nullptr ? sheetRow->Count() : 0;
    for (size_t c = 0; c < count; ++c) {
        const CExcelCell* cell = sheetRow->Get(c);
        int column = static_cast<int>(c);
        int type = cell != nullptr ? cell->GetType() : CVariant::Empty;
        int xf = cell != nullptr && cell->GetXF() != nullptr ? cell->GetXF()->GetIndex() : 0;
        // Any cell that cannot join an RK run, including an empty one, closes the open run, which
        // keeps each run's columns adjacent.
        if (type != CVariant::Int && type != CVariant::Double)
            run.Flush(stream);

        bool wrote = true;
        int32_t rk = 0;
        switch (type) {
        case CVariant::Empty:
            wrote = false;
            break;
        case CVariant::Int:
            // The int goes to EncodeRKInt as its uint32_t bits. When it does not fit, the run is
            // flushed first, so the records stay in column order, and the value is written as a
            // NUMBER.
            if (EncodeRKInt(static_cast<uint32_t>(cell->GetInt()), rk)) {
                run.Add(column, xf, rk);
            } else {
                run.Flush(stream);
                WriteNumber(stream, rowIndex, column, xf, cell->GetInt());
            }
            break;
        case CVariant::Double:
            if (EncodeRKDouble(cell->GetDouble(), rk)) {
                run.Add(column, xf, rk);
            } else {
                run.Flush(stream);
                WriteNumber(stream, rowIndex, column, xf, cell->GetDouble());
            }
            break;
        case CVariant::String: {
            const char* text = cell->GetString();
            // Empty strings write no record and do not count toward the row's column range.
            if (text == nullptr || text[0] == '\0') {
                wrote = false;
                break;
            }
            // Only strings the table already holds become LABELSST; this lookup never adds to the
            // table.
            int index = sharedStrings.FindText(text);
            if (index >= 0) {
                unsigned char record[10];
                CellHeader(record, rowIndex, column, xf);
                PutU32(record, 6, static_cast<uint32_t>(index));
                stream.WriteRecord(XL_LABELSST, sizeof record, record);
            } else {
                WriteLabel(stream, rowIndex, column, xf, text);
            }
            break;
        }
        default:
            // Every other cell type is written as a LABEL holding its text form.
            WriteLabel(stream, rowIndex, column, xf, cell->ToString().c_str());
            break;
        }
        if (wrote) {
            if (firstColumn < 0)
                firstColumn = column;
            lastColumn = column;
        }
    }
    // The last run is flushed before FinishRow.
    run.Flush(stream);
    FinishRow(stream);
}

void CExcelRow::FinishRow(CExcelRecordStream& stream) const
{
    // A row with no written cell keeps the zero column fields that it was written with.
    if (firstColumn < 0)
        return;
    unsigned char* payload = stream.Bytes().Data() + recordOffset + 4;
    PutU16(payload, 2, static_cast<uint16_t>(firstColumn));
    // The stored end is one past the last cell: cells in columns 2 to 5 give 2 and 6.
    PutU16(payload, 4, static_cast<uint16_t>(lastColumn + 1));
}

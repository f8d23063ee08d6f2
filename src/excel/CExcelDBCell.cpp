/*
 * Groups up to 32 rows into one block and writes it in the order a worksheet needs: every ROW
 * record first, then each row's cells, then the DBCELL record. The DBCELL payload holds, in its
 * first four bytes, the byte count from the block's first ROW record to the DBCELL itself, then
 * one 16-bit offset per row. Write also stores where the DBCELL record starts, which CExcelIndex
 * reads afterwards.
 */
#include "excel/CExcelDBCell.h"

#include "excel/ByteCodec.h"
#include "excel/CException.h"
#include "excel/CExcelRecordStream.h"

namespace {

const size_t kRowRecordSize = 20; // a ROW record with its header

} // namespace

CExcelDBCell::CExcelDBCell() : CExcelRecord(kRecordId, 0, nullptr, true), streamOffset(0) {}

void CExcelDBCell::AddRow(CExcelRow* row)
{
    // The block has taken ownership of the row, so a rejected row is deleted before the throw.
    if (RowCount() >= kMaxRows) {
        delete row;
        throw CException("Can't have more than 32 rows in DBCELL record.", "", 0, "");
    }
    rowRecords.Add(row);
}

void CExcelDBCell::Write(CExcelRecordStream& stream, const CExcelSST& sharedStrings)
{
    size_t start = stream.Length();
    int rows = RowCount();
    if (rows == 0)
        return;
    // Four bytes for the distance back plus two per row, e.g. 32 rows give a 68-byte payload.
    SetData(nullptr, 2 * rows + 4);
    for (int i = 0; i < rows; ++i)
        GetRow(i)->WriteRecord(stream);
    size_t previous = 0;
    for (int i = 0; i < rows; ++i) {
        CExcelRow* row = GetRow(i);
        row->WriteCells(stream, sharedStrings);
        size_t d = row->GetStreamOffset() - start;
        // Slot 0 gets d minus 20 and each later slot the gap to the previous row, e.g. d values
        // 660 and 700 give 640 and 40.
        PutU16(data, static_cast<size_t>(4 + 2 * i), static_cast<uint16_t>(d - previous - kRowRecordSize));
        previous = d - kRowRecordSize;
    }
    PutU32(data, 0, static_cast<uint32_t>(stream.Length() - start));
    // The stream length just before the record is written is the DBCELL's own offset within the
    // sheet stream.
    streamOffset = stream.Length();
    stream.WriteRecord(*this);
}

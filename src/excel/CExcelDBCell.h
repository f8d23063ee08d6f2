#pragma once
// A block of at most 32 rows of a written worksheet: their ROW records, their
// cell records and the DBCELL record that points back into them.

#include <cstddef>
#include <cstdint>

#include "excel/CExcelRecord.h"
#include "excel/CExcelRow.h"
#include "excel/RecordNames.h"

class CExcelRecordStream;
class CExcelSST;

class CExcelDBCell : public CExcelRecord {
public:
    static const uint16_t kRecordId = XL_DBCELL;
    static const int kMaxRows = 32;

    CExcelDBCell();

    // Takes the row over; a 33rd row throws CException.
    void AddRow(CExcelRow* row);
    int RowCount() const { return static_cast<int>(rowRecords.Count()); }
    CExcelRow* GetRow(int i) const { return rowRecords.Get(static_cast<size_t>(i)); }
    // Writes the ROW records, the cells and the DBCELL record; an empty block writes nothing.
    void Write(CExcelRecordStream& stream, const CExcelSST& sharedStrings);
    size_t GetStreamOffset() const { return streamOffset; }

private:
    RowRecordArray rowRecords;
    size_t streamOffset;
};

class DBCellArray : public COwningArray<CExcelDBCell> {
public:
    using COwningArray<CExcelDBCell>::COwningArray;
};

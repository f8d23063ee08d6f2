#pragma once
// Writer records of a worksheet's cell table: a ROW record and the cell records
// of its row (RK, MULRK, NUMBER, LABELSST or LABEL).

#include <cstddef>
#include <cstdint>

#include "excel/CExcelRecord.h"
#include "excel/COwningArray.h"
#include "excel/RecordNames.h"

class CellRow;
class CExcelRecordStream;
class CExcelSST;

class CExcelRow : public CExcelRecord {
public:
    static const uint16_t kRecordId = XL_ROW;
    static const int kSize = 16;

    CExcelRow(int rowIndex, const CellRow* sheetRow);

    // Remembers where the ROW record goes and writes it.
    void WriteRecord(CExcelRecordStream& stream);
    // Writes the row's cell records, then fills the column range into the ROW
    // record already in the stream.
    void WriteCells(CExcelRecordStream& stream, const CExcelSST& sharedStrings);
    // Where the row's first cell record starts.
    size_t GetStreamOffset() const { return cellsOffset; }
    int GetRowIndex() const { return rowIndex; }
    int GetFirstColumn() const { return firstColumn; }
    int GetLastColumn() const { return lastColumn; }

private:
    void FinishRow(CExcelRecordStream& stream) const;

    int rowIndex;
    size_t recordOffset;
    size_t cellsOffset;
    int firstColumn;
    int lastColumn;
    const CellRow* sheetRow;
};

class RowRecordArray : public COwningArray<CExcelRow> {
public:
    using COwningArray<CExcelRow>::COwningArray;
};

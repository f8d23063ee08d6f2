#pragma once
// The INDEX record of a written worksheet and the row blocks it points to.

#include <cstddef>
#include <cstdint>

#include "excel/CExcelDBCell.h"
#include "excel/CExcelRecord.h"
#include "excel/RecordNames.h"

class CExcelRecordStream;
class CExcelSST;
class RowArray;

class CExcelIndex : public CExcelRecord {
public:
    static const uint16_t kRecordId = XL_INDEX;

    // One block per 32 rows of the sheet's table.
    explicit CExcelIndex(const RowArray& sheetRows);

    // Writes every block and fills the payload with the DEFCOLWIDTH position
    // and the absolute position of each DBCELL record (base: where the sheet's
    // stream starts in the workbook stream).
    void Write(CExcelRecordStream& stream, const CExcelSST& sharedStrings, size_t base,
               size_t defaultWidthPosition);
    int BlockCount() const { return static_cast<int>(blocks.Count()); }
    CExcelDBCell* GetBlock(int i) const { return blocks.Get(static_cast<size_t>(i)); }

private:
    const RowArray& sheetRows;
    DBCellArray blocks;
};

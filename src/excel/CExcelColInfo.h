#pragma once
// COLINFO records of a sheet, one per column of its table; the sheet keeps the
// list in step with its column count.

#include <cstddef>
#include <cstdint>

#include "excel/CExcelRecord.h"
#include "excel/COwningArray.h"
#include "excel/RecordNames.h"

class CExcelRecordStream;

class CExcelColInfo : public CExcelRecord {
public:
    static const uint16_t kRecordId = XL_COLINFO;
    static const int kSize = 12;

    // Column `column`, 8 characters wide, XF 0.
    explicit CExcelColInfo(int column = 0);

    int GetColumn() const;
    // Width in whole characters (0 to 255).
    int GetWidth() const;
    void SetWidth(int characters);
};

class ColInfoArray : public COwningArray<CExcelColInfo> {
public:
    using COwningArray<CExcelColInfo>::COwningArray;

    // Entry c describes column c: shrinking destroys the surplus records,
    // growing appends records for the new columns.
    void Resize(size_t n);
    void Write(CExcelRecordStream& stream) const;
};

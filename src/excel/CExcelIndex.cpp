/*
 * Builds the INDEX record of one worksheet. The constructor splits the sheet's rows into blocks of
 * 32 and sizes the payload, but the DEFCOLWIDTH position and the DBCELL offsets are filled only by
 * Write, after each block has been written. The record keeps a reference to the sheet's rows, so
 * they must outlive it.
 */
#include "excel/CExcelIndex.h"

#include "excel/ByteCodec.h"
#include "excel/CExcelSheet.h"

CExcelIndex::CExcelIndex(const RowArray& sheetRows)
    : CExcelRecord(kRecordId, 0, nullptr, true), sheetRows(sheetRows)
{
    size_t n = sheetRows.Count();
    // Rounds up, e.g. 70 rows give 3 blocks and a 28-byte payload; 0 rows still reserve one 4-byte
    // slot.
    size_t blockCount = (n + CExcelDBCell::kMaxRows - 1) / CExcelDBCell::kMaxRows;
    SetData(nullptr, static_cast<int>(16 + 4 * (blockCount > 0 ? blockCount : 1)));
    PutU32(data, 8, static_cast<uint32_t>(n));
    for (size_t r = 0; r < n; ++r) {
        if (r % CExcelDBCell::kMaxRows == 0)
            blocks.Add(new CExcelDBCell());
        // Row r lands in block r / 32 and keeps r as its row number.
        blocks.Get(blocks.Count() - 1)->AddRow(new CExcelRow(static_cast<int>(r), sheetRows.Get(r)));
    }
}

void CExcelIndex::Write(CExcelRecordStream& stream, const CExcelSST& sharedStrings, size_t base,
                        size_t defaultWidthPosition)
{
    PutU32(data, 12, static_cast<uint32_t>(defaultWidthPosition));
    for (size_t i = 0; i < blocks.Count(); ++i) {
        CExcelDBCell* block = blocks.Get(i);
        block->Write(stream, sharedStrings);
        // Slot i at byte 16 + 4i holds the DBCELL's offset within the sheet plus base.
        PutU32(data, 16 + 4 * i, static_cast<uint32_t>(base + block->GetStreamOffset()));
    }
}

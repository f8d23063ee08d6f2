// The worksheet substream of a written workbook.
#include <cstring>

#include "excel/ByteCodec.h"
#include "excel/CExcelBook.h"
#include "excel/CExcelIndex.h"
#include "excel/CExcelRecordStream.h"
#include "excel/CExcelSheet.h"
#include "excel/CException.h"

namespace {

void WriteCalculationSettings(CExcelRecordStream& stream)
{
    stream.WriteU16Record(0x000D, 1);   // CALCMODE
    stream.WriteU16Record(0x000C, 100); // CALCCOUNT
    stream.WriteU16Record(0x000F, 1);   // REFMODE
    stream.WriteU16Record(0x0011, 0);   // ITERATION
    unsigned char delta[8];
    PutDouble(delta, 0, 0.001);
    stream.WriteRecord(0x0010, sizeof delta, delta); // DELTA
    stream.WriteU16Record(0x005F, 1);                     // SAVERECALC
    stream.WriteU16Record(0x002A, 0);                     // PRINTHEADERS
    stream.WriteU16Record(0x002B, 0);                     // PRINTGRIDLINES
    stream.WriteU16Record(0x0082, 1);                     // GRIDSET
    const unsigned char guts[8] = {};
    stream.WriteRecord(0x0080, sizeof guts, guts); // GUTS
    unsigned char rowHeight[4];
    PutU16(rowHeight, 0, 0);
    PutU16(rowHeight, 2, 255);
    stream.WriteRecord(0x0225, sizeof rowHeight, rowHeight); // DEFAULTROWHEIGHT
    stream.WriteU16Record(0x0081, 0x04C1);                        // WSBOOL
    stream.WriteRecord(0x0014, 0, nullptr);                  // HEADER
    stream.WriteRecord(0x0015, 0, nullptr);                  // FOOTER
    stream.WriteU16Record(0x0083, 0);                             // HCENTER
    stream.WriteU16Record(0x0084, 0);                             // VCENTER
}

void WritePageSetup(CExcelRecordStream& stream)
{
    unsigned char setup[34] = {};
    PutU16(setup, 0, 0);   // paper size
    PutU16(setup, 2, 255); // scale
    PutU16(setup, 4, 1);   // first page number
    PutU16(setup, 6, 1);   // fit to width
    PutU16(setup, 8, 1);   // fit to height
    PutU16(setup, 10, 0x0004);
    PutDouble(setup, 16, 0.5); // header margin
    PutDouble(setup, 24, 0.5); // footer margin
    PutU16(setup, 32, 0x4A4E); // copies
    stream.WriteRecord(0x00A1, sizeof setup, setup);
}

// The row blocks hold 16-bit distances between rows and 32-bit positions:
// a sheet that outgrows them cannot be written.
void CheckBlockDistances(const CExcelIndex& index, size_t base, const CStr& sheetName)
{
    for (int b = 0; b < index.BlockCount(); ++b) {
        const CExcelDBCell* block = index.GetBlock(b);
        size_t previous = block->GetRow(0)->GetStreamOffset();
        for (int i = 1; i < block->RowCount(); ++i) {
            const size_t next = block->GetRow(i)->GetStreamOffset();
            if (next - previous > 0xFFFF)
                throw CException(CStr("The sheet '") + sheetName
                                 + "' has a row too large for a DBCELL record.");
            previous = next;
        }
        if (base + block->GetStreamOffset() > 0xFFFFFFFFu)
            throw CException("The workbook is too large: a stream position exceeds 32 bits.");
    }
}

void WriteWindow(CExcelRecordStream& stream)
{
    unsigned char window[18] = {};
    PutU16(window, 0, 0x06B6);
    window[6] = 0x40; // grid line colour: the window text colour
    stream.WriteRecord(0x023E, sizeof window, window);

    unsigned char selection[15] = {};
    selection[0] = 3; // pane
    PutU16(selection, 7, 1); // one range: A1:A1
    stream.WriteRecord(0x001D, sizeof selection, selection);
}

} // namespace

void CExcelSheet::Write(size_t base)
{
    if (RowCount() > MaxRows + 1 || ColumnCount() > MaxColumns)
        throw CException(CStr("The sheet '") + name + "' is too large to be written.");
    recordStream.Reset();
    recordStream.WriteBof(0x0010, 0x49); // worksheet

    CExcelIndex index(rows);
    const size_t indexPosition = recordStream.Length();
    recordStream.WriteRecord(index);

    WriteCalculationSettings(recordStream);
    WritePageSetup(recordStream);

    const size_t defColWidthPosition = base + recordStream.Length();
    recordStream.WriteU16Record(0x0055, 8); // DEFCOLWIDTH

    unsigned char dimensions[14] = {};
    PutU32(dimensions, 4, static_cast<uint32_t>(RowCount()));
    PutU16(dimensions, 10, static_cast<uint16_t>(RowCount() != 0 ? ColumnCount() : 0));
    recordStream.WriteRecord(0x0200, sizeof dimensions, dimensions);

    columns.Write(recordStream);

    if (!book)
        throw CException(CStr("The sheet '") + name + "' doesn't have parent book.",
                         "../src/excel/CExcelSheet", 463);
    index.Write(recordStream, book->GetSST(), base, defColWidthPosition);
    CheckBlockDistances(index, base, name);

    WriteWindow(recordStream);
    memcpy(recordStream.Bytes().Data() + indexPosition + 4, index.GetData(),
           static_cast<size_t>(index.GetLength()));
    recordStream.WriteRecord(0x000A, 0, nullptr); // EOF
}

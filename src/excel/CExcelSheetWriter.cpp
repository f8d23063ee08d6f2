// The worksheet substream of a written workbook, and the sheet operations
// that only a writer needs.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "excel/ByteCodec.h"
#include "excel/CDateTime.h"
#include "excel/CExcelBook.h"
#include "excel/CExcelIndex.h"
#include "excel/CExcelRecordStream.h"
#include "excel/CExcelSheet.h"
#include "excel/CException.h"
#include "excel/RecordNames.h"

namespace {

// Writes the same calculation, print and margin records for every sheet, whatever it holds, in
// this fixed sequence. DELTA carries the double 0.001 in its eight bytes, GUTS is eight zero
// bytes, DEFAULTROWHEIGHT holds the words 0 and 255, and HEADER and FOOTER go out with empty
// payloads.
void WriteCalculationSettings(CExcelRecordStream& stream)
{
    stream.WriteU16Record(XL_CALCMODE, 1);
    stream.WriteU16Record(XL_CALCCOUNT, 100);
    stream.WriteU16Record(XL_REFMODE, 1);
    stream.WriteU16Record(XL_ITERATION, 0);
    unsigned char delta[8];
    PutDouble(delta, 0, 0.001);
    stream.WriteRecord(XL_DELTA, sizeof delta, delta);
    stream.WriteU16Record(XL_SAVERECALC, 1);
    stream.WriteU16Record(XL_PRINTHEADERS, 0);
    stream.WriteU16Record(XL_PRINTGRIDLINES, 0);
    stream.WriteU16Record(XL_GRIDSET, 1);
    const unsigned char guts[8] = {};
    stream.WriteRecord(XL_GUTS, sizeof guts, guts);
    unsigned char rowHeight[4];
    PutU16(rowHeight, 0, 0);
    PutU16(rowHeight, 2, 255);
    stream.WriteRecord(XL_DEFAULTROWHEIGHT, sizeof rowHeight, rowHeight);
    stream.WriteU16Record(XL_WSBOOL, 0x04C1);
    stream.WriteRecord(XL_HEADER, 0, nullptr);
    stream.WriteRecord(XL_FOOTER, 0, nullptr);
    stream.WriteU16Record(XL_HCENTER, 0);
    stream.WriteU16Record(XL_VCENTER, 0);
}

void WritePageSetup(CExcelRecordStream& stream)
{
    // Bytes 12 to 15 are never set and stay zero from the initialiser.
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
    stream.WriteRecord(XL_SETUP, sizeof setup, setup);
}

// The row blocks hold 16-bit distances between rows and 32-bit positions:
// a sheet that outgrows them cannot be written.
void CheckBlockDistances(const CExcelIndex& index, size_t base, const CStr& sheetName)
{
    // Within a block, each row's stream offset may lie at most 0xFFFF past the one before it: rows
    // at 100 and 70000 are 69900 apart and throw. A block's own offset, added to the sheet's base
    // in the workbook stream, must also fit in 32 bits.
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
    stream.WriteRecord(XL_WINDOW2, sizeof window, window);

    // Every byte but the pane and the range count stays zero, so the active cell and its one range
    // both sit at A1.
    unsigned char selection[15] = {};
    selection[0] = 3; // pane
    PutU16(selection, 7, 1); // one range: A1:A1
    stream.WriteRecord(XL_SELECTION, sizeof selection, selection);
}

} // namespace

// Reset empties the record stream first, so each call rebuilds the substream from its BOF. The
// index record goes down early at indexPosition, and at the end its payload is overwritten with
// index.GetData(), past the 4-byte record header. The index's length must therefore not change in
// between. DEFCOLWIDTH's position is taken as a workbook position, base plus the substream's
// length so far.
void CExcelSheet::Write(size_t base)
{
    if (RowCount() > MaxRows + 1 || ColumnCount() > MaxColumns)
        throw CException(CStr("The sheet '") + name + "' is too large to be written.");
    recordStream.Reset();
    recordStream.WriteBof(kWorksheetSubstream, 0x49);

    CExcelIndex index(rows);
    const size_t indexPosition = recordStream.Length();
    recordStream.WriteRecord(index);

    WriteCalculationSettings(recordStream);
    WritePageSetup(recordStream);

    const size_t defColWidthPosition = base + recordStream.Length();
    recordStream.WriteU16Record(XL_DEFCOLWIDTH, 8);

    unsigned char dimensions[14] = {};
    PutU32(dimensions, 4, static_cast<uint32_t>(RowCount()));
    PutU16(dimensions, 10, static_cast<uint16_t>(RowCount() != 0 ? ColumnCount() : 0));
    recordStream.WriteRecord(XL_DIMENSIONS, sizeof dimensions, dimensions);

    columns.Write(recordStream);

    if (!book)
        throw CException(CStr("The sheet '") + name + "' doesn't have parent book.",
                         "../src/excel/CExcelSheet", 463);
    index.Write(recordStream, book->GetSST(), base, defColWidthPosition);
    CheckBlockDistances(index, base, name);

    WriteWindow(recordStream);
    memcpy(recordStream.Bytes().Data() + indexPosition + 4, index.GetData(),
           static_cast<size_t>(index.GetLength()));
    recordStream.WriteRecord(XL_EOF, 0, nullptr);
}
// Each stored cell is made null but kept, so the rows keep their entries and room and cellRoom
// stays as it was. The return is the row count, not the number of cells cleared.
int CExcelSheet::ClearCells()
{
    recordStream.Reset();
    for (size_t r = 0; r < rows.Count(); ++r) {
        CellRow* cells = rows.Get(r);
        for (size_t i = 0; i < cells->StoredCount(); ++i)
            cells->CellAt(i).SetNull();
    }
    return RowCount();
}

// Upper bounds are clamped to the table and lower ones to 0; a range whose first lies above its
// last does nothing yet returns 1. Each cell in the range is provided, so formatting empty cells
// adds entries and charged room. On a 3-by-2 table, rows 0-10 and columns 0-10 clamp to six cells.
int CExcelSheet::SetXFRange(CExcelXF* xf, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (RowCount() == 0 || ColumnCount() == 0)
        return 0;
    if (lastRow >= RowCount())
        lastRow = RowCount() - 1;
    if (lastColumn >= ColumnCount())
        lastColumn = ColumnCount() - 1;
    for (int r = firstRow < 0 ? 0 : firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn < 0 ? 0 : firstColumn; c <= lastColumn; ++c)
            ProvideCell(r, c)->SetXF(xf);
    }
    return 1;
}

// The result points into textBuffer: the next call overwrites it, and snprintf cuts text past 67
// characters. Other types print x with %.10g, so 1/3 gives 0.3333333333. A date type gives the
// date, plus a space and the time only when x has a fractional part.
const char* CExcelSheet::NumberToText(double x, int xfIndex)
{
    int type = 0;
    if (book && xfIndex >= 0 && xfIndex < book->GetFormats().XFCount())
        type = book->GetNumericFormat(book->GetFormats().GetXF(xfIndex)->GetFormatIndex()).GetType();
    CStr text;
    if (type != CVariant::Date && type != CVariant::DateTime) {
        char number[sizeof textBuffer];
        snprintf(number, sizeof number, "%.10g", x);
        text = number;
    } else {
        const CDateTime date(x);
        text = date.DateText();
        if (x != std::floor(x)) {
            if (!text.IsEmpty())
                text += ' ';
            text += date.TimeText(false);
        }
    }
    snprintf(textBuffer, sizeof textBuffer, "%s", text.c_str());
    return textBuffer;
}

// Spaces go along with control bytes, since 0x20 is below 0x21: "abc \r\n" becomes "abc". The cast
// keeps bytes of 0x80 and above from reading as negative and being cut.
void RTrimControl(char* text)
{
    size_t n = strlen(text);
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) < 0x21)
        text[--n] = 0;
}

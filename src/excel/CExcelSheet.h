// One sheet of a workbook: its name and a rectangular table of cells, filled
// from the sheet's BIFF substream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "excel/CExcelCell.h"
#include "excel/CExcelColInfo.h"
#include "excel/CExcelRecordStream.h"
#include "excel/COwningArray.h"
#include "excel/CStr.h"

class CByteBuffer;
class CExcelBook;
class CExcelXF;

// One row of the table. A slot that no record filled holds no cell (null):
// it reads as an empty value, and a sparse sheet costs a pointer per cell.
class CellRow : public COwningArray<CExcelCell>
{
public:
    CellRow() : height(0xFF) {}
    // Grows with empty slots, or destroys the surplus cells.
    void Resize(size_t n);
    // The cell at `column` (within the row), made empty when there is none yet.
    CExcelCell* Provide(size_t column);

    int height;
};

class RowArray : public COwningArray<CellRow>
{
};

class CExcelSheet
{
public:
    // BIFF8 limits of a sheet.
    enum { MaxRows = 65535, MaxColumns = 256 };

    CExcelSheet(const CStr& name, uint32_t streamOffset, CExcelBook* book);

    int Parse(const CByteBuffer& stream, size_t& position);
    void HandleRecord(uint16_t id, size_t size, const unsigned char* data);

    int SetCell(int row, int column, const CVariant& value, CExcelXF* xf);
    int SetNumber(int row, int column, double x, int integral, CExcelXF* xf);
    void Resize(int rowCount, int columnCount);

    int RowCount() const { return static_cast<int>(rows.Count()); }
    int ColumnCount() const;
    const CStr& GetName() const { return name; }
    uint32_t GetStreamOffset() const { return streamOffset; }
    CExcelRecordStream& GetStream() { return recordStream; }
    const ColInfoArray& GetColumns() const { return columns; }
    // The row's cells; a slot may be null (an empty cell).
    const CellRow* GetRow(int row) const { return rows.Get(row); }
    // The cell at (row, column), or null when it is empty or outside the table.
    const CExcelCell* GetCell(int row, int column) const;

    int ClearCells();
    int SetXFRange(CExcelXF* xf, int firstRow, int firstColumn, int lastRow, int lastColumn);
    const char* NumberToText(double x, int xfIndex);

    // Writer side: the sheet's substream into its record stream; `base` is
    // where that substream will start in the workbook stream.
    void Write(size_t base);

private:
    CExcelXF* XFAt(const unsigned char* data) const;
    int FormatType(const CExcelXF* xf) const;
    double DateSerial(double x) const;
    bool IsBiff8() const { return biffVersion >= 0x0600; }
    void ReportProgress(size_t position, size_t length, int& lastPercent);

    CStr name;
    char textBuffer[68];
    CExcelBook* book;
    uint16_t biffVersion;
    ColInfoArray columns;
    uint32_t streamOffset;
    CExcelRecordStream recordStream;
    RowArray rows;
    // The cell of the last FORMULA whose text result follows in a STRING record.
    bool stringPending;
    int formulaRow;
    int formulaColumn;
};

// Cuts every trailing byte below 0x21 in place.
void RTrimControl(char* text);

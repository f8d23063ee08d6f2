// One sheet of a workbook: its name and a rectangular table of cells, filled
// from the sheet's BIFF substream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "excel/CExcelCell.h"
#include "excel/CExcelColInfo.h"
#include "excel/CExcelRecordStream.h"
#include "excel/COwningArray.h"
#include "excel/CStr.h"

class CByteBuffer;
class CExcelBook;
class CExcelXF;

// One row of the table: the cells that records filled, in column order, each
// with its column. A column without a cell reads as an empty value, so a row
// costs what it holds, however far out its cells lie.
class CellRow
{
public:
    CellRow() : height(0xFF) {}
    // One past the last column that holds a cell; 0 for a row without cells.
    size_t Count() const { return cells.empty() ? 0 : cells.back().column + 1u; }
    // The cell at `column`, or null when the row holds none there.
    const CExcelCell* Get(size_t column) const;
    CExcelCell* Get(size_t column);
    // The cell at `column`, made empty when there is none yet.
    CExcelCell* Provide(size_t column);
    // Room for `n` cells.
    void Reserve(size_t n);
    // Destroys the cells at column `n` and beyond.
    void Resize(size_t n);
    // How many cells the row has room for without growing.
    size_t Capacity() const { return cells.capacity(); }
    // The cells held, in column order.
    size_t StoredCount() const { return cells.size(); }
    size_t ColumnAt(size_t i) const { return cells[i].column; }
    const CExcelCell& CellAt(size_t i) const { return cells[i].cell; }
    CExcelCell& CellAt(size_t i) { return cells[i].cell; }

    int height;

private:
    struct Entry {
        explicit Entry(size_t c) : column(static_cast<uint16_t>(c)) {}
        uint16_t column;
        CExcelCell cell;
    };
    size_t Find(size_t column) const;

    std::vector<Entry> cells;
};

// The rows of a table, held in one array: a row costs no allocation of its
// own. A row's address holds until rows are added or removed.
class RowArray
{
public:
    size_t Count() const { return rows.size(); }
    CellRow* Get(size_t i) { return &rows[i]; }
    const CellRow* Get(size_t i) const { return &rows[i]; }
    // Takes the row over: its cells move into the array, the object is deleted.
    CellRow* Add(CellRow* row);
    // Grows with empty rows, or destroys the surplus rows.
    void SetCount(size_t n) { rows.resize(n); }

private:
    std::vector<CellRow> rows;
};

class CExcelSheet
{
public:
    // BIFF8 limits of a sheet.
    enum { MaxRows = 65535, MaxColumns = 256 };

    CExcelSheet(const CStr& name, uint32_t streamOffset, CExcelBook* book);

    int Parse(const CByteBuffer& stream, size_t& position);
    void HandleRecord(uint16_t id, size_t size, const unsigned char* data);

    // Stores the value (taken over when passed as a temporary) with the XF.
    int SetCell(int row, int column, CVariant value, CExcelXF* xf);
    int SetNumber(int row, int column, double x, int integral, CExcelXF* xf);
    void Resize(int rowCount, int newColumnCount);

    int RowCount() const { return static_cast<int>(rows.Count()); }
    int ColumnCount() const;
    const CStr& GetName() const { return name; }
    uint32_t GetStreamOffset() const { return streamOffset; }
    CExcelRecordStream& GetStream() { return recordStream; }
    const ColInfoArray& GetColumns() const { return columns; }
    // The row's cells; a slot may be null (an empty cell).
    const CellRow* GetRow(int row) const { return rows.Get(row); }
    // The cell at (row, column), or null when no record filled it or it lies
    // outside the table.
    const CExcelCell* GetCell(int row, int column) const;

    // Writer side (in CExcelSheetWriter.cpp): nothing that reads a workbook
    // calls these. Write puts the sheet's substream into its record stream;
    // `base` is where that substream will start in the workbook stream.
    void Write(size_t base);
    // Empties the record stream and makes every cell null; the row count.
    int ClearCells();
    // Gives every cell of the range the XF; 0 for an empty table, else 1.
    int SetXFRange(CExcelXF* xf, int firstRow, int firstColumn, int lastRow, int lastColumn);
    // x as the XF's number format shows it: "%.10g", or a date (and time).
    const char* NumberToText(double x, int xfIndex);

private:
    void StoreFormulaResult(const unsigned char* data, size_t size);
    CExcelXF* XFAt(const unsigned char* data) const;
    int FormatType(const CExcelXF* xf) const;
    double DateSerial(double x) const;
    bool IsBiff8() const { return biffVersion >= 0x0600; }
    // The cell at (row, column) of the table, made when there is none yet.
    CExcelCell* ProvideCell(int row, int column);

    CStr name;
    char textBuffer[68];
    CExcelBook* book;
    uint16_t biffVersion;
    ColInfoArray columns;
    uint32_t streamOffset;
    CExcelRecordStream recordStream;
    RowArray rows;
    // The table's width: a row holds cells in columns below it only.
    int columnCount;
    // Room for cells that the rows have taken, together (a row's room
    // stays when its cells are cut).
    long long cellRoom;
    // The cells' texts, in the units they are charged in.
    long long textUnits;
    // The row that received the last new cell, and how many cells the row
    // before it held.
    int lastRow;
    size_t previousRowCells;
    // The cell of the last FORMULA whose text result follows in a STRING record.
    bool stringPending;
    int formulaRow;
    int formulaColumn;
};

// Writer side: cuts every trailing byte below 0x21 in place.
void RTrimControl(char* text);

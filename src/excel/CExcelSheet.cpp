#include "excel/CExcelSheet.h"

#include <string>
#include <utility>

#include "excel/ByteCodec.h"
#include "excel/CByteBuffer.h"
#include "excel/CDateTime.h"
#include "excel/CException.h"
#include "excel/CExcelBook.h"
#include "excel/CExcelFormatTable.h"
#include "excel/ExcelText.h"
#include "excel/RecordNames.h"
#include "excel/RecordReader.h"

namespace {
bool FitsInt(double x)
{
    return x >= -2147483648.0 && x <= 2147483647.0;
}

// A cell's text counts against the book's bound in units of about what a
// cell takes: one long shared string in many cells is copied into each.
const long long kTextBytesPerUnit = 64;

long long TextUnits(const CVariant& value)
{
    const int type = value.GetType();
    return type == CVariant::String || type == CVariant::Text ? value.GetLength() / kTextBytesPerUnit : 0;
}

long long TextUnitsFrom(const CellRow& row, size_t column)
{
    long long units = 0;
    for (size_t i = 0; i < row.StoredCount(); ++i)
        if (row.ColumnAt(i) >= column)
            units += TextUnits(row.CellAt(i));
    return units;
}
}

size_t CellRow::Find(size_t column) const
{
    size_t low = 0, high = cells.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (cells[middle].column < column)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

const CExcelCell* CellRow::Get(size_t column) const
{
    const size_t i = Find(column);
    return i < cells.size() && cells[i].column == column ? &cells[i].cell : nullptr;
}

CExcelCell* CellRow::Get(size_t column)
{
    return const_cast<CExcelCell*>(static_cast<const CellRow*>(this)->Get(column));
}

CExcelCell* CellRow::Provide(size_t column)
{
    // Records come in column order: the new cell usually goes at the end.
    if (cells.empty() || cells.back().column < column) {
        cells.emplace_back(column);
        return &cells.back().cell;
    }
    const size_t i = Find(column);
    if (cells[i].column != column)
        cells.emplace(cells.begin() + static_cast<std::ptrdiff_t>(i), column);
    return &cells[i].cell;
}

void CellRow::Reserve(size_t n)
{
    cells.reserve(n);
}

void CellRow::Resize(size_t n)
{
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(Find(n)), cells.end());
}

CellRow* RowArray::Add(CellRow* row)
{
    rows.push_back(std::move(*row));
    delete row;
    return &rows.back();
}

CExcelSheet::CExcelSheet(const CStr& name_, uint32_t streamOffset_, CExcelBook* book_)
    : name(name_), book(book_), biffVersion(0), streamOffset(streamOffset_), recordStream(1024),
      columnCount(0), cellRoom(0), textUnits(0), lastRow(-1), previousRowCells(0), stringPending(false), formulaRow(0),
      formulaColumn(0)
{
    textBuffer[0] = 0;
    Resize(1, 1);
}

int CExcelSheet::ColumnCount() const
{
    return rows.Count() != 0 ? columnCount : 0;
}

const CExcelCell* CExcelSheet::GetCell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= RowCount() || column >= ColumnCount())
        return nullptr;
    return rows.Get(row)->Get(static_cast<size_t>(column));
}

// The position is at the sheet's BOF record (the book found it). Records
// run to the EOF that closes it; an embedded chart brings its own BOF and
// EOF inside the sheet, and its records belong to the chart.
int CExcelSheet::Parse(const CByteBuffer& stream, size_t& position)
{
    RecordReader reader(stream, position, {"../src/excel/CExcelSheet", 396});
    int depth = 0;
    for (;;) {
        // A sheet's records must end with its EOF.
        if (!reader.Next())
            reader.ThrowPastEnd(reader.Position());
        if (depth == 0 && reader.Id() != XL_BOF) {
            position = reader.Position();
            return 0;
        }
        int percent = 0;
        if (book && reader.NewPercent(percent))
            book->ReportProgress(CStr("Reading sheet ") + name, percent);
        // Unlike the globals' EOF, the sheet's is refused with a negative size.
        if (reader.Size() < 0)
            reader.ThrowNegativeSize();
        if (reader.Id() == XL_EOF && --depth == 0) {
            position = reader.Position();
            return 1;
        }
        const unsigned char* data = reader.Payload();
        if (reader.Id() == XL_BOF)
            ++depth;
        if (depth == 1)
            HandleRecord(reader.Id(), static_cast<size_t>(reader.Size()), data);
    }
}

CExcelXF* CExcelSheet::XFAt(const unsigned char* data) const
{
    const unsigned index = GetU16(data, 4);
    if (!book || index >= static_cast<unsigned>(book->GetFormats().XFCount()))
        return nullptr;
    return book->GetFormats().GetXF(index);
}

int CExcelSheet::FormatType(const CExcelXF* xf) const
{
    const CExcelNumericFormat* format = xf ? xf->GetNumericFormat() : nullptr;
    return format ? format->GetType() : 0;
}

double CExcelSheet::DateSerial(double x) const
{
    return book && book->Is1904() ? x + CDateTime::k1904Offset : x;
}

void CExcelSheet::HandleRecord(uint16_t id, size_t size, const unsigned char* data)
{
    switch (id) {
    case XL_FORMULA:
    case XL_FORMULA4:
        StoreFormulaResult(data, size);
        break;
    case XL_STRING:
        if (stringPending) {
            stringPending = false;
            const std::string text = RecordText(data, size, 0, 2, IsBiff8());
            SetCell(formulaRow, formulaColumn, CVariant(text.c_str()), nullptr);
        }
        break;
    case XL_MULRK: {
        if (size < 6)
            return;
        const int row = GetU16(data, 0), first = GetU16(data, 2);
        const size_t entries = (size - 6) / 6;
        for (size_t i = 0; i < entries; ++i) {
            const unsigned char* entry = data + 4 + 6 * i;
            int integral = 0;
            const double x = DecodeRK(GetI32(entry, 2), integral);
            SetNumber(row, first + static_cast<int>(i), x, integral, XFAt(entry - 4));
        }
        break;
    }
    case XL_LABELSST: {
        if (size < 10 || !book)
            return;
        const uint32_t index = GetU32(data, 6);
        if (index >= book->GetSST().Count())
            throw CException(CStr("The SST index is out of range, SST=") + CStr(index) + "\n");
        SetCell(GetU16(data, 0), GetU16(data, 2), CVariant(book->GetSST().Get(index)), XFAt(data));
        break;
    }
    case XL_DIMENSIONS:
        // Not used: the table spans the cells stored. The range counts in
        // cells that hold no value (a formatted blank far out), which must
        // cost nothing.
        break;
    case XL_NUMBER:
        if (size >= 14)
            SetCell(GetU16(data, 0), GetU16(data, 2), CVariant(GetDouble(data, 6)), XFAt(data));
        break;
    case XL_LABEL:
    case XL_RSTRING:
        if (size >= 8) {
            const std::string text = RecordText(data, size, 6, 2, IsBiff8());
            SetCell(GetU16(data, 0), GetU16(data, 2), CVariant(text.c_str()), XFAt(data));
        }
        break;
    case XL_BOOLERR:
        // Not read: a boolean or an error value (#N/A) leaves the cell empty,
        // so no error is ever taken for a reading.
        break;
    case XL_RK:
        if (size >= 10) {
            int integral = 0;
            const double x = DecodeRK(GetI32(data, 6), integral);
            SetNumber(GetU16(data, 0), GetU16(data, 2), x, integral, XFAt(data));
        }
        break;
    case XL_BOF:
        if (size >= 2)
            biffVersion = GetU16(data, 0);
        break;
    default:
        break;
    }
}

// A FORMULA record holds its result in the 8 bytes from offset 6. A number
// is stored there as a double; any other result sets the double's top two
// bytes (12 and 13) to 0xFFFF, a NaN pattern no calculation stores, and
// byte 6 then says what it is: 0 a text, which follows in a STRING record;
// 1 a boolean, its value in byte 8; 2 an error, its code in byte 8; 3 an
// empty text, which leaves the cell as it is.
void CExcelSheet::StoreFormulaResult(const unsigned char* data, size_t size)
{
    if (size < 14)
        return;
    const int row = GetU16(data, 0), column = GetU16(data, 2);
    formulaRow = row;
    formulaColumn = column;
    stringPending = false;
    if (data[12] != 0xFF || data[13] != 0xFF) {
        SetCell(row, column, CVariant(GetDouble(data, 6)), nullptr);
        return;
    }
    switch (data[6]) {
    case 0:
        stringPending = true;
        break;
    case 1: {
        const char text[2] = {static_cast<char>('0' + data[8]), 0};
        SetCell(row, column, CVariant(text), nullptr);
        break;
    }
    case 2:
        SetCell(row, column, CVariant("ERROR"), nullptr);
        break;
    default:
        break;
    }
}

int CExcelSheet::SetNumber(int row, int column, double x, int integral, CExcelXF* xf)
{
    const int type = FormatType(xf);
    if (type == CVariant::Date || type == CVariant::DateTime)
        return SetCell(row, column, CVariant(CDateTime(DateSerial(x))), xf);
    if ((type == CVariant::Int || integral == 1) && FitsInt(x))
        return SetCell(row, column, CVariant(static_cast<int>(x)), xf);
    return SetCell(row, column, CVariant(x), xf);
}

int CExcelSheet::SetCell(int row, int column, CVariant value, CExcelXF* xf)
{
    // Cells outside the BIFF8 sheet are dropped.
    if (row < 0 || column < 0 || row >= MaxRows || column >= MaxColumns)
        return 0;
    if (row >= RowCount())
        Resize(row + 1, ColumnCount());
    if (column >= ColumnCount())
        Resize(RowCount(), column + 1);

    CExcelCell* cell = ProvideCell(row, column);
    const long long oldText = TextUnits(*cell);
    const int type = value.GetType();
    if (FormatType(xf) == CVariant::DateTime && (type == CVariant::Int || type == CVariant::Double))
        cell->CVariant::operator=(CVariant(CDateTime(DateSerial(value.ToReal()))));
    else
        cell->CVariant::operator=(std::move(value));
    cell->SetXF(xf);
    const long long newText = TextUnits(*cell);
    if (newText != oldText) {
        textUnits += newText - oldText;
        if (book)
            book->ChargeCells(oldText, newText);
    }
    return 1;
}

CExcelCell* CExcelSheet::ProvideCell(int rowIndex, int column)
{
    CellRow* row = rows.Get(static_cast<size_t>(rowIndex));
    const size_t room = row->Capacity();
    // A new row is given room for as many cells as the row filled before
    // it: rows of a sheet tend to be alike.
    if (rowIndex != lastRow) {
        previousRowCells = lastRow >= 0 && lastRow < RowCount() ? rows.Get(static_cast<size_t>(lastRow))->StoredCount() : 0;
        lastRow = rowIndex;
    }
    if (row->StoredCount() == 0)
        row->Reserve(previousRowCells);
    CExcelCell* cell = row->Provide(static_cast<size_t>(column));
    if (row->Capacity() != room) {
        const long long grown = static_cast<long long>(row->Capacity() - room);
        cellRoom += grown;
        if (book)
            book->ChargeCells(0, grown);
    }
    return cell;
}

// What the table costs is its rows, the room for the cells they hold and
// the cells' texts, never the area they span: all count against the book's
// bound.
void CExcelSheet::Resize(int rowCount, int newColumnCount)
{
    if (rowCount < 0)
        rowCount = 0;
    if (newColumnCount < 0)
        newColumnCount = 0;
    if (newColumnCount > MaxColumns)
        throw CException(CStr("Can't have more than 256 columns in a spreadsheet.\nYou've requested ") +
                         CStr(newColumnCount) + " columns");
    if (rowCount > MaxRows)
        throw CException(CStr("Can't have more than 65535 rows in a spreadsheet.\nYou've requested ") +
                         CStr(rowCount) + " rows");
    const int oldRows = RowCount();
    const int kept = oldRows < rowCount ? oldRows : rowCount;
    long long freedRoom = 0, freedText = 0;
    for (int r = kept; r < oldRows; ++r) {
        freedRoom += static_cast<long long>(rows.Get(r)->Capacity());
        freedText += TextUnitsFrom(*rows.Get(r), 0);
    }
    if (newColumnCount < columnCount)
        for (int r = 0; r < kept; ++r)
            freedText += TextUnitsFrom(*rows.Get(r), static_cast<size_t>(newColumnCount));
    const long long held = cellRoom + textUnits;
    if (book)
        book->ChargeCells(oldRows + held, rowCount + held - freedRoom - freedText);

    columns.Resize(newColumnCount);
    if (newColumnCount < columnCount)
        for (int r = 0; r < kept; ++r)
            rows.Get(r)->Resize(static_cast<size_t>(newColumnCount));
    rows.SetCount(static_cast<size_t>(rowCount));
    columnCount = newColumnCount;
    cellRoom -= freedRoom;
    textUnits -= freedText;
}

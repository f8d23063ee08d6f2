#include "excel/WorkbookTables.h"

#include <exception>
#include <new>
#include <string>

#include "excel/CException.h"
#include "excel/CExcelBook.h"

namespace {

// The tables hold a text for every cell of each sheet's rectangle, filled or
// not, so a lone cell far out makes a large table. Together they may hold as
// many as one full sheet: a stray cell anywhere still loads, while no file
// can make the tables take more.
const long long kMaxTableCells = static_cast<long long>(CExcelSheet::MaxRows) * CExcelSheet::MaxColumns;

long long TableCells(const CExcelBook& book)
{
    long long cells = 0;
    for (int i = 0; i < book.SheetCount(); ++i)
        cells += static_cast<long long>(book.GetSheet(i)->RowCount()) * book.GetSheet(i)->ColumnCount();
    return cells;
}

void CopySheet(const CExcelSheet& sheet, SheetTable& table)
{
    table.name = sheet.GetName().c_str();
    const size_t columns = static_cast<size_t>(sheet.ColumnCount());
    table.rows.resize(static_cast<size_t>(sheet.RowCount()));
    for (int r = 0; r < sheet.RowCount(); ++r) {
        std::vector<std::string>& cells = table.rows[r].cells;
        cells.resize(columns);
        const CellRow* row = sheet.GetRow(r);
        for (size_t i = 0; i < row->StoredCount(); ++i)
            if (row->ColumnAt(i) < columns)
                row->CellAt(i).AppendText(cells[row->ColumnAt(i)]);
    }
}

} // namespace

bool WorkbookTables::Load(const std::string& path)
{
    lastError.clear();
    try {
        CExcelBook book("");
        if (book.Open(path.c_str()) == 0) {
            lastError = book.GetLastError().c_str();
            return false;
        }
        if (TableCells(book) > kMaxTableCells) {
            lastError = "The workbook's tables would hold more than " + std::to_string(kMaxTableCells) + " cells";
            return false;
        }
        // Built aside, so a failure part way leaves the tables as they were.
        std::vector<SheetTable> loaded(static_cast<size_t>(book.SheetCount()));
        for (int i = 0; i < book.SheetCount(); ++i)
            CopySheet(*book.GetSheet(i), loaded[i]);
        for (SheetTable& table : loaded)
            sheets.push_back(std::move(table));
        return true;
    } catch (...) {
        KeepReason(std::current_exception());
        return false;
    }
}

void WorkbookTables::KeepReason(std::exception_ptr failure) noexcept
{
    try {
        try {
            std::rethrow_exception(failure);
        } catch (const CException& e) {
            lastError = e.GetMessage().c_str();
        } catch (const std::bad_alloc&) {
            lastError = "Not enough memory to read the workbook";
        } catch (const std::exception& e) {
            lastError = e.what();
        } catch (...) {
            lastError = "Unknown error";
        }
        // One line: a message may hold line breaks ("Error parsing Workbook
        // records:\n...").
        for (char& c : lastError)
            if (c == '\n' || c == '\r')
                c = ' ';
        while (!lastError.empty() && lastError.back() == ' ')
            lastError.pop_back();
    } catch (...) {
        // No memory even for the reason: the false result says enough.
        lastError.clear();
    }
}

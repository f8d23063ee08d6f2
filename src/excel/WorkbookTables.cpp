#include "excel/WorkbookTables.h"

#include <exception>

#include "excel/CException.h"
#include "excel/CExcelBook.h"

namespace {
void CopySheet(const CExcelSheet& sheet, SheetTable& table)
{
    table.name = sheet.GetName().c_str();
    const int columns = sheet.ColumnCount();
    table.rows.resize(static_cast<size_t>(sheet.RowCount()));
    for (int r = 0; r < sheet.RowCount(); ++r) {
        std::vector<std::string>& cells = table.rows[r].cells;
        cells.resize(static_cast<size_t>(columns));
        const CellRow* row = sheet.GetRow(r);
        const int stored = static_cast<int>(row->Count()) < columns ? static_cast<int>(row->Count()) : columns;
        for (int c = 0; c < stored; ++c)
            if (const CExcelCell* cell = row->Get(c))
                cells[c] = cell->ToString().c_str();
    }
}
}

bool WorkbookTables::Load(const std::string& path)
{
    try {
        CExcelBook book("");
        const bool opened = book.Open(path.c_str()) != 0;
        // Built aside, so a failure part way leaves the tables as they were.
        std::vector<SheetTable> loaded(static_cast<size_t>(book.SheetCount()));
        for (int i = 0; i < book.SheetCount(); ++i)
            CopySheet(*book.GetSheet(i), loaded[i]);
        for (SheetTable& table : loaded)
            sheets.push_back(std::move(table));
        return opened;
    } catch (const CException&) {
        return false;
    } catch (const std::exception&) {
        return false;
    } catch (...) {
        return false;
    }
}

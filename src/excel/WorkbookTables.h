// The rest of the program's door into the workbook reader: every sheet of a
// workbook as a rectangular table of cell texts (8-bit, Windows-1252).
#pragma once

#include <string>
#include <vector>

class SheetRow
{
public:
    int GetCount() const { return static_cast<int>(cells.size()); }

    std::vector<std::string> cells;
};

class SheetTable
{
public:
    int GetRowCount() const { return static_cast<int>(rows.size()); }

    std::string name;
    std::vector<SheetRow> rows;
};

class WorkbookTables
{
public:
    // Appends one table per sheet of the workbook at `path` (a file-system
    // path). True when the workbook was read and holds at least one sheet;
    // false for anything that cannot be read, without throwing.
    bool Load(const std::string& path);
    int GetCount() const { return static_cast<int>(sheets.size()); }

    std::vector<SheetTable> sheets;
};

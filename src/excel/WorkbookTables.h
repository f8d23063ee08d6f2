// The rest of the program's door into the workbook reader: every sheet of a
// workbook as a rectangular table of cell texts (8-bit, Windows-1252).
#pragma once

#include <exception>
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
    // false for anything that cannot be read, without throwing. A sheet of
    // the sheet list that does not begin where the list says (a copy caught
    // before its sheets were written) makes the workbook unreadable.
    bool Load(const std::string& path);
    int GetCount() const { return static_cast<int>(sheets.size()); }
    // Why the last Load returned false, on one line (8-bit text; a path in
    // it is as the file system gives it); "" after a Load that succeeded.
    const std::string& GetLastError() const { return lastError; }

    std::vector<SheetTable> sheets;

private:
    // The reason of a failure thrown inside Load.
    void KeepReason(std::exception_ptr failure) noexcept;

    std::string lastError;
};

#pragma once
#include <wx/datetime.h>
#include <wx/string.h>

// A workbook cell's date as the import read it before CellDateReader:
// ParseFormat from the start of the text, then the date put on the whole day
// (ResetTime) or minute (SetSecond(0)). The reference the reader must match.
inline bool ReadCellDateByParseFormat(const wxString& text, bool withTime, wxDateTime& out)
{
    wxDateTime parsed;
    wxString::const_iterator end;
    if (!parsed.ParseFormat(text, withTime ? wxS("%m/%d/%Y %H:%M") : wxS("%m/%d/%Y"), wxDefaultDateTime, &end))
        return false;
    out = parsed;
    if (withTime)
        out.SetSecond(0);
    else
        out.ResetTime();
    return true;
}

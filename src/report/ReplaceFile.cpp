/*
 * Writes bytes to a temporary file, which Commit then renames over path.
 */
#include "report/ReplaceFile.h"

#include <wx/file.h>

bool ReplaceFile(const wxString& path, const std::string& bytes)
{
    wxTempFile file;
    return file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

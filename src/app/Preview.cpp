#include "app/Preview.h"

#include <wx/filename.h>
#include <wx/html/htmlwin.h>

wxString IndexPagePath(const wxString& outputDir)
{
    return wxFileName(outputDir, wxS("index.html")).GetFullPath();
}

void RefreshPreview(wxHtmlWindow& preview, const wxString& outputDir)
{
    const wxString index = IndexPagePath(outputDir);
    if (wxFileName::FileExists(index))
        preview.LoadFile(wxFileName(index));
    else
        preview.AppendToPage(wxS("Es wurden noch keine Dateien erzeugt. Bitte Einstellungen checken"));
}

#pragma once
#include <wx/string.h>

class wxHtmlWindow;

// Shows the report's start page of outputDir in the preview; without one,
// adds a hint to whatever the preview shows.
void RefreshPreview(wxHtmlWindow& preview, const wxString& outputDir);

// Shows the page at path, a file of the report (Windows-1252 unless it names
// another character set), with its links and images relative to its folder.
void ShowPage(wxHtmlWindow& preview, const wxString& path);

// The start page of the report in outputDir.
wxString IndexPagePath(const wxString& outputDir);

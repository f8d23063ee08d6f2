#pragma once
#include <wx/string.h>

class wxHtmlWindow;

// Shows the report's start page of outputDir in the preview; without one,
// adds a hint to whatever the preview shows.
void RefreshPreview(wxHtmlWindow& preview, const wxString& outputDir);

// The start page of the report in outputDir.
wxString IndexPagePath(const wxString& outputDir);

#pragma once
#include <wx/html/htmlwin.h>
#include <wx/string.h>

// The page preview of the main window. A picture is shown only when its
// header tells a size the display can take: one drawn far too large (a chart
// of an older, unbounded size setting) would end the program when painted,
// so it is left out and the rest of the page shows.
class PreviewWindow : public wxHtmlWindow {
public:
    using wxHtmlWindow::wxHtmlWindow;

    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const override;
};

// Whether the picture at url (as the preview's file system opens it) has a
// size the preview shows: one its header tells, within MaxPictureSide each
// way.
bool PreviewShowsPicture(const wxString& url);

// Shows the report's start page of outputDir in the preview; without one,
// adds a hint to whatever the preview shows.
void RefreshPreview(wxHtmlWindow& preview, const wxString& outputDir);

// Shows the page at path, a file of the report (Windows-1252 unless it names
// another character set), with its links and images relative to its folder.
void ShowPage(wxHtmlWindow& preview, const wxString& path);

// The start page of the report in outputDir.
wxString IndexPagePath(const wxString& outputDir);

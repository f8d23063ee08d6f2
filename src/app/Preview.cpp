#include "app/Preview.h"

#include <memory>
#include <string>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/html/htmlpars.h>
#include <wx/html/htmlwin.h>

#include "app/PictureSize.h"
#include "yield/Encoding.h"
#include "yield/Settings.h"

namespace {

// The report's pages are Windows-1252 and say so only in their XML
// declaration, which the toolkit's page loader ignores: it would read them as
// ISO-8859-1 and lose the euro sign and the typographic quotes. So the page
// is read here; one that names its character set in a meta tag is read in
// that one.
wxString ReadPageText(const wxString& path)
{
    std::string bytes;
    wxFFile file(path, wxS("rb"));
    char buffer[8192];
    size_t n;
    while (file.IsOpened() && (n = file.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    const wxString charset =
        wxHtmlParser::ExtractCharsetInformation(wxString(bytes.data(), wxConvISO8859_1, bytes.size()));
    if (!charset.empty()) {
        wxCSConv conv(charset);
        if (conv.IsOk())
            return wxString(bytes.data(), conv, bytes.size());
    }
    return FromCp1252(bytes);
}

} // namespace

bool PreviewShowsPicture(const wxString& url)
{
    wxFileSystem files;
    const std::unique_ptr<wxFSFile> file(files.OpenFile(url));
    int width = 0, height = 0;
    return file && file->GetStream() && ReadPictureSize(*file->GetStream(), width, height) &&
           width <= MaxPictureSide && height <= MaxPictureSide;
}

wxHtmlOpeningStatus PreviewWindow::OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const
{
    if (type == wxHTML_URL_IMAGE && !PreviewShowsPicture(url))
        return wxHTML_BLOCK;
    return wxHtmlWindow::OnOpeningURL(type, url, redirect);
}

wxString IndexPagePath(const wxString& outputDir)
{
    return wxFileName(outputDir, wxS("index.html")).GetFullPath();
}

void ShowPage(wxHtmlWindow& preview, const wxString& path)
{
    const wxString text = ReadPageText(path);
    // Relative links and images resolve against the page's folder.
    preview.GetParser()->GetFS()->ChangePathTo(path);
    preview.SetPage(text);
}

void RefreshPreview(wxHtmlWindow& preview, const wxString& outputDir)
{
    const wxString index = IndexPagePath(outputDir);
    if (wxFileName::FileExists(index))
        ShowPage(preview, index);
    else
        preview.AppendToPage(wxS("Es wurden noch keine Dateien erzeugt. Bitte Einstellungen checken"));
}

#include "app/WindowCommands.h"

#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>

#include "app/Launcher.h"
#include "app/Preview.h"
#include "yield/Reporter.h"
#include "yield/SdcImport.h"
#include "yield/Settings.h"

namespace {

// "scheme://..." (a letter first, then letters, digits, "+", "-", ".").
bool HasScheme(const wxString& text, wxString* scheme)
{
    const int colon = text.Find(wxS("://"));
    if (colon <= 0)
        return false;
    const wxString head = text.Left(colon);
    if (!wxIsalpha(head[0]))
        return false;
    for (wxUniChar c : head)
        if (!wxIsalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    *scheme = head.Lower();
    return true;
}

// The manual-entry workbook in the input folder, its name in whatever case
// it stands there, as the import reads it: the name itself where it stands,
// else the first in byte order; the name itself when there is none.
wxString ManualEntryWorkbook(const wxString& inputDir)
{
    const wxString exact = wxFileName(inputDir, ManualEntryFileName()).GetFullPath();
    if (wxFileName::FileExists(exact) || !wxDir::Exists(inputDir))
        return exact;
    // A folder that cannot be listed is told of by the copy's failure.
    wxLogNull quiet;
    wxDir dir(inputDir);
    const wxArrayString found = dir.IsOpened() ? ListWorkbooks(dir, ManualEntryFileName()) : wxArrayString();
    return found.empty() ? exact : wxFileName(inputDir, found[0]).GetFullPath();
}

} // namespace

wxString ManualEntryFileName()
{
    return wxS("SDT_ma.xls");
}

wxString ChooseSettingsFile(wxWindow* parent, SettingsFileUse use)
{
    const long style = use == SettingsFileUse::SaveAs ? wxFD_SAVE : wxFD_OPEN;
    wxFileDialog dialog(parent, wxString::FromUTF8("Bitte Konfigurationsdatei w\xC3\xA4hlen"), wxString(),
                        wxString(), wxS("*.ini"), style, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void ViewInBrowser(const Settings& settings, Launcher& launcher, Reporter& reporter)
{
    if (!launcher.Browse(IndexPagePath(settings.OutputDir)))
        reporter.Message(wxS("System kann Browser nicht finden"), wxS("Message"));
}

void ViewBanner(const Settings& settings, Launcher& launcher)
{
    if (!launcher.Open(wxFileName(settings.OutputDir, wxS("banner.png")).GetFullPath()))
        wxLogError(wxS("Impossible to determine the file type for extension %s.\nPlease edit your MIME types."),
                   wxS("png"));
}

void ManualDataEntry(const Settings& settings, const wxString& programDir, Launcher& launcher,
                     Reporter& reporter)
{
    // With the data logger the input "folder" is a web address: there is
    // nowhere to put the workbook, and the logger would not read it.
    if (settings.Quelle == 1) {
        reporter.Log(wxString::FromUTF8("Manuelle Dateneingabe ist nur mit Sunny Data Control als Quelle "
                                        "m\xC3\xB6glich.\n"));
        return;
    }
    const wxString source = wxFileName(programDir, ManualEntryFileName()).GetFullPath();
    const wxString target = ManualEntryWorkbook(settings.InputDir);
    if (!wxFileName::FileExists(target)) {
        // A failed copy has been reported by the toolkit's log; there is
        // nothing to open then.
        if (!wxCopyFile(source, target, true))
            return;
        reporter.Message(wxS("Die Datei ") + target +
                             wxString::FromUTF8(" wurde einmalig erzgeugt, um manuelle Dateneingabe zu "
                                                "erm\xC3\xB6glichen."),
                         wxS("Message"));
    }
    if (!launcher.Open(target))
        reporter.Message(wxS("System kann Excel nicht finden"), wxS("Message"));
}

void OpenFolder(const wxString& folder, Launcher& launcher, Reporter& reporter)
{
    wxString scheme;
    if (HasScheme(folder, &scheme)) {
        if ((scheme == wxS("http") || scheme == wxS("https")) && launcher.Browse(folder))
            return;
    } else if (wxFileName::DirExists(folder) && launcher.Open(folder)) {
        return;
    }
    reporter.Log(wxString::FromUTF8("Kann nicht ge\xC3\xB6" "ffnet werden: ") + folder + wxS("\n"));
}

void ShowHelp(wxHtmlWindow& preview, const wxString& programDir)
{
    wxFileName page(programDir, wxS("hilfe.html"));
    page.AppendDir(wxS("hilfe"));
    preview.LoadFile(page);
}

wxString AboutText()
{
    return wxS("Heliovane\nVersion 1.5");
}

#include "yield/Settings.h"

#include <wx/filename.h>

#include "yield/Reporter.h"
#include "yield/SettingsStore.h"

namespace {

const wxString kConfigFile = wxS("ConfigFile");

// The pointer file as it stands: what could be read of it, and its store.
struct PointerFile {
    wxString path;
    StoreFile found = StoreFile::Missing;
    StoreText text;
    std::unique_ptr<wxFileConfig> store;
};

// It names a path on this system, whose names are UTF-8: any character is
// kept as it was written.
PointerFile ReadPointerFile(const wxString& programDir)
{
    PointerFile pointer;
    pointer.path = SettingsPointerFile(programDir);
    std::string bytes;
    pointer.found = ReadStoreFile(pointer.path, bytes);
    pointer.text = ReadableText(bytes, FileCharacters::Any);
    pointer.store = StoreOf(pointer.text.lines);
    return pointer;
}

} // namespace

wxString SettingsPointerFile(const wxString& programDir)
{
    wxString home = UserHomeDir();
    if (home.empty())
        home = programDir;
    return wxFileName(home, wxS("Heliovane.ini")).GetFullPath();
}

wxString ReadSettingsPath(const wxString& programDir, Reporter& reporter)
{
    const PointerFile pointer = ReadPointerFile(programDir);
    if (pointer.found == StoreFile::Unreadable)
        reporter.Log(wxS("Die Zeigerdatei ") + pointer.path +
                     wxString::FromUTF8(" kann nicht gelesen werden: sie wird beim Beenden nicht überschrieben.\n"));
    else if (!pointer.text.damaged.empty())
        reporter.Log(wxS("Die Zeigerdatei ") + pointer.path + wxString::FromUTF8(" ist beschädigt (") +
                     DamagedLinesText(pointer.text) +
                     wxString::FromUTF8("). Sie wird beim Beenden nicht überschrieben.\n"));
    wxString path;
    if (!pointer.store->Read(kConfigFile, &path) || path.empty())
        return wxFileName(wxGetCwd(), wxS("default.ini")).GetFullPath();
    return ResolveSettingsPath(path);
}

bool WriteSettingsPath(const wxString& programDir, const wxString& settingsPath, Reporter& reporter)
{
    PointerFile pointer = ReadPointerFile(programDir);
    wxString named;
    // Nothing to write: the file stays as it was written, whether it names
    // the settings by an absolute path or one relative to the home folder.
    if (pointer.store->Read(kConfigFile, &named) &&
        ResolveSettingsPath(named) == ResolveSettingsPath(settingsPath))
        return true;
    const wxString notWritten = wxS("Zeigerdatei nicht geschrieben: ") + pointer.path;
    if (ReadOnlyFile(pointer.path)) {
        reporter.Log(notWritten + wxString::FromUTF8(" ist schreibgeschützt und bleibt unverändert.\n"));
        return false;
    }
    if (pointer.found == StoreFile::Unreadable) {
        reporter.Log(notWritten + wxString::FromUTF8(" konnte nicht gelesen werden und bleibt unverändert.\n"));
        return false;
    }
    if (!pointer.text.damaged.empty()) {
        reporter.Log(notWritten + wxString::FromUTF8(" ist beschädigt und bleibt unverändert.\n"));
        return false;
    }
    pointer.store->Write(kConfigFile, settingsPath);
    // The program writes Windows-1252: a character it lacks would be lost.
    if (!InWindows1252(*pointer.store)) {
        reporter.Log(notWritten + wxString::FromUTF8(" bleibt unverändert: Windows-1252 hat nicht jedes Zeichen "
                                                     "ihrer Zeilen und des Pfads ") +
                     settingsPath + wxS(".\n"));
        return false;
    }
    if (!WriteStoreFile(*pointer.store, pointer.path)) {
        reporter.Log(notWritten + wxString::FromUTF8(" bleibt unverändert.\n"));
        return false;
    }
    return true;
}

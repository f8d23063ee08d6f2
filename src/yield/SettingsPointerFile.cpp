#include "yield/Settings.h"

#include <wx/filename.h>

#include "yield/SettingsStore.h"

namespace {

// The pointer file's store: what it holds, read as a settings file is.
std::unique_ptr<wxFileConfig> PointerStore(const wxString& file)
{
    std::string bytes;
    ReadStoreFile(file, bytes);
    return StoreOf(ReadableText(bytes).lines);
}

} // namespace

wxString SettingsPointerFile(const wxString& programDir)
{
    wxString home = UserHomeDir();
    if (home.empty())
        home = programDir;
    return wxFileName(home, wxS("Heliovane.ini")).GetFullPath();
}

wxString ReadSettingsPath(const wxString& programDir)
{
    std::unique_ptr<wxFileConfig> store = PointerStore(SettingsPointerFile(programDir));
    wxString path;
    if (!store->Read(wxS("ConfigFile"), &path) || path.empty())
        return wxFileName(wxGetCwd(), wxS("default.ini")).GetFullPath();
    return ResolveSettingsPath(path);
}

bool WriteSettingsPath(const wxString& programDir, const wxString& settingsPath)
{
    const wxString file = SettingsPointerFile(programDir);
    std::unique_ptr<wxFileConfig> store = PointerStore(file);
    store->Write(wxS("ConfigFile"), settingsPath);
    return WriteStoreFile(*store, file);
}

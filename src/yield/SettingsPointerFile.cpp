#include "yield/Settings.h"

#include <wx/filename.h>

#include "yield/SettingsStore.h"

wxString SettingsPointerFile(const wxString& programDir)
{
    wxString home = UserHomeDir();
    if (home.empty())
        home = programDir;
    return wxFileName(home, wxS("Heliovane.ini")).GetFullPath();
}

wxString ReadSettingsPath(const wxString& programDir)
{
    std::unique_ptr<wxFileConfig> store = OpenSettingsStore(SettingsPointerFile(programDir));
    wxString path;
    if (!store->Read(wxS("ConfigFile"), &path) || path.empty())
        return wxFileName(wxGetCwd(), wxS("default.ini")).GetFullPath();
    return ResolveSettingsPath(path);
}

bool WriteSettingsPath(const wxString& programDir, const wxString& settingsPath)
{
    std::unique_ptr<wxFileConfig> store = OpenSettingsStore(SettingsPointerFile(programDir));
    store->Write(wxS("ConfigFile"), settingsPath);
    return store->Flush();
}

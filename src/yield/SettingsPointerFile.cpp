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
    std::string bytes;
    ReadStoreFile(SettingsPointerFile(programDir), bytes);
    std::unique_ptr<wxFileConfig> store = StoreOf(ReadableText(bytes).lines);
    wxString path;
    if (!store->Read(wxS("ConfigFile"), &path) || path.empty())
        return wxFileName(wxGetCwd(), wxS("default.ini")).GetFullPath();
    return ResolveSettingsPath(path);
}

bool WriteSettingsPath(const wxString& programDir, const wxString& settingsPath)
{
    const wxString file = SettingsPointerFile(programDir);
    std::string bytes;
    ReadStoreFile(file, bytes);
    std::unique_ptr<wxFileConfig> store = StoreOf(ReadableText(bytes).lines);
    store->Write(wxS("ConfigFile"), settingsPath);
    return WriteStoreFile(*store, file);
}

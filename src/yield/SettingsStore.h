#pragma once
#include <memory>
#include <string>
#include <wx/fileconf.h>
#include <wx/string.h>

// The INI store behind the settings file and the pointer file: wxFileConfig
// on one local file, read and written as Windows-1252.

// The user's home directory: HOME, else HOMEDRIVE + HOMEPATH, else
// USERPROFILE, with variables expanded; empty when none is set.
wxString UserHomeDir();

// A path setting as this platform takes it: backslashes of older files are
// separators, a relative path lies in the home directory.
wxString ResolveSettingsPath(const wxString& path);

// The store for the file at path (which need not exist). New files are
// created readable by the user only.
std::unique_ptr<wxFileConfig> OpenSettingsStore(const wxString& path);

// What is at the path of a settings file.
enum class StoreFile {
    Missing,     // nothing: every key counts as missing
    Read,        // a regular file, read whole
    Unreadable,  // something that cannot be read: no permission, no regular file, a read error
};

// Reads the settings file at path into bytes (empty unless Read).
StoreFile ReadStoreFile(const wxString& path, std::string& bytes);

// A store over the given content of a settings file, for reading only.
std::unique_ptr<wxFileConfig> StoreOf(const std::string& bytes);

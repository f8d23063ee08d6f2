#pragma once
#include <memory>
#include <string>
#include <wx/fileconf.h>
#include <wx/string.h>

// The INI store behind the settings file and the pointer file: wxFileConfig
// over the file's content, read and written as Windows-1252 lines ended by
// CR LF (read: any line end).

// The user's home directory: HOME, else HOMEDRIVE + HOMEPATH, else
// USERPROFILE, with variables expanded; empty when none is set.
wxString UserHomeDir();

// A path setting as this platform takes it: backslashes of older files are
// separators, a relative path lies in the home directory.
wxString ResolveSettingsPath(const wxString& path);

// What is at the path of a settings file.
enum class StoreFile {
    Missing,     // nothing: every key counts as missing
    Read,        // a regular file, read whole
    Unreadable,  // something that cannot be read: no permission, no regular file, a read error
};

// Reads the settings file at path into bytes (empty unless Read), without
// the UTF-8 byte-order mark an editor may have put before the first line.
StoreFile ReadStoreFile(const wxString& path, std::string& bytes);

// A store over the given content of a settings file.
std::unique_ptr<wxFileConfig> StoreOf(const std::string& bytes);

// Writes the store's lines to the file at path, each ended by CR LF, through
// a temporary file renamed over the old one; a new file is readable by the
// user only. False when it could not be written (the old file then stands).
bool WriteStoreFile(wxFileConfig& store, const wxString& path);

#pragma once
#include <memory>
#include <string>
#include <vector>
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

// Reads the settings file at path into bytes (empty unless Read), as they are.
StoreFile ReadStoreFile(const wxString& path, std::string& bytes);

// A file the user made read-only (no write permission for its owner; root
// may still open it for writing), or one this user may not write: its
// content and its mode are his to keep.
bool ReadOnlyFile(const wxString& path);

// The characters a file's form keeps.
enum class FileCharacters {
    Windows1252,  // the settings file: it is written back in Windows-1252
    Any,          // the pointer file: it names a path on this system, whose names are UTF-8
};

// A line the store cannot read, and why.
struct DamagedLine {
    enum class Why {
        ControlCharacter,  // a character that is no text (NUL, a DOS end-of-file mark inside)
        NotKept,           // a character the file's form cannot keep
        NoKey,             // neither a key, a section nor a comment
    };
    int number = 0;        // counted from 1
    Why why = Why::NoKey;
    wxUniChar character;   // the first character that is no text or is not kept
    wxString key;          // the key the line names as far as it can be told, else empty
};

// A file's content as the store reads it.
struct StoreText {
    // The lines that read as text, each ended by "\n".
    wxString lines;
    // The lines left out, in file order.
    std::vector<DamagedLine> damaged;
};

// The text of a file's bytes as editors write it: UTF-16 after its
// byte-order mark, as Notepad saves "Unicode"; else, after a UTF-8
// byte-order mark if there is one, line by line as FromUtf8OrCp1252 reads
// it: a line that is valid UTF-8, which a Windows-1252 line with a letter
// beyond ASCII hardly ever is, as UTF-8, any other as Windows-1252 (a file
// an editor saved in UTF-8 may hold a line an older tool wrote, and the
// other way round). Lines end with CR LF, LF or CR; a line of blanks, tabs,
// form feeds and vertical tabs is blank. A DOS end-of-file mark (0x1A)
// ends the text when nothing but more marks, white space and line ends
// follows it. A line that holds a character keeps lacks is damaged.
StoreText ReadableText(const std::string& bytes, FileCharacters keeps);

// The damaged lines of text for the log: each line's number and why, the
// first few of them.
wxString DamagedLinesText(const StoreText& text);

// Whether Windows-1252, the form the program writes, holds every character
// of the lines the store would write.
bool InWindows1252(wxFileConfig& store);

// A store over the given lines of a file (ReadableText's lines).
std::unique_ptr<wxFileConfig> StoreOf(const wxString& lines);

// The file a path names in the end: the final target of a symbolic link
// (or a chain of them), else path itself.
wxString ThroughLinks(const wxString& path);

// Writes the store's lines to the file at path, each ended by CR LF, through
// a temporary file renamed over the old one; a new file is readable by the
// user only. A symbolic link is written through: the temporary goes beside
// its target, which it replaces, and the link stays. False when it could not
// be written (the old file then stands).
bool WriteStoreFile(wxFileConfig& store, const wxString& path);

#pragma once
#include <string>
#include <wx/datetime.h>
#include <wx/string.h>

// Input files the user's folders hold are opened only when they are regular
// files: a named pipe would block the opening call until some other program
// writes to it, and a device or a folder is no data file either.

// A descriptor open for reading, or -1 with errno set (EINVAL when path is
// there but is not a regular file). Never blocks. The caller closes it.
int OpenRegularFile(const wxString& path);

// The whole content of the regular file at path. False with errno set when
// it cannot be opened as one or a read fails.
bool ReadRegularFile(const wxString& path, std::string& bytes);

// The time the file at path was last changed; no valid time when it cannot
// be told (the file is gone, say). Quiet: the toolkit's own reader logs an
// error, which would show as a box.
wxDateTime ModificationTime(const wxString& path);

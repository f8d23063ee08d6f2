#pragma once
#include <string>
#include <wx/filefn.h>
#include <wx/string.h>

class wxFile;

// Writes bytes to path through a temporary file in the same folder (a hidden
// name, so an upload of the folder skips it), renamed over the target only
// when every write and the close succeeded: a full disk or a crash leaves the
// old file whole. An existing file keeps its permissions; a new one gets
// newFileMode (less the umask). Failures also go to the toolkit's log.
bool ReplaceLocalFile(const wxString& path, const std::string& bytes, int newFileMode = wxS_DEFAULT);

// Writes all of bytes to file, however many writes that takes; false at the
// first failed one.
bool WriteAll(wxFile& file, const std::string& bytes);

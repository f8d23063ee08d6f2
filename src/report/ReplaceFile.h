#pragma once
#include <string>
#include <wx/string.h>

// Writes bytes to path through a temporary file renamed over the target, so a
// reader never sees half a file. Failures also go to the toolkit's log.
bool ReplaceFile(const wxString& path, const std::string& bytes);

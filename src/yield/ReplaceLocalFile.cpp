#include "yield/ReplaceLocalFile.h"

#include <unistd.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

// Permission bits of an existing file; -1 when there is none.
int ExistingPermissions(const wxString& path)
{
    wxStructStat st;
    if (wxStat(path, &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

bool WriteTemporary(const wxString& temp, const std::string& bytes, int permissions, int newFileMode)
{
    // A leftover of a crashed run goes first (a link is removed, not
    // followed); the new file is then created exclusively.
    if (wxFileName::Exists(temp, wxFILE_EXISTS_ANY))
        wxRemoveFile(temp);
    wxFile file;
    if (!file.Create(temp, false, permissions >= 0 ? wxS_DEFAULT : newFileMode))
        return false;
    bool written = WriteAll(file, bytes);
    written = file.Close() && written;
    if (written && permissions >= 0)
        written = wxFileName(temp).SetPermissions(permissions);
    return written;
}

// A failed write's temporary, if it was made at all: one that never was
// (the folder is missing or cannot be written) is no second failure to tell.
void RemoveTemporary(const wxString& temp)
{
    unlink(temp.fn_str());
}

} // namespace

bool WriteAll(wxFile& file, const std::string& bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const size_t n = file.Write(data, left);
        if (n == 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

bool ReplaceLocalFile(const wxString& path, const std::string& bytes, int newFileMode)
{
    const wxFileName target(path);
    const wxString temp = wxFileName(target.GetPath(), wxS(".") + target.GetFullName() + wxS(".tmp")).GetFullPath();
    if (!WriteTemporary(temp, bytes, ExistingPermissions(path), newFileMode)) {
        wxLogError(wxS("Cannot write '%s'."), path);
        RemoveTemporary(temp);
        return false;
    }
    if (wxRename(temp, path) != 0) {
        wxLogError(wxS("Cannot replace '%s': %s"), path, wxSysErrorMsgStr());
        RemoveTemporary(temp);
        return false;
    }
    return true;
}

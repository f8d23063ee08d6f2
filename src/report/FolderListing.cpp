#include "report/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <wx/filename.h>

FolderListing::FolderListing(const wxString& dir) : dir_(dir)
{
    DIR* folder = opendir(dir.fn_str());
    if (!folder)
        return;
    while (const dirent* entry = readdir(folder)) {
        bool regular = entry->d_type == DT_REG;
        // The entry's type alone does not tell a link's target or what a
        // file system that gives no type holds.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            regular = fstatat(dirfd(folder), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (regular)
            names_.insert(entry->d_name);
    }
    closedir(folder);
    listed_ = true;
}

bool FolderListing::Has(const wxString& name) const
{
    if (!listed_)
        return wxFileName::FileExists(wxFileName(dir_, name).GetFullPath());
    const wxCharBuffer native = name.fn_str();
    return native.data() && names_.count(native.data()) > 0;
}

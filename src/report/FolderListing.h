#pragma once
#include <string>
#include <unordered_set>
#include <wx/string.h>

// Which regular files (symbolic links followed) a folder holds, read in one
// pass: the site run asks for a chart or page of every day of its months,
// and one call per name would cost a file-system call each.
class FolderListing {
public:
    // Reads the folder; one that cannot be listed is asked name by name.
    explicit FolderListing(const wxString& dir);
    bool Has(const wxString& name) const;

private:
    wxString dir_;
    bool listed_ = false;
    std::unordered_set<std::string> names_;
};

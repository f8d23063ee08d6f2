#pragma once
#include <wx/string.h>

// Hands files, folders and addresses to the programs the desktop has
// registered for them. Nothing here builds a command line.
class Launcher {
public:
    virtual ~Launcher() = default;
    // A file or folder, opened with its registered program (a folder in the
    // file manager). False when nothing could be started.
    virtual bool Open(const wxString& path) = 0;
    // A web address or a local page, in the default browser.
    virtual bool Browse(const wxString& url) = 0;
};

class DesktopLauncher final : public Launcher {
public:
    bool Open(const wxString& path) override;
    bool Browse(const wxString& url) override;
};

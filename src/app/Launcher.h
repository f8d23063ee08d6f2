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
    // A file, whatever its name, in the desktop's program for plain text,
    // which gets the path as its one argument (an empty path: the program
    // alone). False when the desktop names no such program; a program that
    // is found but cannot be started is reported through the toolkit's log.
    virtual bool OpenAsText(const wxString& path) = 0;
};

class DesktopLauncher final : public Launcher {
public:
    bool Open(const wxString& path) override;
    bool Browse(const wxString& url) override;
    bool OpenAsText(const wxString& path) override;
};

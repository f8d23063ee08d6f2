#pragma once
#include <string>
#include <wx/arrstr.h>
#include <wx/string.h>

// How one request to the FTP server ended.
enum class FtpOutcome {
    Done,       // done as asked
    Refused,    // the server answered no; the connection can go on
    Lost,       // no answer in time, no data connection, a dropped connection
                // or an answer that makes no sense: the connection is closed,
                // and nothing more is sent to that server in this upload
    Cancelled,  // the user stopped the upload before this file was through;
                // the server's file is as it was
};

// Whether the user wants the upload stopped (Escape, a close of the window).
// Asked between files and, by the client, between the commands of a file.
class CancelSignal {
public:
    virtual ~CancelSignal() = default;
    virtual bool Cancelled() = 0;
};

struct FtpResult {
    FtpOutcome outcome = FtpOutcome::Lost;
    wxArrayString replies;   // the server's replies worth logging, in order
    wxString why;            // what went wrong, for the log; empty when done
    bool inPlace = false;    // the content went in by a store under its own name, in
                             // place of a rename
    bool repaired = false;   // the line dropped on the way, and a new login put it in place

    bool Done() const { return outcome == FtpOutcome::Done; }
};

// The FTP server as the upload sees it: log in, choose a folder, put files.
class FtpClient {
public:
    virtual ~FtpClient() = default;

    // Connects and logs in.
    virtual FtpResult Connect() = 0;

    // Makes path (absolute: "/" alone is the root) the folder that Store
    // writes into. Refused when the server has no such folder.
    virtual FtpResult ChangeDir(const wxString& path) = 0;

    // Replaces the file name in that folder by bytes. The old file stands
    // until the server showed that it keeps the whole new content under a
    // temporary name; then a rename puts it under the name, or, where the
    // server renames nothing or refuses the name (inPlace), a plain store,
    // which a failure can leave cut. Where the server will not rename over a
    // file, the old one is deleted just before the rename, and a failure
    // after that can leave the name empty. Done only where the server showed
    // the new content under the name. A connection lost after the old file
    // was deleted or opened for writing is repaired once; where the file
    // fails, why says what stands under the name (the old file, nothing, a
    // cut file, or perhaps one of these) and where the new content waits.
    // Replies are the store command's (start and completion), after any
    // refusal that led to the plain store.
    virtual FtpResult Store(const wxString& name, const std::string& bytes) = 0;
};

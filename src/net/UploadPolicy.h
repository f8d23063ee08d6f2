#pragma once
#include <functional>
#include <wx/datetime.h>

#include "net/FtpClient.h"

class Reporter;
struct Settings;

// How an upload ended.
enum class UploadOutcome {
    Done,        // everything that was due went up
    Failed,      // something that was due did not go up, or no connection
    Cancelled,   // stopped by the user (Escape, a close): the site or the backup not through,
                 // the backup still due
};

// Whether the workbook at path loads now. The backup sends only those that
// do: a good copy on the server is never replaced by a broken one.
using WorkbookCheck = std::function<bool(const wxString& path)>;

// The upload, in this order: connect; every visible file of OutputDir into
// the site folder "/" + Dir (by name; with Spar only those changed within
// the hour before now); then, when Backup is set and a day has passed since
// LastBackup, every workbook of InputDir changed since then into
// "/" + BackupDirFTP, each only when it loads.
//
// A file the server refuses is counted and the next one follows; a lost
// connection (no answer in time, no data connection, a dropped line) that
// the client could not repair ends the whole upload at that file. cancel is
// asked before each file and after the last of each list (the client asks it
// too, between the commands of a file): once it is set, no further file
// starts, no backup is made, or the backup stops between workbooks. The
// status shows the worst outcome: a failed site upload is not covered by a
// good backup, and a failed file by a cancel. LastBackup moves on (to now)
// only when the backup went through in full, every workbook loading. Where
// the server takes files only under their own names (FtpResult::inPlace),
// the log says so once; a file that a new login put in place after a dropped
// line, once for that file. A refused login logs the server's reply.
UploadOutcome UploadSiteAndBackup(Settings& settings, const wxDateTime& now, Reporter& reporter,
                                  CancelSignal& cancel, FtpClient& client,
                                  const WorkbookCheck& workbookLoads);

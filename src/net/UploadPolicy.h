#pragma once
#include <wx/datetime.h>

class FtpClient;
class Reporter;
struct Settings;

// Asked before each site file whether the user wants the transfer stopped.
class CancelSignal {
public:
    virtual ~CancelSignal() = default;
    virtual bool Cancelled() = 0;
};

// The upload, in this order: connect; every visible file of OutputDir into
// the site folder "/" + Dir (by name; with Spar only those changed within
// the hour before now; Escape ends the list); then, when Backup is set and a
// day has passed since LastBackup, every workbook of InputDir changed since
// then into "/" + BackupDirFTP.
//
// A file the server refuses is counted and the next one follows; a lost
// connection (no answer in time, no data connection, a dropped line) ends
// the whole upload at that file, and the server keeps what it had. The
// status shows the worst outcome: a failed site upload is not covered by a
// good backup. LastBackup moves on (to now) only when the backup went
// through in full. True only when everything that was due went up. Where
// the server takes files only under their own names (FtpResult::inPlace),
// the log says so once. A refused login logs the server's reply.
bool UploadSiteAndBackup(Settings& settings, const wxDateTime& now, Reporter& reporter,
                         CancelSignal& cancel, FtpClient& client);

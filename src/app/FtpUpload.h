#pragma once

class Clock;
class Reporter;
struct Settings;

// Asked before each site file whether the user wants the transfer stopped.
class CancelSignal {
public:
    virtual ~CancelSignal() = default;
    virtual bool Cancelled() = 0;
};

// The Escape key held down at this moment.
class EscapeKey final : public CancelSignal {
public:
    bool Cancelled() override;
};

// Uploads every visible file of OutputDir into the site directory Dir on the
// FTP server (passive mode, port FtpPort), then, when Backup is set and a day
// has passed since LastBackup, the workbooks of InputDir changed since then
// into BackupDirFTP. Reports each step through reporter; LastBackup moves on
// (to the time the run started) only when the backup went through in full.
// True only when everything that was due went up.
bool UploadByFtp(Settings& settings, const Clock& clock, Reporter& reporter,
                 CancelSignal& cancel);

#pragma once
#include <atomic>
#include <functional>
#include <thread>
#include <wx/datetime.h>
#include <wx/timer.h>

#include "net/CurlFtpClient.h"
#include "net/UploadPolicy.h"

class Reporter;
class wxEvtHandler;
struct Settings;

// What the window learns when an upload ends.
struct UploadEnd {
    UploadOutcome outcome = UploadOutcome::Failed;
    bool backupMade = false;   // LastBackup below is the backup's time
    wxDateTime lastBackup;
};

// Runs the upload on a thread of its own: libcurl's FTP waits (the server's
// confirmation after a file, the commands sent after it, QUIT) block their
// caller, and the window must keep answering meanwhile.
//
// The thread works on a copy of the settings taken at the start. Its log
// lines and status texts are queued onto the window (CallAfter) and told to
// reporter there, in order; its end follows them the same way, and reaches
// the window only through finished, on the window's thread. Nothing of the
// thread touches the window directly. While it runs, Escape held down (read
// on the window's thread every 100 ms) cancels, as Cancel does: the file in
// flight ends safe (its whole temporary renamed into place, a name freed or
// cut by then filled, or the live file left as it was), no further file
// starts and no backup is made, or the backup stops between workbooks.
// Destroying the worker abandons a running upload (no further file, the
// transfer in hand ends at its next return to libcurl's loop) and waits for
// its thread, so no thread outlives it and finished is not called then.
class UploadWorker {
public:
    using Finished = std::function<void(const UploadEnd&)>;

    UploadWorker(wxEvtHandler& window, Reporter& reporter, Finished finished);
    ~UploadWorker();
    UploadWorker(const UploadWorker&) = delete;
    UploadWorker& operator=(const UploadWorker&) = delete;

    // Starts an upload of settings at now. The caller admits one upload at a
    // time: never while Running().
    void Start(const Settings& settings, const wxDateTime& now);
    // From Start until finished was called.
    bool Running() const { return thread_.joinable(); }
    // What Escape and a close of the window do.
    void Cancel() { cancel_ = true; }

    // Each reply's bound; tests shorten it.
    int waitSeconds = CurlFtpClient::kDefaultWaitSeconds;

private:
    void Work(Settings settings, wxDateTime now);   // on the thread
    void Finish(const UploadEnd& end);              // on the window's thread

    wxEvtHandler& window_;
    Reporter& reporter_;
    Finished finished_;
    wxTimer escapeKey_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> abandon_{false};
    std::thread thread_;
};

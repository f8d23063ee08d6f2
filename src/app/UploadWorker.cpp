/*
 * Runs one upload at a time on its own thread and hands the result back to the window's thread.
 * Start copies the settings into Work, which calls UploadByFtp with a reporter that queues each
 * call through CallAfter and a cancel signal reading cancel_. Meanwhile a window timer polls
 * Escape. Work queues Finish as its last step, and Finish joins the thread, stops the timer and
 * calls finished_. The destructor instead stops the timer, raises both flags and joins the thread
 * itself.
 */
#include "app/UploadWorker.h"

#include <utility>
#include <wx/event.h>
#include <wx/utils.h>

#include "app/FtpUpload.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"

namespace {

// Escape is sampled ten times a second, so a press shorter than one interval can be missed.
constexpr int kEscapeSampleMs = 100;

// The thread's reporter: every call is queued onto the window's thread and
// told there.
class QueuedReporter final : public Reporter {
public:
    QueuedReporter(wxEvtHandler& window, Reporter& target) : window_(window), target_(target) {}

    void Log(const wxString& text) override
    {
        // The target's address is captured, not this reporter, which lives on the thread's stack
        // and may be gone by the time the queued call runs.
        Reporter* target = &target_;
        window_.CallAfter([target, text] { target->Log(text); });
    }
    void Status(const wxString& text) override
    {
        Reporter* target = &target_;
        window_.CallAfter([target, text] { target->Status(text); });
    }
    void Message(const wxString& text, const wxString& caption) override
    {
        Reporter* target = &target_;
        window_.CallAfter([target, text, caption] { target->Message(text, caption); });
    }

private:
    wxEvtHandler& window_;
    Reporter& target_;
};

class FlagCancel final : public CancelSignal {
public:
    explicit FlagCancel(const std::atomic<bool>& flag) : flag_(flag) {}
    bool Cancelled() override { return flag_; }

private:
    const std::atomic<bool>& flag_;
};

bool Moved(const wxDateTime& before, const wxDateTime& after)
{
    // Only a valid new time that differs from the old one counts: invalid before and a time after
    // is a backup, the same time again is not.
    return after.IsValid() && (!before.IsValid() || before.GetValue() != after.GetValue());
}

} // namespace

UploadWorker::UploadWorker(wxEvtHandler& window, Reporter& reporter, Finished finished)
    : window_(window), reporter_(reporter), finished_(std::move(finished))
{
    escapeKey_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (wxGetKeyState(WXK_ESCAPE))
            Cancel();
    });
}

UploadWorker::~UploadWorker()
{
    // Stopped first so that no timer tick calls Cancel on a worker being torn down.
    escapeKey_.Stop();
    abandon_ = true;
    cancel_ = true;
    if (thread_.joinable())
        thread_.join();
}

void UploadWorker::Start(const Settings& settings, const wxDateTime& now)
{
    if (Running())
        return;
    // Both flags are reset, so a cancel or abandon left over from the last run cannot stop this
    // one.
    cancel_ = false;
    abandon_ = false;
    escapeKey_.Start(kEscapeSampleMs);
    // std::thread copies settings and now, so the caller's settings may change while the upload
    // runs.
    thread_ = std::thread(&UploadWorker::Work, this, settings, now);
}

void UploadWorker::Work(Settings settings, wxDateTime now)
{
    QueuedReporter reporter(window_, reporter_);
    FlagCancel cancel(cancel_);
    // Taken before the upload, which moves settings.LastBackup when it makes a backup.
    const wxDateTime lastBackup = settings.LastBackup;
    UploadEnd end;
    end.outcome = UploadByFtp(settings, now, reporter, cancel, waitSeconds, &abandon_);
    end.backupMade = Moved(lastBackup, settings.LastBackup);
    end.lastBackup = settings.LastBackup;
    // The last thing the thread does; queued after its last log line.
    window_.CallAfter([this, end] { Finish(end); });
}

void UploadWorker::Finish(const UploadEnd& end)
{
    thread_.join();   // it has nothing left to do
    escapeKey_.Stop();
    finished_(end);
}

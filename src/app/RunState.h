#pragma once

// What the program is busy with. While a network client waits, the toolkit
// keeps dispatching events, so a tick, a command or a close request can
// arrive in the middle of a report run or an upload. Only one of them may
// run at a time; what is asked for meanwhile is refused or held over.
class RunState {
public:
    enum class Activity { Idle, Running, Uploading };

    Activity Current() const { return current_; }
    bool Busy() const { return current_ != Activity::Idle; }

    // Enters activity when idle; false (and no change) when busy.
    bool Begin(Activity activity);
    void End() { current_ = Activity::Idle; }

    // How an upload command is admitted: now, after the run that is in
    // progress (held over), or not at all (an upload is in progress).
    enum class Admission { Now, AfterRun, Refused };
    Admission AdmitUpload();

    // A close request that arrived while busy.
    void HoldOverClose() { closeHeldOver_ = true; }

    // Once idle: whether a held-over upload or close is due (each only once).
    bool TakeHeldOverUpload();
    bool TakeHeldOverClose();

private:
    Activity current_ = Activity::Idle;
    bool uploadHeldOver_ = false;
    bool closeHeldOver_ = false;
};

// Holds the state in one activity for a scope, when it was idle.
class RunScope {
public:
    RunScope(RunState& state, RunState::Activity activity) : state_(state), entered_(state.Begin(activity)) {}
    ~RunScope()
    {
        if (entered_)
            state_.End();
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    bool Entered() const { return entered_; }

private:
    RunState& state_;
    bool entered_;
};

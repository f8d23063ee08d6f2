#pragma once
#include <wx/datetime.h>

// The one source of "now". A run reads it once and passes the time down.
class Clock {
public:
    virtual ~Clock() = default;
    virtual wxDateTime Now() const = 0;
};

class SystemClock final : public Clock {
public:
    wxDateTime Now() const override { return wxDateTime::Now(); }
};

// A clock that says what it is told; for tests and benchmarks.
class FixedClock final : public Clock {
public:
    explicit FixedClock(const wxDateTime& t = wxDateTime::Now()) : now_(t) {}
    wxDateTime Now() const override { return now_; }
    void Set(const wxDateTime& t) { now_ = t; }
    void Advance(const wxTimeSpan& span) { now_ += span; }

private:
    wxDateTime now_;
};

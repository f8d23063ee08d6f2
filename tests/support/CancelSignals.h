#pragma once
#include "RecordingReporter.h"
#include "net/UploadPolicy.h"

class NeverCancel final : public CancelSignal {
public:
    bool Cancelled() override { return false; }
};

// Cancelled from the (n + 1)th question on: before the (n + 1)th file where
// only the upload's list asks.
class CancelAfter final : public CancelSignal {
public:
    explicit CancelAfter(int n) : n_(n) {}
    bool Cancelled() override { return ++asked_ > n_; }

private:
    int n_, asked_ = 0;
};

// Cancelled once the log shows text: Escape pressed while that step is on.
class CancelWhenLogged final : public CancelSignal {
public:
    CancelWhenLogged(const RecordingReporter& reporter, const wxString& text)
        : reporter_(reporter), text_(text)
    {
    }
    bool Cancelled() override { return !text_.empty() && reporter_.log.Contains(text_); }

private:
    const RecordingReporter& reporter_;
    wxString text_;
};

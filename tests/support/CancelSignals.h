#pragma once
#include "net/UploadPolicy.h"

class NeverCancel final : public CancelSignal {
public:
    bool Cancelled() override { return false; }
};

// Cancelled once n files were asked about.
class CancelAfter final : public CancelSignal {
public:
    explicit CancelAfter(int n) : n_(n) {}
    bool Cancelled() override { return ++asked_ > n_; }

private:
    int n_, asked_ = 0;
};

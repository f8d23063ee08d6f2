#pragma once
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

// While alive, files of this process cannot grow past the given size: a
// write beyond it fails as on a full disk (EFBIG rather than ENOSPC), with
// no privileges needed.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes)
    {
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        oldSoft_ = old.rlim_cur;
        oldHard_ = old.rlim_max;
        // The kernel would end the process with SIGXFSZ; ignored, the write fails.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        limit.rlim_cur = std::min<rlim_t>(bytes, old.rlim_max);
        EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
    }
    ~FileSizeLimit()
    {
        rlimit old{};
        old.rlim_cur = oldSoft_;
        old.rlim_max = oldHard_;
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlim_t oldSoft_, oldHard_;
    void (*oldHandler_)(int);
};

#pragma once
#include <atomic>
#include <chrono>
#include <curl/curl.h>

// The program's one way onto the network: a libcurl easy handle run through
// the library's multi interface. On the window's thread, while a transfer
// waits, the toolkit's event loop handles what is pending, so the window
// repaints and its close box and the timer are heard; the program's RunState
// keeps a second run or upload from starting meanwhile. (Some of libcurl's
// waits block whatever the interface: FTP's, see CurlFtpClient, which
// therefore runs on a thread of its own.)
//
// Connections stay open from one transfer to the next (the FTP upload sends
// many files over one login) until Drop() or the object goes.
// How a transfer ended, read from the handle before anything may free it.
struct TransferResult {
    CURLcode code = CURLE_FAILED_INIT;
    long responseCode = 0;   // the last status (HTTP) or reply code (FTP); 0 when none came
};

class CurlTransfer {
public:
    // abandon, when given, may be set from another thread: the transfer in
    // hand then ends as CURLE_ABORTED_BY_CALLBACK (as soon as libcurl returns
    // to this loop) with its connections dropped, and so does every later one.
    explicit CurlTransfer(const std::atomic<bool>* abandon = nullptr);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // The handle the next transfer's options are set on.
    CURL* Easy() const { return easy_; }

    // Runs the transfer set up on Easy() to its end and returns how it
    // ended. The library's own limits bound each phase; hardLimit, when not
    // zero, bounds the whole as well (CURLE_OPERATION_TIMEDOUT after it, and
    // every connection is dropped: Easy() is then a new handle, so ask the
    // result, not the handle, how the transfer went).
    TransferResult Perform(std::chrono::milliseconds hardLimit = std::chrono::milliseconds::zero());

    // Closes every connection kept for a next transfer; options set on Easy()
    // are gone too.
    void Drop();

private:
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    bool performing_ = false;
    const std::atomic<bool>* abandon_;
};

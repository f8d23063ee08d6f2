#pragma once
#include <chrono>
#include <curl/curl.h>

// The program's one way onto the network: a libcurl easy handle run through
// the library's multi interface. While a transfer waits, the toolkit's event
// loop handles what is pending, so the window repaints and its close box and
// the timer are heard; the program's RunState keeps a second run or upload
// from starting meanwhile.
//
// Connections stay open from one transfer to the next (the FTP upload sends
// many files over one login) until Drop() or the object goes.
class CurlTransfer {
public:
    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // The handle the next transfer's options are set on.
    CURL* Easy() const { return easy_; }

    // Runs the transfer set up on Easy() to its end and returns libcurl's
    // result. The library's own limits bound each phase; hardLimit, when not
    // zero, bounds the whole as well (CURLE_OPERATION_TIMEDOUT after it, and
    // every connection is dropped).
    CURLcode Perform(std::chrono::milliseconds hardLimit = std::chrono::milliseconds::zero());

    // Closes every connection kept for a next transfer; options set on Easy()
    // are gone too.
    void Drop();

private:
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    bool performing_ = false;
};

/*
 * Runs one libcurl easy handle at a time through a multi handle, so the calling thread can handle
 * its events while it waits. Perform adds the handle and drives it in polls of up to 50 ms,
 * calling KeepEventsFlowing at most every 20 ms. It stops when libcurl reports the handle done,
 * when nothing is running, or when the hard limit or the abandon flag ends it. In the last two
 * cases Drop replaces both handles, so kept connections and options set on Easy() are gone.
 * performing_ refuses a nested Perform on the same object.
 */
#include "net/CurlTransfer.h"

#include "yield/KeepEventsFlowing.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long one wait on the network may keep the event loop from running.
constexpr int kEventSliceMs = 50;
// Events are handled at most this often while data flows fast.
constexpr auto kYieldInterval = std::chrono::milliseconds(20);

void InitLibraryOnce()
{
    // A function-local static is initialised only once, even with several threads, so the global
    // init runs before the first handle and never again; its result is kept only to anchor the
    // static.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

} // namespace

CurlTransfer::CurlTransfer(const std::atomic<bool>* abandon) : abandon_(abandon)
{
    InitLibraryOnce();
    multi_ = curl_multi_init();
    easy_ = curl_easy_init();
}

CurlTransfer::~CurlTransfer()
{
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
}

void CurlTransfer::Drop()
{
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
    multi_ = curl_multi_init();
    easy_ = curl_easy_init();
}

TransferResult CurlTransfer::Perform(std::chrono::milliseconds hardLimit)
{
    TransferResult result;
    // An event handled during a wait must not start a second transfer on the
    // same handle; the RunState keeps that from happening, this makes sure.
    if (performing_ || !multi_ || !easy_)
        return result;
    if (abandon_ && abandon_->load()) {
        result.code = CURLE_ABORTED_BY_CALLBACK;
        return result;
    }
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK)
        return result;
    performing_ = true;

    const auto start = Clock::now();
    auto lastYield = start;
    bool done = false;
    bool dropAfter = false;
    while (!done) {
        int running = 0;
        if (curl_multi_perform(multi_, &running) != CURLM_OK) {
            result.code = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
                result.code = message->data.result;
                done = true;
            }
        }
        if (done)
            break;
        // Nothing is running, yet no done message came for this handle, so there is no outcome to
        // report and it counts as a failed start.
        if (running == 0) {
            result.code = CURLE_FAILED_INIT;
            break;
        }
        if (hardLimit.count() > 0 && Clock::now() - start > hardLimit) {
            result.code = CURLE_OPERATION_TIMEDOUT;
            dropAfter = true;
            break;
        }
        if (abandon_ && abandon_->load()) {
            result.code = CURLE_ABORTED_BY_CALLBACK;
            dropAfter = true;
            break;
        }
        curl_multi_poll(multi_, nullptr, 0, kEventSliceMs, nullptr);
        if (Clock::now() - lastYield >= kYieldInterval) {
            KeepEventsFlowing();
            lastYield = Clock::now();
        }
    }
    curl_multi_remove_handle(multi_, easy_);
    // The status is read while easy_ still exists; a Drop below frees and replaces it.
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &result.responseCode);
    performing_ = false;
    if (dropAfter)
        Drop();
    return result;
}

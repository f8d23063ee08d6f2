#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "HttpFetcherOddServer.h"
#include "PythonPeer.h"
#include "net/CurlTransfer.h"

namespace {

size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

void SetUpGet(CURL* easy, int port, const char* path)
{
    curl_easy_reset(easy);
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
}

// The hard limit ends a transfer that libcurl alone would wait on (no limit
// of its own is set here) and drops the handle; what the transfer got is
// read before that, and the next transfer runs on a fresh handle. Under the
// sanitizer build a read of the dropped handle gives a wrong status (see
// SanitizerOptions.cpp).
TEST(CurlTransfer, TheHardLimitEndsTheTransferAndItsResultOutlivesTheHandle)
{
    PythonPeer peer({"-c", kOddHttpServer, "{port}"});
    ASSERT_TRUE(peer.Ok()) << "test HTTP peer did not start";
    CurlTransfer transfer;

    // The status line and a few bytes, then the peer holds the line for 8 s.
    SetUpGet(transfer.Easy(), peer.Port(), "/stall");
    const auto begin = std::chrono::steady_clock::now();
    const TransferResult stalled = transfer.Perform(std::chrono::seconds(1));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::steady_clock::now() - begin)
                             .count();
    EXPECT_EQ(stalled.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(stalled.responseCode, 200);
    EXPECT_LT(seconds, 6);
    EXPECT_NE(transfer.Easy(), nullptr);

    SetUpGet(transfer.Easy(), peer.Port(), "/ok");
    const TransferResult next = transfer.Perform(std::chrono::seconds(20));
    EXPECT_EQ(next.code, CURLE_OK);
    EXPECT_EQ(next.responseCode, 200);
}

} // namespace

#pragma once
#include <cstddef>
#include <memory>

#include "yield/HttpFetcher.h"

class CurlTransfer;

// The data logger's client, on libcurl. Accepts only "http://" addresses (no
// proxy, no redirects); a user and password in the address become Basic
// credentials. The whole fetch, from the connection to the last byte, has
// timeoutSeconds; the headers have kMaxHeaderBytes and the body maxBytes.
// A refused connection, an error or redirect status, a time-out, an answer
// too large, a body cut short against its Content-Length or ended by a reset
// make the fetch fail.
class CurlHttpFetcher final : public HttpFetcher {
public:
    static constexpr int kDefaultTimeoutSeconds = 20;
    static constexpr size_t kDefaultMaxBytes = 16u * 1024 * 1024;
    static constexpr size_t kMaxHeaderBytes = 64u * 1024;

    explicit CurlHttpFetcher(int timeoutSeconds = kDefaultTimeoutSeconds,
                             size_t maxBytes = kDefaultMaxBytes);
    ~CurlHttpFetcher() override;
    HttpResult Get(const wxString& address) override;

private:
    int timeoutSeconds_;
    size_t maxBytes_;
    std::unique_ptr<CurlTransfer> transfer_;
};

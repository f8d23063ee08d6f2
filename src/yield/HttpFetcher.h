#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <wx/string.h>

class CurlTransfer;

// What one GET brought back. Only a 2xx answer whose whole body arrived counts.
struct HttpResult {
    int status = 0;       // HTTP status; 0 when no answer came
    std::string body;     // raw bytes of the answer; empty unless Ok()
    wxString error;       // why the fetch failed, for the log; empty on success

    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

// Fetches a file by its address. The importer talks to the data logger only
// through this, so the transport can be swapped (or pointed at a test server).
class HttpFetcher {
public:
    virtual ~HttpFetcher() = default;
    virtual HttpResult Get(const wxString& address) = 0;
};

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

// The address with any user name and password replaced by "***", for logs.
wxString AddressForLog(const wxString& address);

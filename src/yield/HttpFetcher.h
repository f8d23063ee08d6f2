#pragma once
#include <cstddef>
#include <string>
#include <wx/string.h>

class wxHTTP;

// What one GET brought back. Only a 2xx answer whose whole body arrived counts.
struct HttpResult {
    int status = 0;       // HTTP status; 0 when no answer came
    std::string body;     // raw bytes of the answer
    wxString error;       // why the fetch failed; empty on success

    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

// Fetches a file by its address. The importer talks to the data logger only
// through this, so the transport can be swapped (or pointed at a test server).
class HttpFetcher {
public:
    virtual ~HttpFetcher() = default;
    virtual HttpResult Get(const wxString& address) = 0;
};

// The toolkit's HTTP/1.0 client. Accepts only "http://" addresses (no proxy,
// no redirects), a user and password in the address become Basic credentials.
// A refused connection, an error status, a time-out, a body cut short against
// its Content-Length or one larger than maxBytes make the fetch fail.
class WxHttpFetcher final : public HttpFetcher {
public:
    static constexpr int kDefaultTimeoutSeconds = 20;
    static constexpr size_t kDefaultMaxBytes = 16u * 1024 * 1024;

    explicit WxHttpFetcher(int timeoutSeconds = kDefaultTimeoutSeconds,
                           size_t maxBytes = kDefaultMaxBytes);
    HttpResult Get(const wxString& address) override;

private:
    void ReadBody(wxHTTP& http, HttpResult& result) const;

    int timeoutSeconds_;
    size_t maxBytes_;
};

// The address with any user name and password replaced by "***", for logs.
wxString AddressForLog(const wxString& address);

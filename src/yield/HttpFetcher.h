#pragma once
#include <string>
#include <wx/string.h>

// What one GET brought back. Only a 2xx answer whose whole body arrived counts.
struct HttpResult {
    int status = 0;       // HTTP status; 0 when no answer came
    std::string body;     // raw bytes of the answer; empty unless Ok()
    wxString error;       // why the fetch failed, for the log; empty on success

    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

// Fetches a file by its address. The importer talks to the data logger only
// through this, so the transport can be swapped (or pointed at a test server);
// the program's own is CurlHttpFetcher (net/).
class HttpFetcher {
public:
    virtual ~HttpFetcher() = default;
    virtual HttpResult Get(const wxString& address) = 0;
};

// The address with any user name and password replaced by "***", for logs.
wxString AddressForLog(const wxString& address);

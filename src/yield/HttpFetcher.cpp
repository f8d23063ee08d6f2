#include "yield/HttpFetcher.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <wx/protocol/http.h>
#include <wx/stream.h>
#include <wx/uri.h>

namespace {

// The path and query to ask the server for.
wxString RequestPath(const wxURI& uri)
{
    wxString path = uri.GetPath();
    if (path.empty())
        path = wxS("/");
    if (uri.HasQuery())
        path << '?' << uri.GetQuery();
    return path;
}

// Content-Length as sent, or -1 when absent or not a number.
long long ContentLength(const wxHTTP& http)
{
    const wxString text = http.GetHeader(wxS("Content-Length")).Trim().Trim(false);
    long long length = -1;
    if (text.empty() || !text.ToLongLong(&length) || length < 0)
        return -1;
    return length;
}

} // namespace

WxHttpFetcher::WxHttpFetcher(int timeoutSeconds, size_t maxBytes)
    : timeoutSeconds_(timeoutSeconds > 0 ? timeoutSeconds : 1), maxBytes_(maxBytes)
{
}

HttpResult WxHttpFetcher::Get(const wxString& address)
{
    HttpResult result;
    const wxURI uri(address);
    if (uri.GetScheme().Lower() != wxS("http") || !uri.HasServer() || uri.GetServer().empty()) {
        result.error = wxS("not an http address");
        return result;
    }
    unsigned long port = 80;
    if (uri.HasPort() && !uri.GetPort().empty() &&
        (!uri.GetPort().ToULong(&port) || port == 0 || port > 65535)) {
        result.error = wxS("bad port");
        return result;
    }

    wxHTTP http;
    http.SetTimeout(timeoutSeconds_);
    if (uri.HasUserInfo()) {
        http.SetUser(wxURI::Unescape(uri.GetUser()));
        http.SetPassword(wxURI::Unescape(uri.GetPassword()));
    }
    if (!http.Connect(uri.GetServer(), static_cast<unsigned short>(port))) {
        result.error = wxS("unknown host");
        return result;
    }

    std::unique_ptr<wxInputStream> in(http.GetInputStream(RequestPath(uri)));
    result.status = http.GetResponse();
    if (!in) {
        result.error = result.status ? wxString::Format(wxS("status %d"), result.status)
                                     : wxString(wxS("no answer"));
        return result;
    }
    if (result.status < 200 || result.status >= 300) {
        result.error = wxString::Format(wxS("status %d"), result.status);
        return result;
    }

    ReadBody(http, result);
    return result;
}

void WxHttpFetcher::ReadBody(wxHTTP& http, HttpResult& result) const
{
    // The client's own body stream reads in blocking mode, which ignores the
    // time-out. Read the socket directly instead: wait (bounded) until data
    // or the end arrives, then take what is there.
    // When the whole answer came with the headers the client has already
    // closed the socket; what is left sits in its read-back buffer.
    if (http.IsConnected())
        http.SetFlags(wxSOCKET_NOWAIT_READ);
    const long long expected = ContentLength(http);
    // A server that trickles bytes could keep each wait just under the
    // time-out; the whole body gets a bounded time as well.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(3 * timeoutSeconds_);
    char buffer[8192];
    while (expected < 0 || static_cast<long long>(result.body.size()) < expected) {
        if (http.IsConnected() && !http.WaitForRead(timeoutSeconds_)) {
            result.error = wxS("timed out");
            return;
        }
        size_t want = sizeof buffer;
        if (expected >= 0)
            want = std::min(want, static_cast<size_t>(expected) - result.body.size());
        http.Read(buffer, static_cast<wxUint32>(want));
        const size_t n = http.LastCount();
        if (n == 0)
            break;   // the server closed the connection
        if (result.body.size() + n > maxBytes_) {
            result.error = wxS("answer too large");
            return;
        }
        result.body.append(buffer, n);
        if (std::chrono::steady_clock::now() > deadline) {
            result.error = wxS("answer too slow");
            return;
        }
    }
    if (expected >= 0 && static_cast<long long>(result.body.size()) < expected)
        result.error = wxS("answer cut short");
}

wxString AddressForLog(const wxString& address)
{
    // The credentials end at the last "@" before any query or fragment; a "/"
    // typed into a password must not end the search early.
    const int scheme = address.Find(wxS("://"));
    const size_t start = scheme == wxNOT_FOUND ? 0 : static_cast<size_t>(scheme) + 3;
    size_t end = address.find_first_of(wxS("?#"), start);
    if (end == wxString::npos)
        end = address.length();
    const size_t at = address.substr(start, end - start).rfind('@');
    if (at == wxString::npos)
        return address;
    return address.substr(0, start) + wxS("***") + address.substr(start + at);
}

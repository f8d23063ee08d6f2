#include "net/CurlHttpFetcher.h"

#include <cstdlib>
#include <strings.h>

#include "net/CurlTransfer.h"
#include "net/Text.h"

namespace {

// The address as libcurl will use it, when it is a well-formed http://
// address with a host; empty otherwise. libcurl alone would guess a scheme
// for "logger/days.csv" and read a local file for "file://".
std::string HttpUrl(const wxString& address)
{
    const wxScopedCharBuffer utf8 = address.utf8_str();
    CURLU* parts = curl_url();
    std::string url;
    char* scheme = nullptr;
    char* host = nullptr;
    char* full = nullptr;
    if (parts && curl_url_set(parts, CURLUPART_URL, utf8.data(), 0) == CURLUE_OK &&
        curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(parts, CURLUPART_URL, &full, 0) == CURLUE_OK &&
        std::string(scheme) == "http" && *host != '\0')
        url = full;
    curl_free(scheme);
    curl_free(host);
    curl_free(full);
    curl_url_cleanup(parts);
    return url;
}

// Collects headers and body within their caps.
struct Answer {
    size_t maxBody = 0;
    size_t headerBytes = 0;
    bool headersEnded = false;   // the blank line after the last header came
    std::string body;
    bool tooLarge = false;
};

// Room for a body of the length the headers announce, within the cap: a
// body of megabytes then takes its size once, not up to twice that as a
// growing text does.
void ReserveAnnounced(const std::string& header, Answer& answer)
{
    static const char kName[] = "content-length:";
    if (header.size() < sizeof kName - 1 ||
        strncasecmp(header.c_str(), kName, sizeof kName - 1) != 0)
        return;
    char* end = nullptr;
    const unsigned long long length = std::strtoull(header.c_str() + sizeof kName - 1, &end, 10);
    if (end != header.c_str() + sizeof kName - 1 && length <= answer.maxBody)
        answer.body.reserve(static_cast<size_t>(length));
}

size_t TakeHeader(char* data, size_t size, size_t count, void* user)
{
    Answer& answer = *static_cast<Answer*>(user);
    const size_t n = size * count;
    answer.headerBytes += n;
    if (answer.headerBytes > CurlHttpFetcher::kMaxHeaderBytes) {
        answer.tooLarge = true;
        return 0;   // ends the transfer
    }
    // libcurl takes a connection closed in the middle of the headers for the
    // end of an answer without a body.
    const std::string line(data, n);
    if (line.compare(0, 5, "HTTP/") == 0)
        answer.headersEnded = false;   // a status line: the headers of a next answer
    else if (line == "\r\n" || line == "\n")
        answer.headersEnded = true;
    else
        ReserveAnnounced(line, answer);
    return n;
}

size_t TakeBody(char* data, size_t size, size_t count, void* user)
{
    Answer& answer = *static_cast<Answer*>(user);
    const size_t n = size * count;
    if (answer.body.size() + n > answer.maxBody) {
        answer.tooLarge = true;
        return 0;
    }
    answer.body.append(data, n);
    return n;
}

// A status that points elsewhere (304 "not modified" and the like do not).
bool IsRedirect(long status)
{
    return status == 300 || status == 301 || status == 302 || status == 303 || status == 307 ||
           status == 308;
}

// Why the fetch failed, in the log's words; empty when it did not.
wxString Reason(CURLcode code, long status, const Answer& answer)
{
    // libcurl gives up on a header line above its own cap as out of memory.
    if (answer.tooLarge || code == CURLE_FILESIZE_EXCEEDED || code == CURLE_OUT_OF_MEMORY)
        return Text("Antwort zu groß");
    switch (code) {
    case CURLE_OK:
        if (!answer.headersEnded)
            return Text("Antwort unvollständig");
        if (status >= 200 && status < 300)
            return wxString();
        if (IsRedirect(status))
            return wxString::Format(Text("Umleitung abgelehnt (Status %ld)"), status);
        return wxString::Format(wxS("Status %ld"), status);
    case CURLE_OPERATION_TIMEDOUT:
        return Text("Zeitüberschreitung");
    case CURLE_COULDNT_RESOLVE_HOST:
        return Text("Rechner nicht gefunden");
    case CURLE_COULDNT_CONNECT:
        return Text("keine Verbindung");
    case CURLE_GOT_NOTHING:
        return Text("keine Antwort");
    case CURLE_PARTIAL_FILE:
        return Text("Antwort unvollständig");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return Text("Verbindung abgebrochen");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_BAD_CONTENT_ENCODING:
        return Text("fehlerhafte Antwort");
    default:
        return Text(curl_easy_strerror(code));
    }
}

void SetOptions(CURL* easy, const std::string& url, int timeoutSeconds, size_t maxBytes,
                Answer& answer)
{
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");   // no proxy from the environment
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 1000L * timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 1000L * timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, TakeHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &answer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, TakeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
}

} // namespace

CurlHttpFetcher::CurlHttpFetcher(int timeoutSeconds, size_t maxBytes)
    : timeoutSeconds_(timeoutSeconds > 0 ? timeoutSeconds : 1), maxBytes_(maxBytes),
      transfer_(std::make_unique<CurlTransfer>())
{
}

CurlHttpFetcher::~CurlHttpFetcher() = default;

HttpResult CurlHttpFetcher::Get(const wxString& address)
{
    HttpResult result;
    const std::string url = HttpUrl(address);
    if (url.empty()) {
        result.error = Text("keine gültige http-Adresse");
        return result;
    }
    Answer answer;
    answer.maxBody = maxBytes_;
    curl_easy_reset(transfer_->Easy());
    SetOptions(transfer_->Easy(), url, timeoutSeconds_, maxBytes_, answer);
    // libcurl's own time-out ends the fetch; this only guards against a
    // phase it might not watch.
    const TransferResult end = transfer_->Perform(std::chrono::seconds(timeoutSeconds_ + 5));
    result.status = static_cast<int>(end.responseCode);
    result.error = Reason(end.code, end.responseCode, answer);
    if (result.error.empty())
        result.body = std::move(answer.body);
    return result;
}

#include "net/CurlFtpClient.h"

#include <algorithm>

#include "net/CurlTransfer.h"
#include "net/FtpDialogue.h"
#include "net/Text.h"
#include "yield/Encoding.h"

namespace {

// A listing of one file is a line; a longer one is not read on.
constexpr size_t kMaxListingBytes = 64 * 1024;
// A data connection slower than this for a whole wait counts as stalled.
constexpr long kSlowestBytesPerSecond = 512;
// The login's replies (greeting, USER, PASS, PWD), each awaited in full.
constexpr int kLoginReplies = 5;

bool IsAscii(const std::string& text)
{
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
}

// A name that stays one name in the folder: no separator, no line break
// that would end the command and start another one.
bool SafeName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           !HasControlCharacter(name);
}

// Command lists for libcurl, freed with the object.
class CommandList {
public:
    explicit CommandList(const std::vector<std::string>& commands)
    {
        for (const std::string& c : commands)
            list_ = curl_slist_append(list_, c.c_str());
    }
    ~CommandList() { curl_slist_free_all(list_); }
    CommandList(const CommandList&) = delete;
    CommandList& operator=(const CommandList&) = delete;
    curl_slist* Get() const { return list_; }

private:
    curl_slist* list_ = nullptr;
};

// The bytes of one upload, handed to libcurl as it asks for them.
struct Source {
    const std::string* bytes = nullptr;
    size_t sent = 0;
};

size_t ReadSource(char* buffer, size_t size, size_t count, void* user)
{
    Source& source = *static_cast<Source*>(user);
    const size_t n = std::min(size * count, source.bytes->size() - source.sent);
    source.bytes->copy(buffer, n, source.sent);
    source.sent += n;
    return n;
}

size_t TakeListing(char* data, size_t size, size_t count, void* user)
{
    std::string& listing = *static_cast<std::string*>(user);
    const size_t n = size * count;
    if (listing.size() + n > kMaxListingBytes)
        return 0;   // ends the transfer
    listing.append(data, n);
    return n;
}

// The ftp://host:port prefix of every address; empty when the server
// setting is no host name or address (libcurl checks it).
std::string ServerUrl(const FtpAccount& account)
{
    std::string host = Utf8(account.server);
    if (host.find(':') != std::string::npos && host.front() != '[')
        host = "[" + host + "]";   // an IPv6 address
    CURLU* parts = curl_url();
    const std::string port = std::to_string(account.port);
    char* url = nullptr;
    std::string result;
    if (parts && !host.empty() && !HasControlCharacter(host) &&
        curl_url_set(parts, CURLUPART_SCHEME, "ftp", 0) == CURLUE_OK &&
        curl_url_set(parts, CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK &&
        curl_url_set(parts, CURLUPART_PORT, port.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parts, CURLUPART_URL, &url, 0) == CURLUE_OK)
        result = url;
    curl_free(url);
    curl_url_cleanup(parts);
    while (!result.empty() && result.back() == '/')
        result.pop_back();
    return result;
}

} // namespace

// One exchange with the server: log in, change to the folder, optionally
// store bytes under a name in the folder, then optionally send commands
// there (a failed one ends the exchange as refused, unless it begins with
// "*").
struct CurlFtpClient::Request {
    bool inFolder = true;                // false: only log in
    std::string name;                    // stored under this name, when upload is set
    const std::string* upload = nullptr;
    std::string* listing = nullptr;      // receives the listing of name (LIST name)
    std::vector<std::string> commands;   // sent in the folder, after the store
};

CurlFtpClient::CurlFtpClient(const FtpAccount& account, int waitSeconds,
                             const std::atomic<bool>* abandon, CancelSignal* cancel)
    : account_(account), waitSeconds_(waitSeconds > 0 ? waitSeconds : 1),
      transfer_(std::make_unique<CurlTransfer>(abandon)), dialogue_(std::make_unique<FtpDialogue>()),
      cancel_(cancel)
{
}

CurlFtpClient::~CurlFtpClient() = default;

FtpResult CurlFtpClient::Connect()
{
    Request login;
    login.inFolder = false;
    FtpResult result = Run(login);
    // The server's refusal often says what the account needs.
    const wxString refusal = dialogue_->LastRefusal();
    if (!result.Done() && !refusal.empty() && refusal != result.why)
        result.replies.Add(refusal);
    return result;
}

FtpResult CurlFtpClient::ChangeDir(const wxString& path)
{
    haveFolder_ = false;
    folder_.clear();
    FtpResult result;
    result.outcome = FtpOutcome::Refused;
    const wxArrayString segments = wxSplit(path, '/', '\0');
    for (const wxString& segment : segments) {
        if (segment.empty())
            continue;
        if (!SafeName(Utf8(segment))) {
            folder_.clear();
            result.why = Text("Verzeichnisname nicht erlaubt");
            return result;
        }
        folder_.push_back(Utf8(segment));
    }
    traits_ = FolderTraits();
    result = Run(Request{});
    result.replies = dialogue_->RepliesTo("CWD");
    haveFolder_ = result.Done();
    return result;
}

FtpResult CurlFtpClient::Store(const wxString& name, const std::string& bytes)
{
    FtpResult result;
    result.outcome = FtpOutcome::Refused;
    const std::string target = Utf8(name);
    if (!SafeName(target)) {
        result.why = Text("Dateiname nicht erlaubt");
        return result;
    }
    if (!haveFolder_) {
        result.why = Text("kein Zielverzeichnis");
        return result;
    }
    return ReplaceOnServer(*this, traits_, cancel_, name, bytes);
}

StoreReport CurlFtpClient::Put(const std::string& name, const std::string& bytes)
{
    Request send;
    send.name = name;
    send.upload = &bytes;
    if (!traits_.noSizeCommand)
        send.commands = {"*SIZE " + name};
    StoreReport stored;
    stored.result = Run(send);
    stored.result.replies = dialogue_->RepliesTo("STOR");
    stored.code = dialogue_->CodeOf("STOR");
    // Sent and not refused at once: the server may have opened the file
    // (the command goes only once the data connection stands).
    const wxArrayString& replies = stored.result.replies;
    stored.began = dialogue_->Asked("STOR") && (replies.empty() || ReplyCode(Utf8(replies[0])) < 400);
    if (stored.result.Done())
        stored.size = StoredSize(name, stored.result).size;
    return stored;
}

SizeReport CurlFtpClient::SizeOf(const std::string& name, FtpResult& result)
{
    if (!traits_.noSizeCommand) {
        // Servers refuse SIZE in ASCII mode, which a new login starts in.
        Request ask;
        ask.commands = {"*TYPE I", "*SIZE " + name};
        const FtpResult asked = Run(ask);
        if (asked.outcome == FtpOutcome::Lost) {
            result = asked;
            return SizeReport();
        }
    }
    return StoredSize(name, result);
}

// RNFR and RNTO, after a delete of the target (which may fail) when asked:
// in the path form the server takes, or in both while that is not known.
FtpResult CurlFtpClient::Rename(const std::string& from, const std::string& to, bool freeFirst)
{
    FtpResult result;
    for (const PathForm form : {PathForm::Absolute, PathForm::Relative}) {
        if (traits_.pathForm != PathForm::Unknown && form != traits_.pathForm)
            continue;
        Request rename;
        if (freeFirst)
            rename.commands.push_back("*DELE " + PathIn(form, to));
        rename.commands.push_back("RNFR " + PathIn(form, from));
        rename.commands.push_back("RNTO " + PathIn(form, to));
        result = Run(rename);
        if (result.outcome == FtpOutcome::Lost)
            return result;
        if (result.Done() || dialogue_->CodeOf("RNFR") == 350 ||
            dialogue_->CodeOf("DELE") / 100 == 2) {
            traits_.pathForm = form;   // the server takes names in this form
            return result;
        }
        // A transient refusal says nothing about the form.
        if (Transient(dialogue_->LastReply()))
            return result;
        // Some servers take no path here, only a name in the current folder.
    }
    return result;
}

// In the form the server takes, or in both while that is not known: the
// second only where the first was refused.
bool CurlFtpClient::Delete(const std::string& name)
{
    for (const PathForm form : {PathForm::Absolute, PathForm::Relative}) {
        if (traits_.pathForm != PathForm::Unknown && form != traits_.pathForm)
            continue;
        Request remove;
        remove.commands = {"*DELE " + PathIn(form, name)};
        if (Run(remove).outcome == FtpOutcome::Lost)
            return false;
        if (dialogue_->CodeOf("DELE") / 100 == 2)
            return true;
    }
    return false;
}

FtpResult CurlFtpClient::LogInAgain()
{
    lost_ = false;
    FtpResult result = Run(Request{});
    haveFolder_ = result.Done();
    const wxString refusal = dialogue_->LastRefusal();
    if (!result.Done() && !refusal.empty())
        result.why = refusal;   // a limit on logins per address, say
    return result;
}

void CurlFtpClient::GiveUp()
{
    transfer_->Drop();
    lost_ = true;
    haveFolder_ = false;
}

// The size of a file just stored, as the server tells it: the SIZE asked
// with the store when its reply is a clean "213 N", else the file's line in
// a listing; -1 when it tells neither. Absent where SIZE was refused for
// good (or is unknown there) and the listing was refused for good or has no
// line that may be the file; a 4xx tells nothing. A connection lost
// meanwhile makes the result Lost.
SizeReport CurlFtpClient::StoredSize(const std::string& name, FtpResult& result)
{
    SizeReport report;
    bool sizeSaysAbsent = true;
    if (!traits_.noSizeCommand) {
        report.size = SizeInReply(dialogue_->LastReplyTo("SIZE"));
        if (report.size >= 0)
            return report;
        const int code = dialogue_->CodeOf("SIZE");
        traits_.noSizeCommand = code == 500 || code == 502 || code == 504;
        sizeSaysAbsent = code / 100 == 5;
    }
    std::string listing;
    Request list;
    list.name = name;
    list.listing = &listing;
    const FtpResult listed = Run(list);
    if (listed.outcome == FtpOutcome::Lost) {
        result.outcome = FtpOutcome::Lost;
        result.why = listed.why;
        return report;
    }
    if (listed.Done())
        report.size = ListedSize(listing, name);
    // libcurl takes a listing refused with 450 as an empty one.
    const int listCode = dialogue_->CodeOf("LIST");
    const bool listSaysAbsent = listed.Done() ? listCode / 100 == 2 && !ListingShows(listing, name)
                                              : listCode / 100 == 5;
    report.absent = sizeSaysAbsent && listSaysAbsent;
    return report;
}

std::string CurlFtpClient::PathIn(PathForm form, const std::string& name) const
{
    if (form == PathForm::Relative)
        return name;
    std::string path;
    for (const std::string& segment : folder_)
        path += "/" + segment;
    return path + "/" + name;
}

std::string CurlFtpClient::Url(const Request& request) const
{
    // "%2F" makes the folder absolute; with one CWD for the whole path.
    std::string url = ServerUrl(account_) + "/";
    if (!request.inFolder)
        return url;
    url += "%2F";
    CURL* easy = transfer_->Easy();
    for (const std::string& segment : folder_) {
        char* escaped = curl_easy_escape(easy, segment.c_str(), static_cast<int>(segment.size()));
        url += std::string(escaped ? escaped : "") + "/";
        curl_free(escaped);
    }
    if (request.upload) {
        char* escaped =
            curl_easy_escape(easy, request.name.c_str(), static_cast<int>(request.name.size()));
        url += escaped ? escaped : "";
        curl_free(escaped);
    }
    return url;
}

FtpResult CurlFtpClient::Run(const Request& request)
{
    FtpResult result;
    if (lost_) {
        result.why = Text("Verbindung getrennt");
        return result;
    }
    if (ServerUrl(account_).empty()) {
        result.why = Text("ungültiger Servername");
        return result;
    }
    dialogue_->Clear();
    CURL* easy = transfer_->Easy();
    curl_easy_reset(easy);
    SetOptions(request);
    CommandList before(CommandsBefore(request));
    CommandList after(request.commands);
    curl_easy_setopt(easy, CURLOPT_QUOTE, before.Get());
    curl_easy_setopt(easy, CURLOPT_POSTQUOTE, after.Get());
    Source source{request.upload};
    const size_t bytes = request.upload ? request.upload->size() : 0;
    if (request.upload) {
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadSource);
        curl_easy_setopt(easy, CURLOPT_READDATA, &source);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes));
    } else if (request.listing) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, ("LIST " + request.name).c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, TakeListing);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.listing);
    } else {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    }

    // libcurl bounds each wait; this bounds the whole exchange on top, as
    // its waits plus the data at the slowest rate still accepted.
    const size_t waits = 6 + request.commands.size();
    const auto limit =
        std::chrono::seconds(waits * waitSeconds_ + bytes / kSlowestBytesPerSecond);
    Judge(transfer_->Perform(limit).code, result);
    if (result.outcome == FtpOutcome::Lost)
        GiveUp();
    return result;
}

void CurlFtpClient::SetOptions(const Request& request) const
{
    CURL* easy = transfer_->Easy();
    curl_easy_setopt(easy, CURLOPT_URL, Url(request).c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_USERNAME, Utf8(account_.user).c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, Utf8(account_.password).c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");   // no proxy from the environment
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 0L);   // PASV, as the server is used to
    // The connect timeout covers the whole login; each reply has its own.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(kLoginReplies * waitSeconds_));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(waitSeconds_));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kSlowestBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(waitSeconds_));
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);   // feeds the dialogue, prints nothing
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, dialogue_.get());
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION,
                     static_cast<curl_debug_callback>(
                         [](CURL*, curl_infotype type, char* data, size_t size, void* user) -> int {
                             FtpDialogue& dialogue = *static_cast<FtpDialogue*>(user);
                             if (type == CURLINFO_HEADER_OUT)
                                 dialogue.Sent(data, size);
                             else if (type == CURLINFO_HEADER_IN)
                                 dialogue.Received(data, size);
                             else if (type == CURLINFO_TEXT)
                                 dialogue.Noted(data, size);
                             return 0;
                         }));
}

std::vector<std::string> CurlFtpClient::CommandsBefore(const Request& request) const
{
    // A name beyond ASCII goes as UTF-8; servers that need to be told are
    // told first ("*": a server that does not know the command is no failure).
    bool ascii = IsAscii(request.name);
    for (const std::string& segment : folder_)
        ascii = ascii && IsAscii(segment);
    for (const std::string& command : request.commands)
        ascii = ascii && IsAscii(command);
    if (ascii)
        return {};
    return {"*OPTS UTF8 ON"};
}

void CurlFtpClient::Judge(int code, FtpResult& result) const
{
    // 421 ends the session at any point (libcurl reports it as a timeout);
    // the server's own words say why.
    const std::string last = dialogue_->LastReply();
    if (ReplyCode(last) == 421) {
        result.outcome = FtpOutcome::Lost;
        result.why = FromUtf8OrCp1252(last);
        return;
    }
    switch (code) {
    case CURLE_OK:
        result.outcome = FtpOutcome::Done;
        return;
    // The server answered no and libcurl keeps the connection.
    case CURLE_LOGIN_DENIED:
        result.outcome = FtpOutcome::Refused;
        result.why = Text("Anmeldung abgelehnt");
        return;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:   // a listing refused: no such file, say
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_DISK_FULL:
        result.outcome = FtpOutcome::Refused;
        result.why = Text("vom Server abgelehnt");
        return;
    case CURLE_PARTIAL_FILE:
        // The server did not confirm the transfer but said so.
        if (dialogue_->CodeOf("STOR") >= 400) {
            result.outcome = FtpOutcome::Refused;
            result.why = Text("Übertragung vom Server nicht bestätigt");
            return;
        }
        break;
    default:
        break;
    }
    result.outcome = FtpOutcome::Lost;
    const bool dataConnection = dialogue_->LastVerb() == "PASV";
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        // A server that said no and then nothing more: its words say why.
        result.why = ReplyCode(last) >= 400
                         ? FromUtf8OrCp1252(last)
                         : wxString::Format(Text("keine Antwort in %d s"), waitSeconds_);
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        result.why = Text("abgebrochen");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        result.why = Text("Server nicht gefunden");
        break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
        result.why = dataConnection ? Text("keine Datenverbindung") : Text("keine Verbindung");
        break;
    case CURLE_RECV_ERROR:
        result.why = dialogue_->Oversized() ? Text("Antwort des Servers zu lang")
                                            : Text("Verbindung abgebrochen");
        break;
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        result.why = Text("Verbindung abgebrochen");
        break;
    case CURLE_WEIRD_SERVER_REPLY:
        result.why = Text("unverständliche Antwort des Servers");
        break;
    default:
        result.why = Text(curl_easy_strerror(static_cast<CURLcode>(code)));
        break;
    }
}

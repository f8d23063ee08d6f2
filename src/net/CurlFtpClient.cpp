#include "net/CurlFtpClient.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "net/CurlTransfer.h"
#include "yield/Encoding.h"

namespace {

// How much of the server's talk is kept: enough to log, never more.
constexpr size_t kMaxReplyLength = 200;
constexpr size_t kMaxRepliesPerCommand = 4;
constexpr size_t kMaxExchanges = 16;
// A listing of one file is a line; a longer one is not read on.
constexpr size_t kMaxListingBytes = 64 * 1024;
// A data connection slower than this for a whole wait counts as stalled.
constexpr long kSlowestBytesPerSecond = 512;

wxString Text(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

bool HasControlCharacter(const std::string& bytes)
{
    for (unsigned char c : bytes)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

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

int ReplyCode(const std::string& line)
{
    if (line.size() < 3 || !isdigit(static_cast<unsigned char>(line[0])) ||
        !isdigit(static_cast<unsigned char>(line[1])) ||
        !isdigit(static_cast<unsigned char>(line[2])))
        return 0;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

// Whether a refused RNTO may mean that the target exists: "file
// unavailable" (450, 550) may; 553 says the name itself is not allowed,
// unless its text says the file exists (as some servers put it).
bool CouldBeAboutTheTarget(int code, const wxArrayString& replies)
{
    if (code == 450 || code == 550)
        return true;
    return !replies.empty() && replies.Last().Lower().Contains(wxS("exist"));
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

bool AllDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 18 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// The size of name in a listing of it: the line that ends with the name, in
// the Unix form ("-rw-r--r-- 1 user group SIZE Mon DD HH:MM name") or the
// DOS form ("MM-DD-YY HH:MMAM SIZE name"); -1 when no single line says.
long long ListedSize(const std::string& listing, const std::string& name)
{
    long long size = -1;
    int lines = 0;
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty() || w.back() != name)
            continue;
        ++lines;
        if (w.size() >= 9 && w[0][0] == '-' && AllDigits(w[4]))
            size = std::stoll(w[4]);
        else if (w.size() == 4 && AllDigits(w[2]))
            size = std::stoll(w[2]);
    }
    return lines == 1 ? size : -1;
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

// The commands sent and the server's replies, as libcurl's debug channel
// shows them. Of a command only its verb is kept: the password never leaves.
class CurlFtpClient::Dialogue {
public:
    void Clear()
    {
        exchanges_.clear();
        line_.clear();
        lineCut_ = false;
        oversized_ = false;
    }

    void Sent(const char* data, size_t size)
    {
        std::string verb;
        for (size_t i = 0; i < size && data[i] != ' ' && data[i] != '\r' && data[i] != '\n'; ++i)
            verb += static_cast<char>(toupper(static_cast<unsigned char>(data[i])));
        if (exchanges_.size() == kMaxExchanges)
            exchanges_.erase(exchanges_.begin());
        exchanges_.push_back(Exchange{verb, {}});
    }

    // libcurl's own remarks: it cuts a reply line that is too long, and
    // gives up on a reply that stays too long as a failed receive.
    void Noted(const char* data, size_t size)
    {
        const std::string text(data, size);
        if (text.find("Excessive server response") != std::string::npos ||
            text.find("Too large response") != std::string::npos)
            oversized_ = true;
    }

    void Received(const char* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') {
                EndLine();
            } else if (line_.size() < kMaxReplyLength) {
                line_ += data[i];
            } else {
                lineCut_ = true;
            }
        }
    }

    // The final reply lines to the last command with this verb.
    wxArrayString RepliesTo(const std::string& verb) const
    {
        wxArrayString replies;
        if (const Exchange* e = Last(verb))
            for (const std::string& r : e->replies)
                replies.Add(FromUtf8OrCp1252(r));
        return replies;
    }

    // The code of the last reply to that verb; 0 when none came.
    int CodeOf(const std::string& verb) const
    {
        const Exchange* e = Last(verb);
        return e && !e->replies.empty() ? ReplyCode(e->replies.back()) : 0;
    }

    // The size the last SIZE reply told ("213 N"); -1 when it told none.
    long long ToldSize() const
    {
        const Exchange* e = Last("SIZE");
        if (!e || e->replies.empty() || ReplyCode(e->replies.back()) != 213)
            return -1;
        const std::string digits = e->replies.back().substr(4);
        return AllDigits(digits) ? std::stoll(digits) : -1;
    }

    // The last reply that said no (4xx, 5xx); empty when none did.
    wxString LastRefusal() const
    {
        for (auto e = exchanges_.rbegin(); e != exchanges_.rend(); ++e)
            for (auto r = e->replies.rbegin(); r != e->replies.rend(); ++r)
                if (ReplyCode(*r) >= 400)
                    return FromUtf8OrCp1252(*r);
        return wxString();
    }

    // Whether a reply was longer than libcurl takes.
    bool Oversized() const { return oversized_; }

    // The verb of the last command sent.
    std::string LastVerb() const { return exchanges_.empty() ? std::string() : exchanges_.back().verb; }

private:
    struct Exchange {
        std::string verb;   // empty for the greeting
        std::vector<std::string> replies;
    };

    const Exchange* Last(const std::string& verb) const
    {
        for (auto e = exchanges_.rbegin(); e != exchanges_.rend(); ++e)
            if (e->verb == verb)
                return &*e;
        return nullptr;
    }

    void EndLine()
    {
        std::string line;
        line.swap(line_);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = ' ';
        if (lineCut_)
            line += "...";
        lineCut_ = false;
        // Only the last line of a reply ("NNN text") counts; "NNN-" opens a
        // reply of several lines.
        if (ReplyCode(line) == 0 || (line.size() > 3 && line[3] != ' '))
            return;
        if (exchanges_.empty())
            exchanges_.push_back(Exchange{});
        std::vector<std::string>& replies = exchanges_.back().replies;
        if (replies.size() < kMaxRepliesPerCommand)
            replies.push_back(line);
    }

    std::vector<Exchange> exchanges_;
    std::string line_;
    bool lineCut_ = false;
    bool oversized_ = false;
};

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

CurlFtpClient::CurlFtpClient(const FtpAccount& account, int waitSeconds)
    : account_(account), waitSeconds_(waitSeconds > 0 ? waitSeconds : 1),
      transfer_(std::make_unique<CurlTransfer>()), dialogue_(std::make_unique<Dialogue>())
{
}

CurlFtpClient::~CurlFtpClient() = default;

wxString CurlFtpClient::TemporaryName(const wxString& name)
{
    return wxS(".") + name + wxS(".heliovane");
}

FtpResult CurlFtpClient::Connect()
{
    Request login;
    login.inFolder = false;
    FtpResult result = Run(login);
    const wxString refusal = dialogue_->LastRefusal();
    if (!result.Done() && !refusal.empty())
        result.replies.Add(refusal);   // often says what the account needs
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
    // What a folder lets the account do is found out afresh in each.
    inPlace_ = false;
    renamed_ = false;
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
    const std::string temporary = Utf8(TemporaryName(name));
    if (!SafeName(target)) {
        result.why = Text("Dateiname nicht erlaubt");
        return result;
    }
    if (!haveFolder_) {
        result.why = Text("kein Zielverzeichnis");
        return result;
    }
    if (inPlace_)
        return StoreInPlace(target, temporary, bytes, FtpResult{}, false);

    // The old file stands until its new content is complete under the
    // hidden name; a later SIZE tells whether the server kept all of it.
    Request send;
    send.name = temporary;
    send.upload = &bytes;
    if (!noSizeCommand_)
        send.commands = {"*SIZE " + temporary};
    result = Run(send);
    result.replies = dialogue_->RepliesTo("STOR");
    if (result.outcome == FtpOutcome::Lost)
        return result;
    if (result.outcome == FtpOutcome::Refused) {
        if (dialogue_->CodeOf("STOR") == 553) {   // the hidden name is not allowed here
            result.why.clear();
            return StoreInPlace(target, temporary, bytes, result, true);
        }
        Remove(temporary);   // a part of it, or an earlier upload's
        return result;
    }
    const long long size = StoredSize(temporary, result);
    if (result.outcome == FtpOutcome::Lost)
        return result;
    if (size >= 0 && static_cast<unsigned long long>(size) != bytes.size()) {
        WrongSize(size, bytes.size(), result);
        Remove(temporary);
        return result;
    }
    return Rename(temporary, target, bytes, size >= 0, result);
}

FtpResult CurlFtpClient::Rename(const std::string& from, const std::string& to,
                                const std::string& bytes, bool sizeTold, FtpResult stored)
{
    FtpResult result = RunRename(from, to, deleteBeforeRename_ ? Delete::Quietly : Delete::No);
    if (result.outcome != FtpOutcome::Refused) {
        result.replies = stored.replies;
        return result;
    }
    AddRefusals(stored);
    stored.why = Text("Umbenennen abgelehnt");
    const bool deleted = dialogue_->CodeOf("DELE") / 100 == 2;
    if (dialogue_->CodeOf("RNFR") != 350) {
        // The server renames nothing. Only a file it told the size of is
        // known to stand under the hidden name; without that, storing under
        // the real name could put nothing where the old file was.
        if (!sizeTold && !deleted) {
            result.replies = stored.replies;
            result.why = stored.why;
            Remove(from);
            return result;
        }
        return StoreInPlace(to, from, bytes, stored, !renamed_);
    }
    if (deleteBeforeRename_ || !CouldBeAboutTheTarget(dialogue_->CodeOf("RNTO"),
                                                       dialogue_->RepliesTo("RNTO"))) {
        // Refused for the name itself (a filter on names, say), or refused
        // though the old file is gone: the new content goes in under the
        // name directly (a refusal for the name keeps the old file till then).
        return StoreInPlace(to, from, bytes, stored, false);
    }
    // The server will not rename over the old file: it is deleted just
    // before, for this file and, once that works, for every later one.
    result = RunRename(from, to, Delete::First);
    if (result.Done())
        deleteBeforeRename_ = true;
    if (result.outcome != FtpOutcome::Refused) {
        result.replies = stored.replies;
        return result;
    }
    AddRefusals(stored);
    return StoreInPlace(to, from, bytes, stored, !renamed_);
}

FtpResult CurlFtpClient::RunRename(const std::string& from, const std::string& to, Delete del)
{
    FtpResult result;
    for (const PathForm form : {PathForm::Absolute, PathForm::Relative}) {
        if (pathForm_ != PathForm::Unknown && form != pathForm_)
            continue;
        Request rename;
        if (del != Delete::No)
            rename.commands.push_back(std::string(del == Delete::Quietly ? "*" : "") + "DELE " +
                                      PathIn(form, to));
        rename.commands.push_back("RNFR " + PathIn(form, from));
        rename.commands.push_back("RNTO " + PathIn(form, to));
        result = Run(rename);
        if (result.outcome == FtpOutcome::Lost)
            return result;
        if (result.Done() || dialogue_->CodeOf("RNFR") == 350 ||
            dialogue_->CodeOf("DELE") / 100 == 2) {
            pathForm_ = form;   // the server takes names in this form
            renamed_ = renamed_ || result.Done();
            return result;
        }
        // Some servers take no path here, only a name in the current folder.
    }
    return result;
}

FtpResult CurlFtpClient::StoreInPlace(const std::string& name, const std::string& temporary,
                                      const std::string& bytes, FtpResult earlier,
                                      bool forEveryFile)
{
    Request send;
    send.name = name;
    send.upload = &bytes;
    if (!noSizeCommand_)
        send.commands = {"*SIZE " + name};
    for (const std::string& command : RemoveCommands(temporary))
        send.commands.push_back(command);
    FtpResult result = Run(send);
    result.inPlace = true;
    result.replies = earlier.replies;
    for (const wxString& reply : dialogue_->RepliesTo("STOR"))
        result.replies.Add(reply);
    if (result.outcome == FtpOutcome::Refused) {
        if (!earlier.why.empty())
            result.why = earlier.why;   // what made the plain store necessary
        Remove(temporary);
    }
    if (!result.Done())
        return result;
    const long long size = StoredSize(name, result);
    if (result.outcome == FtpOutcome::Lost)
        return result;
    if (size >= 0 && static_cast<unsigned long long>(size) != bytes.size()) {
        WrongSize(size, bytes.size(), result);
        return result;
    }
    inPlace_ = inPlace_ || forEveryFile;
    return result;
}

// The size of a file just stored, as the server tells it: the SIZE asked
// with the store, or, on a server without SIZE, the file's line in a
// listing; -1 when it tells neither. A connection lost meanwhile makes the
// result Lost.
long long CurlFtpClient::StoredSize(const std::string& name, FtpResult& result)
{
    if (!noSizeCommand_) {
        const long long told = dialogue_->ToldSize();
        const int code = dialogue_->CodeOf("SIZE");
        if (told >= 0 || (code != 500 && code != 502 && code != 504))
            return told;
        noSizeCommand_ = true;   // a server without SIZE: its listing tells
    }
    std::string listing;
    Request list;
    list.name = name;
    list.listing = &listing;
    const FtpResult listed = Run(list);
    if (listed.outcome == FtpOutcome::Lost) {
        result.outcome = FtpOutcome::Lost;
        result.why = listed.why;
        return -1;
    }
    return listed.Done() ? ListedSize(listing, name) : -1;
}

void CurlFtpClient::Remove(const std::string& name)
{
    Request remove;
    remove.commands = RemoveCommands(name);
    Run(remove);
}

// Deletes that may fail (the file may not be there): in the form the server
// takes, or in both while that is not known yet.
std::vector<std::string> CurlFtpClient::RemoveCommands(const std::string& name) const
{
    std::vector<std::string> commands;
    for (const PathForm form : {PathForm::Absolute, PathForm::Relative})
        if (pathForm_ == PathForm::Unknown || form == pathForm_)
            commands.push_back("*DELE " + PathIn(form, name));
    return commands;
}

void CurlFtpClient::WrongSize(long long told, size_t sent, FtpResult& result)
{
    result.outcome = FtpOutcome::Refused;
    result.why = wxString::Format(Text("auf dem Server %lld statt %zu Bytes"), told, sent);
}

void CurlFtpClient::AddRefusals(FtpResult& result) const
{
    for (const char* verb : {"DELE", "RNFR", "RNTO"})
        for (const wxString& reply : dialogue_->RepliesTo(verb))
            if (ReplyCode(Utf8(reply)) >= 400)
                result.replies.Add(reply);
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
    // a few waits plus the data at the slowest rate still accepted.
    const auto limit = std::chrono::seconds(6 * waitSeconds_ + bytes / kSlowestBytesPerSecond);
    Judge(transfer_->Perform(limit).code, result);
    if (result.outcome == FtpOutcome::Lost) {
        transfer_->Drop();
        lost_ = true;
        haveFolder_ = false;
    }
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
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(waitSeconds_));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(waitSeconds_));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kSlowestBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(waitSeconds_));
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);   // feeds the dialogue, prints nothing
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, dialogue_.get());
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION,
                     static_cast<curl_debug_callback>(
                         [](CURL*, curl_infotype type, char* data, size_t size, void* user) -> int {
                             Dialogue& dialogue = *static_cast<Dialogue*>(user);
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
        result.why = wxString::Format(Text("keine Antwort in %d s"), waitSeconds_);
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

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

bool Transient(const std::string& reply)
{
    return ReplyCode(reply) / 100 == 4;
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

// A file's bytes under a temporary name, and how far that went.
struct CurlFtpClient::Temporary {
    enum class Fault { None, NameRefused, SizeUnconfirmed, Other };
    std::string name;
    FtpResult result;   // Done once the server confirmed that the bytes stand there whole
    Fault fault = Fault::None;
};

CurlFtpClient::CurlFtpClient(const FtpAccount& account, int waitSeconds,
                             const std::atomic<bool>* abandon, CancelSignal* cancel)
    : account_(account), waitSeconds_(waitSeconds > 0 ? waitSeconds : 1),
      transfer_(std::make_unique<CurlTransfer>(abandon)), dialogue_(std::make_unique<FtpDialogue>()),
      cancel_(cancel)
{
}

CurlFtpClient::~CurlFtpClient() = default;

wxString CurlFtpClient::TemporaryName(const wxString& name)
{
    return wxS(".") + VisibleTemporaryName(name);
}

wxString CurlFtpClient::VisibleTemporaryName(const wxString& name)
{
    return name + wxS(".heliovane");
}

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
    // The old file stands until the new content is whole under a
    // temporary name beside it.
    const Temporary temporary = StoreTemporary(name, bytes);
    if (!temporary.result.Done())
        return temporary.result;
    if (traits_.inPlace) {
        FtpResult earlier = temporary.result;
        earlier.outcome = FtpOutcome::Refused;
        return ReplaceInPlace(target, temporary, bytes, earlier);
    }
    return Rename(target, temporary, bytes);
}

// Stores bytes under the temporary name and has the server confirm their
// size there: the hidden name first; where the server refuses that name as
// such (553) or tells no size for it, the visible one, unless the user
// stopped the upload meanwhile.
CurlFtpClient::Temporary CurlFtpClient::StoreTemporary(const wxString& name,
                                                       const std::string& bytes)
{
    using Fault = Temporary::Fault;
    if (!traits_.visibleTemporary) {
        Temporary hidden = StoreAndConfirm(Utf8(TemporaryName(name)), bytes);
        if (hidden.fault != Fault::NameRefused && hidden.fault != Fault::SizeUnconfirmed)
            return hidden;
        if (CancelAsked()) {
            hidden.result = Stopped(hidden.result);
            return hidden;
        }
    }
    Temporary visible = StoreAndConfirm(Utf8(VisibleTemporaryName(name)), bytes);
    if (visible.result.Done())
        traits_.visibleTemporary = true;
    return visible;
}

// Bytes under the name, Done only once the server told their whole size
// there; otherwise what part of them stands there goes.
CurlFtpClient::Temporary CurlFtpClient::StoreAndConfirm(const std::string& name,
                                                        const std::string& bytes)
{
    using Fault = Temporary::Fault;
    Temporary temporary;
    temporary.name = name;
    Request send;
    send.name = name;
    send.upload = &bytes;
    if (!traits_.noSizeCommand)
        send.commands = {"*SIZE " + name};
    temporary.result = Run(send);
    temporary.result.replies = dialogue_->RepliesTo("STOR");
    if (temporary.result.outcome == FtpOutcome::Lost)
        return temporary;
    if (!temporary.result.Done()) {
        temporary.fault = dialogue_->CodeOf("STOR") == 553 ? Fault::NameRefused : Fault::Other;
        Remove(name);   // a part of it, or an earlier upload's
        return temporary;
    }
    const long long size = StoredSize(name, temporary.result);
    if (temporary.result.outcome == FtpOutcome::Lost ||
        (size >= 0 && static_cast<unsigned long long>(size) == bytes.size()))
        return temporary;
    if (size < 0) {
        temporary.fault = Fault::SizeUnconfirmed;
        temporary.result.outcome = FtpOutcome::Refused;
        temporary.result.why = Text("Größe auf dem Server unbestätigt, Datei nicht überschrieben");
    } else {
        temporary.fault = Fault::Other;
        WrongSize(size, bytes.size(), temporary.result);
    }
    Remove(name);
    return temporary;
}

FtpResult CurlFtpClient::Rename(const std::string& target, const Temporary& temporary,
                                const std::string& bytes)
{
    FtpResult failed = temporary.result;
    failed.outcome = FtpOutcome::Refused;
    failed.why = Text("Umbenennen abgelehnt");
    bool deleteFirst = traits_.deleteBeforeRename;
    for (bool retried = false;; retried = true) {
        FtpResult result = RunRename(temporary.name, target, deleteFirst);
        if (result.outcome == FtpOutcome::Lost && deleteFirst)
            result = Repair(target, temporary, bytes, result);
        if (result.Done() && deleteFirst)
            traits_.deleteBeforeRename = true;
        if (result.outcome != FtpOutcome::Refused) {
            result.replies = temporary.result.replies;
            return result;
        }
        AddRefusals(failed);
        const std::string refusal = dialogue_->LastReply();
        if (dialogue_->CodeOf("DELE") / 100 == 2)   // the name must not stay without a file
            return Overwrite(target, temporary, bytes, failed);
        if (Transient(refusal)) {
            Remove(temporary.name);
            return failed;
        }
        if (!retried && dialogue_->CodeOf("RNFR") != 350) {
            // The server renames nothing here: files go in under their own
            // names, each after its temporary showed that the server keeps it
            // whole.
            traits_.inPlace = !traits_.renamed;
            return ReplaceInPlace(target, temporary, bytes, failed);
        }
        // Refused for the name itself (a filter on names, say): the old file
        // stands, and the new content may go in under the name directly.
        if (deleteFirst || !SaysTargetExists(refusal))
            return ReplaceInPlace(target, temporary, bytes, failed);
        // The server will not rename over the old file: it is deleted just
        // before, for this file and, once that works, for every later one.
        deleteFirst = true;
    }
}

// RNFR and RNTO, after a delete of the target (which may fail) when asked:
// in the path form the server takes, or in both while that is not known.
FtpResult CurlFtpClient::RunRename(const std::string& from, const std::string& to,
                                   bool deleteFirst)
{
    FtpResult result;
    for (const PathForm form : {PathForm::Absolute, PathForm::Relative}) {
        if (traits_.pathForm != PathForm::Unknown && form != traits_.pathForm)
            continue;
        Request rename;
        if (deleteFirst)
            rename.commands.push_back("*DELE " + PathIn(form, to));
        rename.commands.push_back("RNFR " + PathIn(form, from));
        rename.commands.push_back("RNTO " + PathIn(form, to));
        result = Run(rename);
        if (result.outcome == FtpOutcome::Lost)
            return result;
        if (result.Done() || dialogue_->CodeOf("RNFR") == 350 ||
            dialogue_->CodeOf("DELE") / 100 == 2) {
            traits_.pathForm = form;   // the server takes names in this form
            traits_.renamed = traits_.renamed || result.Done();
            return result;
        }
        // A transient refusal says nothing about the form.
        if (Transient(dialogue_->LastReply()))
            return result;
        // Some servers take no path here, only a name in the current folder.
    }
    return result;
}

// The temporary showed that the server keeps the whole file: its room is
// freed and the bytes go in under the name itself, unless the user stopped
// the upload meanwhile (the live file then stays as it was).
FtpResult CurlFtpClient::ReplaceInPlace(const std::string& target, const Temporary& temporary,
                                        const std::string& bytes, const FtpResult& failed)
{
    if (CancelAsked()) {
        Remove(temporary.name);
        return Stopped(failed);
    }
    return Overwrite(target, temporary, bytes, failed);
}

// A store under the name itself, repaired where the line drops meanwhile.
FtpResult CurlFtpClient::Overwrite(const std::string& target, const Temporary& temporary,
                                   const std::string& bytes, const FtpResult& earlier)
{
    const FtpResult result = StoreUnderName(target, temporary.name, bytes, earlier);
    return result.outcome == FtpOutcome::Lost ? Repair(target, temporary, bytes, result) : result;
}

FtpResult CurlFtpClient::StoreUnderName(const std::string& target, const std::string& temporary,
                                        const std::string& bytes, const FtpResult& earlier)
{
    Remove(temporary);
    Request send;
    send.name = target;
    send.upload = &bytes;
    if (!traits_.noSizeCommand)
        send.commands = {"*SIZE " + target};
    FtpResult result = Run(send);
    result.inPlace = true;
    result.replies = earlier.replies;
    for (const wxString& reply : dialogue_->RepliesTo("STOR"))
        result.replies.Add(reply);
    if (result.outcome == FtpOutcome::Refused && !earlier.why.empty())
        result.why = earlier.why;   // what made the plain store necessary
    if (!result.Done())
        return result;
    const long long size = StoredSize(target, result);
    if (result.outcome == FtpOutcome::Lost)
        return result;
    if (size >= 0 && static_cast<unsigned long long>(size) != bytes.size())
        WrongSize(size, bytes.size(), result);
    return result;
}

// The line dropped after the old file was deleted or opened for writing: one
// new login, then what is still needed to put the new content under the
// name. Where that fails too, the file is missing on the server until the
// next upload, why says so, and the connection is given up.
FtpResult CurlFtpClient::Repair(const std::string& target, const Temporary& temporary,
                                const std::string& bytes, const FtpResult& lost)
{
    FtpResult result = Reconnect() ? PutBack(target, temporary, bytes, lost) : lost;
    if (!result.Done()) {
        result.outcome = FtpOutcome::Lost;
        result.why += Text("; die Datei fehlt auf dem Server bis zur nächsten Übertragung");
        Disconnect();
    }
    return result;
}

// The rename of the temporary where it still stands whole; nothing where the
// name holds the whole new size already (the line dropped after the rename
// or the store); else a store under the name.
FtpResult CurlFtpClient::PutBack(const std::string& target, const Temporary& temporary,
                                 const std::string& bytes, const FtpResult& earlier)
{
    FtpResult result;
    result.outcome = FtpOutcome::Done;
    if (StandsWhole(temporary.name, bytes, result)) {
        result = RunRename(temporary.name, target, true);
        if (result.outcome != FtpOutcome::Refused)
            return result;
    } else if (result.Done() && StandsWhole(target, bytes, result)) {
        return result;
    }
    if (result.outcome == FtpOutcome::Lost)
        return result;
    return StoreUnderName(target, temporary.name, bytes, earlier);
}

// Logs in again after a lost connection and changes into the folder.
bool CurlFtpClient::Reconnect()
{
    lost_ = false;
    haveFolder_ = Run(Request{}).Done();
    return haveFolder_;
}

// Whether the server tells the whole size of bytes for name. A connection
// lost meanwhile makes result Lost.
bool CurlFtpClient::StandsWhole(const std::string& name, const std::string& bytes,
                                FtpResult& result)
{
    if (!traits_.noSizeCommand) {
        // Servers refuse SIZE in ASCII mode, which a new login starts in.
        Request ask;
        ask.commands = {"*TYPE I", "*SIZE " + name};
        const FtpResult asked = Run(ask);
        if (asked.outcome == FtpOutcome::Lost) {
            result = asked;
            return false;
        }
    }
    const long long size = StoredSize(name, result);
    return size >= 0 && static_cast<unsigned long long>(size) == bytes.size();
}

// The size of a file just stored, as the server tells it: the SIZE asked
// with the store when its reply is a clean "213 N", else the file's line in
// a listing; -1 when it tells neither. A connection lost meanwhile makes the
// result Lost.
long long CurlFtpClient::StoredSize(const std::string& name, FtpResult& result)
{
    if (!traits_.noSizeCommand) {
        const long long told = SizeInReply(dialogue_->LastReplyTo("SIZE"));
        if (told >= 0)
            return told;
        const int code = dialogue_->CodeOf("SIZE");
        traits_.noSizeCommand = code == 500 || code == 502 || code == 504;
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

// Deletes that may fail (the file may not be there): in the form the server
// takes, or in both while that is not known yet.
void CurlFtpClient::Remove(const std::string& name)
{
    Request remove;
    for (const PathForm form : {PathForm::Absolute, PathForm::Relative})
        if (traits_.pathForm == PathForm::Unknown || form == traits_.pathForm)
            remove.commands.push_back("*DELE " + PathIn(form, name));
    Run(remove);
}

FtpResult CurlFtpClient::Stopped(FtpResult result)
{
    result.outcome = FtpOutcome::Cancelled;
    result.why = Text("abgebrochen");
    return result;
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
    // its waits plus the data at the slowest rate still accepted.
    const size_t waits = 6 + request.commands.size();
    const auto limit =
        std::chrono::seconds(waits * waitSeconds_ + bytes / kSlowestBytesPerSecond);
    Judge(transfer_->Perform(limit).code, result);
    if (result.outcome == FtpOutcome::Lost)
        Disconnect();
    return result;
}

void CurlFtpClient::Disconnect()
{
    transfer_->Drop();
    lost_ = true;
    haveFolder_ = false;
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

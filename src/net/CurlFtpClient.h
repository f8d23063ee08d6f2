#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "net/FtpClient.h"

class CurlTransfer;
class FtpDialogue;

// Where the upload goes and who logs in.
struct FtpAccount {
    wxString server;
    int port = 21;
    wxString user;
    wxString password;
};

// What the client learns about the folder it writes into; found out afresh
// in each folder.
struct FolderTraits {
    enum class PathForm { Unknown, Absolute, Relative };
    PathForm pathForm = PathForm::Unknown;   // what RNFR, RNTO and DELE take
    bool visibleTemporary = false;     // names with a leading dot are refused here, or
                                       // tell no size (listings that leave them out)
    bool renamed = false;              // a rename worked here
    bool inPlace = false;              // renames nothing: files go in under their own names
    bool deleteBeforeRename = false;   // will not rename over a file that exists
    bool noSizeCommand = false;        // knows no SIZE: a listing tells the size
};

// The upload's FTP client, on libcurl: passive mode (PASV), binary transfers,
// names sent as UTF-8, one login for the whole upload. Each reply is awaited
// at most waitSeconds (the login's few replies together a few times that),
// and replies are read with a bounded size.
//
// A file always goes up first under a temporary name in the same folder, and
// nothing replaces the live file before the server confirmed the temporary's
// whole size (a clean SIZE reply, else its line in a listing). The temporary
// is hidden (a leading dot); where the server refuses such names, or tells
// no size for them, the visible name is used for that file and, once that
// works, for the folder. Where no size can be confirmed, or another size is
// told, the file fails and its temporary goes. Then it is renamed over the old
// file. Where the server refuses that rename because the target exists, the
// old file is deleted just before the rename (and so for the rest of the
// folder). Where the server renames nothing, or refuses the rename for the
// name itself (a permanent refusal), the file is stored under its own name
// as a plain store does (inPlace in the result): a full or quota-bound
// server refuses the temporary, and the live file stays as it was. A
// transient refusal (4xx) fails that file and changes nothing for the next.
// Names in RNFR, RNTO and DELE are absolute paths, or names in the folder
// where the server refuses paths.
//
// The name is never left without the new content once the old file was
// deleted or opened for writing: a connection lost then is followed by one
// new login that finishes the rename or the store. Any other lost connection
// is closed, and every later call is Lost.
//
// cancel, when given, is asked between the commands of a file: once it is
// set, no bytes are stored again (a temporary that needs the visible name, a
// store under the name); a temporary that stands whole is still renamed, and
// a deleted name still filled.
//
// Two waits happen inside libcurl without a return to the caller: the
// server's confirmation after a file's data and every command sent after it
// (SIZE, the renames), and its answer to QUIT when the client goes. Each is
// bounded by waitSeconds; the caller runs the client off the window's thread.
// abandon, when given, is read from that thread: once set, the exchange in
// hand and every later one end as Lost (at the latest after the current
// wait).
class CurlFtpClient final : public FtpClient {
public:
    static constexpr int kDefaultWaitSeconds = 30;

    explicit CurlFtpClient(const FtpAccount& account, int waitSeconds = kDefaultWaitSeconds,
                           const std::atomic<bool>* abandon = nullptr,
                           CancelSignal* cancel = nullptr);
    ~CurlFtpClient() override;

    FtpResult Connect() override;
    FtpResult ChangeDir(const wxString& path) override;
    FtpResult Store(const wxString& name, const std::string& bytes) override;

    // The names a file travels under before it is renamed to name.
    static wxString TemporaryName(const wxString& name);
    static wxString VisibleTemporaryName(const wxString& name);

private:
    struct Request;
    struct Temporary;
    using PathForm = FolderTraits::PathForm;

    FtpResult Run(const Request& request);
    void SetOptions(const Request& request) const;
    std::vector<std::string> CommandsBefore(const Request& request) const;
    void Judge(int curlCode, FtpResult& result) const;
    Temporary StoreTemporary(const wxString& name, const std::string& bytes);
    Temporary StoreAndConfirm(const std::string& name, const std::string& bytes);
    FtpResult Rename(const std::string& target, const Temporary& temporary, const std::string& bytes);
    FtpResult RunRename(const std::string& from, const std::string& to, bool deleteFirst);
    FtpResult ReplaceInPlace(const std::string& target, const Temporary& temporary,
                             const std::string& bytes, const FtpResult& failed);
    FtpResult Overwrite(const std::string& target, const Temporary& temporary,
                        const std::string& bytes, const FtpResult& earlier);
    FtpResult StoreUnderName(const std::string& target, const std::string& temporary,
                             const std::string& bytes, const FtpResult& earlier);
    FtpResult Repair(const std::string& target, const Temporary& temporary,
                     const std::string& bytes, const FtpResult& lost);
    FtpResult PutBack(const std::string& target, const Temporary& temporary,
                      const std::string& bytes, const FtpResult& earlier);
    bool Reconnect();
    void Disconnect();
    bool StandsWhole(const std::string& name, const std::string& bytes, FtpResult& result);
    long long StoredSize(const std::string& name, FtpResult& result);
    void Remove(const std::string& name);
    void AddRefusals(FtpResult& result) const;
    bool CancelAsked() const { return cancel_ && cancel_->Cancelled(); }
    static FtpResult Stopped(FtpResult result);
    static void WrongSize(long long told, size_t sent, FtpResult& result);
    std::string Url(const Request& request) const;
    std::string PathIn(PathForm form, const std::string& name) const;

    FtpAccount account_;
    int waitSeconds_;
    std::unique_ptr<CurlTransfer> transfer_;
    std::unique_ptr<FtpDialogue> dialogue_;
    std::vector<std::string> folder_;   // path segments of the folder Store writes into
    bool haveFolder_ = false;
    FolderTraits traits_;
    bool lost_ = false;
    CancelSignal* cancel_;
};

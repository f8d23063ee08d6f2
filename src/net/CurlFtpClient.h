#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "net/FtpClient.h"
#include "net/FtpReplacement.h"

class CurlTransfer;
class FtpDialogue;

// Where the upload goes and who logs in.
struct FtpAccount {
    wxString server;
    int port = 21;
    wxString user;
    wxString password;
};

// The upload's FTP client, on libcurl: passive mode (PASV), binary transfers,
// names sent as UTF-8, one login for the whole upload. Each reply is awaited
// at most waitSeconds (the login's few replies together a few times that),
// and replies are read with a bounded size.
//
// Each file is replaced as ReplaceOnServer says: the old file stands until the
// server confirmed its new content whole under a temporary name beside it,
// and the file is done only where the server showed the new content under
// its name. Names in RNFR, RNTO and DELE are absolute paths, or names in the
// folder where the server refuses paths. A lost connection is closed, and
// every later call is Lost, except that a file whose name was being freed or
// written gets one new login that finishes it. cancel, when given, is asked
// between the steps of a file (see ReplaceOnServer).
//
// Two waits happen inside libcurl without a return to the caller: the
// server's confirmation after a file's data and every command sent after it
// (SIZE, the renames), and its answer to QUIT when the client goes. Each is
// bounded by waitSeconds; the caller runs the client off the window's thread.
// abandon, when given, is read from that thread: once set, the exchange in
// hand and every later one end as Lost (at the latest after the current
// wait).
class CurlFtpClient final : public FtpClient, private FtpFolder {
public:
    static constexpr int kDefaultWaitSeconds = 30;

    explicit CurlFtpClient(const FtpAccount& account, int waitSeconds = kDefaultWaitSeconds,
                           const std::atomic<bool>* abandon = nullptr,
                           CancelSignal* cancel = nullptr);
    ~CurlFtpClient() override;

    FtpResult Connect() override;
    FtpResult ChangeDir(const wxString& path) override;
    FtpResult Store(const wxString& name, const std::string& bytes) override;

private:
    struct Request;
    using PathForm = FolderTraits::PathForm;

    // The folder's commands, for ReplaceOnServer.
    StoreReport Put(const std::string& name, const std::string& bytes) override;
    SizeReport SizeOf(const std::string& name, FtpResult& result) override;
    FtpResult Rename(const std::string& from, const std::string& to, bool freeFirst) override;
    bool Delete(const std::string& name) override;
    FtpResult LogInAgain() override;
    void GiveUp() override;
    const FtpDialogue& Said() const override { return *dialogue_; }

    FtpResult Run(const Request& request);
    void SetOptions(const Request& request) const;
    std::vector<std::string> CommandsBefore(const Request& request) const;
    void Judge(int curlCode, FtpResult& result) const;
    SizeReport StoredSize(const std::string& name, FtpResult& result);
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

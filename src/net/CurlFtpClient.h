#pragma once
#include <memory>
#include <vector>

#include "net/FtpClient.h"

class CurlTransfer;

// Where the upload goes and who logs in.
struct FtpAccount {
    wxString server;
    int port = 21;
    wxString user;
    wxString password;
};

// The upload's FTP client, on libcurl: passive mode (PASV), binary transfers,
// names sent as UTF-8, one login for the whole upload. Every wait for the
// server (connection, greeting, each reply, a stalled data connection) is
// bounded by waitSeconds, and replies are read with a bounded size.
//
// A file is sent under a hidden temporary name in the same folder; where the
// server tells its size (SIZE, or the listing where it has no SIZE), a
// different size fails the file and the temporary goes. Then it is renamed over the old file. Where a server will
// not rename over a file, the old one is deleted just before the rename.
// Where it refuses the hidden name, renames nothing, or will not rename onto
// this name, the file is stored under its own name as a plain store does
// (inPlace in the result), and the temporary is removed; a server that had
// to be written that way for one file is written that way for the rest of
// the folder. An old file is deleted only where the refused rename may have
// been about it, and then the new content is always stored under its name.
// Names in RNFR, RNTO and DELE are absolute paths, or names in the folder
// where the server refuses paths.
// After a Lost result the connection is closed and every later call is Lost.
//
// Two waits happen inside libcurl without a return to the event loop: the
// server's confirmation after a file's data, and its answer to QUIT when the
// client goes. Both are bounded by waitSeconds like every other wait, so a
// server that falls silent there holds the window that long at most.
class CurlFtpClient final : public FtpClient {
public:
    static constexpr int kDefaultWaitSeconds = 30;

    explicit CurlFtpClient(const FtpAccount& account, int waitSeconds = kDefaultWaitSeconds);
    ~CurlFtpClient() override;

    FtpResult Connect() override;
    FtpResult ChangeDir(const wxString& path) override;
    FtpResult Store(const wxString& name, const std::string& bytes) override;

    // The name a file travels under before it is renamed to name.
    static wxString TemporaryName(const wxString& name);

private:
    class Dialogue;
    struct Request;
    enum class PathForm { Unknown, Absolute, Relative };
    enum class Delete { No, Quietly, First };   // the target before a rename

    FtpResult Run(const Request& request);
    void SetOptions(const Request& request) const;
    std::vector<std::string> CommandsBefore(const Request& request) const;
    void Judge(int curlCode, FtpResult& result) const;
    FtpResult Rename(const std::string& from, const std::string& to, const std::string& bytes,
                     bool sizeTold, FtpResult stored);
    FtpResult RunRename(const std::string& from, const std::string& to, Delete del);
    FtpResult StoreInPlace(const std::string& name, const std::string& temporary,
                           const std::string& bytes, FtpResult earlier, bool forEveryFile);
    long long StoredSize(const std::string& name, FtpResult& result);
    void Remove(const std::string& name);
    std::vector<std::string> RemoveCommands(const std::string& name) const;
    void AddRefusals(FtpResult& result) const;
    static void WrongSize(long long told, size_t sent, FtpResult& result);
    std::string Url(const Request& request) const;
    std::string PathIn(PathForm form, const std::string& name) const;

    FtpAccount account_;
    int waitSeconds_;
    std::unique_ptr<CurlTransfer> transfer_;
    std::unique_ptr<Dialogue> dialogue_;
    std::vector<std::string> folder_;   // path segments of the folder Store writes into
    bool haveFolder_ = false;
    bool deleteBeforeRename_ = false;   // the server will not rename over a file
    PathForm pathForm_ = PathForm::Unknown;   // what RNFR, RNTO and DELE take
    bool renamed_ = false;   // a rename worked in this folder
    bool inPlace_ = false;   // this folder takes files only under their own names
    bool noSizeCommand_ = false;   // the server knows no SIZE
    bool lost_ = false;
};

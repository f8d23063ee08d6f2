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
// bounded by waitSeconds, and replies are read with a bounded size. A file is
// sent under a temporary name in the same folder and renamed over the old
// one only after the server confirmed the complete transfer; where a server
// refuses to rename over a file, the old one is deleted just before the
// rename (if that rename then fails too, the new content stays under the
// temporary name, and why says so).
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

    FtpResult Run(const Request& request);
    void SetOptions(const Request& request) const;
    std::vector<std::string> CommandsOf(const Request& request) const;
    void Judge(int curlCode, FtpResult& result) const;
    FtpResult Rename(const std::string& from, const std::string& to, FtpResult stored);
    void Remove(const std::string& name);
    std::string Url(const Request& request) const;
    std::string PathOf(const std::string& name) const;

    FtpAccount account_;
    int waitSeconds_;
    std::unique_ptr<CurlTransfer> transfer_;
    std::unique_ptr<Dialogue> dialogue_;
    std::vector<std::string> folder_;   // path segments of the folder Store writes into
    bool haveFolder_ = false;
    bool deleteBeforeRename_ = false;   // the server will not rename over a file
    bool lost_ = false;
};

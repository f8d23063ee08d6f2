#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include <wx/arrstr.h>

// Reading what an FTP server says, apart from any connection: reply lines,
// the size in a SIZE reply, a file's line in a listing.

// The code of a reply line ("226 Transfer complete." gives 226); 0 when the
// line does not begin with three digits.
int ReplyCode(const std::string& line);

// The size a reply to SIZE tells: only a clean "213 <digits>" does (at most
// 18 digits, nothing before or after them); -1 for anything else, which the
// caller takes as no answer.
long long SizeInReply(const std::string& reply);

// The size of name in a listing of it: the one line that ends with the name,
// in the Unix form ("-rw-r--r-- 1 user group SIZE Mon DD HH:MM name", or
// without the group column) or the DOS form ("MM-DD-YY HH:MMAM SIZE name");
// -1 when no single line says.
long long ListedSize(const std::string& listing, const std::string& name);

// Whether a line of a listing ends with name: the listing may show that file.
bool ListingShows(const std::string& listing, const std::string& name);

// Whether a reply is a transient refusal (4xx): the same request may work
// later, so it says nothing about what the server allows.
bool Transient(const std::string& reply);

// Whether a refusal says that its target exists already ("550 Cannot create
// a file when that file already exists."), in any case.
bool SaysTargetExists(const std::string& reply);

// The commands sent and the server's replies of one exchange, as libcurl's
// debug channel shows them, each kept to a bounded size. Of a command only
// its verb is kept: the password never leaves.
class FtpDialogue {
public:
    // How much of the server's talk is kept: enough to log, never more.
    static constexpr size_t kMaxReplyLength = 200;
    static constexpr size_t kMaxRepliesPerCommand = 4;
    static constexpr size_t kMaxExchanges = 16;

    void Clear();

    // A command line the client sent.
    void Sent(const char* data, size_t size);
    // Bytes of the server's replies, in pieces as they came.
    void Received(const char* data, size_t size);
    // libcurl's own remarks: it cuts a reply line that is too long, and gives
    // up on a reply that stays too long as a failed receive.
    void Noted(const char* data, size_t size);

    // The final reply lines to the last command with this verb (the greeting
    // has the verb ""), as the log shows them.
    wxArrayString RepliesTo(const std::string& verb) const;
    // The last final reply line to that verb; empty when none came.
    std::string LastReplyTo(const std::string& verb) const;
    // The code of the last reply to that verb; 0 when none came.
    int CodeOf(const std::string& verb) const;
    // The last final reply line of the exchange, to whatever command.
    std::string LastReply() const;
    // The last reply that said no (4xx, 5xx); empty when none did.
    wxString LastRefusal() const;
    // Whether a reply was longer than libcurl takes.
    bool Oversized() const { return oversized_; }
    // The verb of the last command sent.
    std::string LastVerb() const;
    // Whether a command with this verb was sent, answered or not.
    bool Asked(const std::string& verb) const { return Last(verb) != nullptr; }

private:
    struct Exchange {
        std::string verb;   // empty for the greeting
        std::vector<std::string> replies;
    };

    const Exchange* Last(const std::string& verb) const;
    void EndLine();

    std::vector<Exchange> exchanges_;
    std::string line_;
    bool lineCut_ = false;
    bool oversized_ = false;
};

/*
 * Keeps a bounded record of an FTP conversation. Each command sent opens an exchange named by its
 * upper-cased verb, and the final lines of the replies received after it are stored in that
 * exchange. Callers can then ask for the replies, the code or the refusal of the newest command
 * with a given verb. Received bytes are put together into lines here, cut at kMaxReplyLength and
 * cleaned of control characters, and Noted flags text reporting an excessive or too large
 * response. The free functions read numbers and listings out of stored replies.
 */
#include "net/FtpDialogue.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "yield/Encoding.h"

namespace {

bool IsDigit(char c)
{
    return isdigit(static_cast<unsigned char>(c)) != 0;
}

// 1 to 18 digits and nothing else: a number that fits, read as it stands.
bool PlainNumber(const std::string& text)
{
    // 18 digits stay below the long long maximum, so stoll cannot overflow or throw; "0012" reads
    // as 12.
    return !text.empty() && text.size() <= 18 && std::all_of(text.begin(), text.end(), IsDigit);
}

} // namespace

int ReplyCode(const std::string& line)
{
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2]))
        return 0;
    // For example, "550 No such file" gives 550; a line shorter than three characters or not
    // starting with three digits gives 0.
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

long long SizeInReply(const std::string& reply)
{
    if (reply.compare(0, 4, "213 ") != 0)
        return -1;
    const std::string digits = reply.substr(4);
    // Only a bare number after "213 " counts: "213 1024" gives 1024, while "213 1024 bytes" gives
    // -1.
    return PlainNumber(digits) ? std::stoll(digits) : -1;
}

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
        // Unix: the size stands before the date's three words, with or
        // without the group column before it.
        const size_t unixSize = w.size() - 5;
        // With 9 words (perms, links, owner, group, size, month, day, time, name) the size is
        // w[4]; with 8 (no group) it is w[3]; both are w.size() - 5. A leading '-' marks a plain
        // file. The four-word form is date, time, size, name, with the size at w[2].
        if ((w.size() == 8 || w.size() == 9) && w[0][0] == '-' && PlainNumber(w[unixSize]))
            size = std::stoll(w[unixSize]);
        else if (w.size() == 4 && PlainNumber(w[2]))
            size = std::stoll(w[2]);
    }
    // A name found on two lines is ambiguous and gives -1, as does a single matching line in
    // neither form.
    return lines == 1 ? size : -1;
}

bool ListingShows(const std::string& listing, const std::string& name)
{
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        // Only the end of the trimmed line is compared, so a line ending in "x.csv" shows "x.csv"
        // whatever comes before it.
        if (line.size() >= name.size() &&
            line.compare(line.size() - name.size(), name.size(), name) == 0)
            return true;
    }
    return false;
}

bool Transient(const std::string& reply)
{
    return ReplyCode(reply) / 100 == 4;
}

bool SaysTargetExists(const std::string& reply)
{
    std::string lower = reply;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); });
    return lower.find("exist") != std::string::npos;
}

void FtpDialogue::Clear()
{
    exchanges_.clear();
    line_.clear();
    lineCut_ = false;
    oversized_ = false;
}

void FtpDialogue::Sent(const char* data, size_t size)
{
    std::string verb;
    // For example, "rnfr /a/b\r\n" gives the verb "RNFR", which Last and RepliesTo then match.
    for (size_t i = 0; i < size && data[i] != ' ' && data[i] != '\r' && data[i] != '\n'; ++i)
        verb += static_cast<char>(toupper(static_cast<unsigned char>(data[i])));
    // The oldest exchange goes first, so the record holds at most kMaxExchanges commands.
    if (exchanges_.size() == kMaxExchanges)
        exchanges_.erase(exchanges_.begin());
    exchanges_.push_back(Exchange{verb, {}});
}

void FtpDialogue::Noted(const char* data, size_t size)
{
    const std::string text(data, size);
    if (text.find("Excessive server response") != std::string::npos ||
        text.find("Too large response") != std::string::npos)
        oversized_ = true;
}

void FtpDialogue::Received(const char* data, size_t size)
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

wxArrayString FtpDialogue::RepliesTo(const std::string& verb) const
{
    wxArrayString replies;
    if (const Exchange* e = Last(verb))
        for (const std::string& r : e->replies)
            replies.Add(FromUtf8OrCp1252(r));
    return replies;
}

std::string FtpDialogue::LastReplyTo(const std::string& verb) const
{
    const Exchange* e = Last(verb);
    return e && !e->replies.empty() ? e->replies.back() : std::string();
}

int FtpDialogue::CodeOf(const std::string& verb) const
{
    return ReplyCode(LastReplyTo(verb));
}

std::string FtpDialogue::LastReply() const
{
    for (auto e = exchanges_.rbegin(); e != exchanges_.rend(); ++e)
        if (!e->replies.empty())
            return e->replies.back();
    return std::string();
}

wxString FtpDialogue::LastRefusal() const
{
    // Scans back from the newest reply, so a 4xx or 5xx reply to an earlier command is still found
    // when later commands succeeded.
    for (auto e = exchanges_.rbegin(); e != exchanges_.rend(); ++e)
        for (auto r = e->replies.rbegin(); r != e->replies.rend(); ++r)
            if (ReplyCode(*r) >= 400)
                return FromUtf8OrCp1252(*r);
    return wxString();
}

std::string FtpDialogue::LastVerb() const
{
    return exchanges_.empty() ? std::string() : exchanges_.back().verb;
}

const FtpDialogue::Exchange* FtpDialogue::Last(const std::string& verb) const
{
    for (auto e = exchanges_.rbegin(); e != exchanges_.rend(); ++e)
        if (e->verb == verb)
            return &*e;
    return nullptr;
}

void FtpDialogue::EndLine()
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
    // A reply that comes before any command, such as the greeting, gets an exchange with an empty
    // verb.
    if (exchanges_.empty())
        exchanges_.push_back(Exchange{});
    std::vector<std::string>& replies = exchanges_.back().replies;
    if (replies.size() < kMaxRepliesPerCommand)
        replies.push_back(line);
}

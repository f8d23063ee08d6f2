#include <gtest/gtest.h>

#include <string>

#include "net/FtpDialogue.h"

namespace {

// Only a clean "213 <digits>" tells a size; whatever else a server says to
// SIZE counts as no answer (the caller then asks the listing).
TEST(FtpReplies, OnlyACleanSizeReplyTellsASize)
{
    const struct {
        std::string reply;
        long long size;
    } cases[] = {
        {"213 21600", 21600},
        {"213 0", 0},
        {"213 999999999999999999", 999999999999999999LL},   // 18 digits
        {"213 00000000000000021600", -1},                  // 20 digits
        {"213 99999999999999999999", -1},                  // past any 64-bit size
        {"213 21,600", -1},
        {"213 21.600", -1},
        {"213 0x5460", -1},
        {"213  21600 ", -1},
        {"213  21600", -1},
        {"213 21600 ", -1},
        {"213 21600 bytes", -1},
        {"213 -5", -1},
        {"213 +5", -1},
        {"213 ", -1},
        {"213", -1},
        {"212 21600", -1},
        {"550 SIZE not allowed", -1},
        {"550 21600", -1},
        {"502 Command not implemented.", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeInReply(c.reply), c.size) << '"' << c.reply << '"';
}

TEST(FtpReplies, ReplyCodesAndRefusalsThatSayTheTargetExists)
{
    EXPECT_EQ(ReplyCode("226 Transfer complete."), 226);
    EXPECT_EQ(ReplyCode("421"), 421);
    EXPECT_EQ(ReplyCode("42 x"), 0);
    EXPECT_EQ(ReplyCode("x21 no"), 0);
    EXPECT_EQ(ReplyCode(""), 0);

    EXPECT_TRUE(SaysTargetExists("550 Cannot create a file when that file already exists."));
    EXPECT_TRUE(SaysTargetExists("550 Cannot rename over an existing file."));
    EXPECT_TRUE(SaysTargetExists("553 TARGET EXISTS"));
    EXPECT_FALSE(SaysTargetExists("550 months.js: Forbidden filename"));
    EXPECT_FALSE(SaysTargetExists("550 Not allowed: scripts are uploaded directly."));
    EXPECT_FALSE(SaysTargetExists("450 file busy"));
}

TEST(FtpReplies, AListingTellsTheSizeOnlyOnTheOneLineOfTheName)
{
    const std::string name = "chart.png";
    const struct {
        const char* what;
        std::string listing;
        long long size;
    } cases[] = {
        {"Unix", "-rw-r--r--   1 pv  pv     21600 Mar 10 09:00 chart.png\r\n", 21600},
        {"Unix with a year", "-rw-r--r-- 1 owner group 1000 Mar 10  2008 chart.png\n", 1000},
        {"Unix without the group column", "-rw-r--r-- 1 owner 1000 Dec 15 04:00 chart.png\r\n", 1000},
        {"Unix without the group column, a year", "-rw-r--r-- 1 owner 0 Dec 15  2008 chart.png\n", 0},
        {"DOS", "03-10-09  09:00AM                21600 chart.png\r\n", 21600},
        {"no line end", "-rw-r--r-- 1 pv pv 5 Mar 10 09:00 chart.png", 5},
        {"among others",
         "-rw-r--r-- 1 pv pv 7 Mar 10 09:00 a.html\r\n"
         "-rw-r--r-- 1 pv pv 9 Mar 10 09:00 chart.png\r\n"
         "-rw-r--r-- 1 pv pv 11 Mar 10 09:00 mychart.png\r\n",
         9},
        {"two lines of the name",
         "-rw-r--r-- 1 pv pv 7 Mar 10 09:00 chart.png\r\n"
         "-rw-r--r-- 1 pv pv 9 Mar 10 09:00 chart.png\r\n",
         -1},
        {"a folder of that name", "drwxr-xr-x 2 pv pv 4096 Mar 10 09:00 chart.png\r\n", -1},
        {"a link of that name", "lrwxrwxrwx 1 pv 9 Mar 10 09:00 chart.png\r\n", -1},
        {"no size before the date", "-rw-r--r-- 1 owner group Dec 15 04:00 chart.png\r\n", -1},
        {"DOS folder", "03-10-09  09:00AM       <DIR>          chart.png\r\n", -1},
        {"20 digits", "-rw-r--r-- 1 pv pv 00000000000000021600 Mar 10 09:00 chart.png\r\n", -1},
        {"size with a comma", "-rw-r--r-- 1 pv pv 21,600 Mar 10 09:00 chart.png\r\n", -1},
        {"another name only", "-rw-r--r-- 1 pv pv 21600 Mar 10 09:00 chart.png.old\r\n", -1},
        {"an error text", "chart.png: No such file or directory\r\n", -1},
        {"empty", "", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListedSize(c.listing, name), c.size) << c.what;
}

// A listing shows a file where a line ends with its name; in doubt it does
// (a longer name that ends with it).
TEST(FtpReplies, AListingShowsAFileWhereALineEndsWithItsName)
{
    const std::string name = ".chart.png.heliovane";
    const struct {
        const char* what;
        std::string listing;
        bool shows;
    } cases[] = {
        {"Unix", "-rw-r--r-- 1 pv pv 21600 Mar 10 09:00 .chart.png.heliovane\r\n", true},
        {"DOS, no line end", "03-10-09  09:00AM  21600 .chart.png.heliovane", true},
        {"trailing blanks", "-rw-r--r-- 1 pv pv 5 Mar 10 09:00 .chart.png.heliovane \r\n", true},
        {"a longer name", "-rw-r--r-- 1 pv pv 5 Mar 10 09:00 x.chart.png.heliovane\r\n", true},
        {"among others",
         "-rw-r--r-- 1 pv pv 7 Mar 10 09:00 a.html\r\n"
         "-rw-r--r-- 1 pv pv 9 Mar 10 09:00 .chart.png.heliovane\r\n",
         true},
        {"another name only", "-rw-r--r-- 1 pv pv 5 Mar 10 09:00 chart.png\r\n", false},
        {"an error text", ".chart.png.heliovane: No such file or directory\r\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListingShows(c.listing, name), c.shows) << c.what;
}

// The dialogue as libcurl's debug channel feeds it: commands sent, reply
// bytes in whatever pieces they came.
class Dialogue : public testing::Test {
protected:
    void Send(const std::string& line) { dialogue.Sent(line.data(), line.size()); }
    void Reply(const std::string& bytes) { dialogue.Received(bytes.data(), bytes.size()); }

    FtpDialogue dialogue;
};

TEST_F(Dialogue, KeepsTheFinalReplyLinesOfEachCommandButNoArguments)
{
    Reply("220-Welcome\r\n220 ");
    Reply("ready\r\n");
    Send("USER pv\r\n");
    Reply("331 Username ok, send password.\r\n");
    Send("PASS Sonne$42geheim\r\n");
    Reply("530 Authentication failed.\r\n");

    EXPECT_EQ(dialogue.LastReplyTo(""), "220 ready");
    EXPECT_EQ(dialogue.CodeOf("USER"), 331);
    EXPECT_EQ(dialogue.RepliesTo("PASS").size(), 1u);
    EXPECT_EQ(dialogue.RepliesTo("PASS")[0], wxS("530 Authentication failed."));
    EXPECT_EQ(dialogue.LastReply(), "530 Authentication failed.");
    EXPECT_EQ(dialogue.LastRefusal(), wxS("530 Authentication failed."));
    EXPECT_EQ(dialogue.LastVerb(), "PASS");
    EXPECT_EQ(dialogue.CodeOf("STOR"), 0) << "never sent";

    Send("SIZE .a.heliovane\r\n");
    Reply("2");
    Reply("13 1000\r");
    Reply("\n");
    EXPECT_EQ(SizeInReply(dialogue.LastReplyTo("SIZE")), 1000);

    dialogue.Clear();
    EXPECT_EQ(dialogue.LastReply(), "");
    EXPECT_EQ(dialogue.LastRefusal(), wxString());
}

// A reply is kept to a bounded length, its control characters made blanks;
// a cut reply tells no size. Replies and exchanges are bounded in number.
TEST_F(Dialogue, KeepsRepliesBounded)
{
    Send("SIZE big\r\n");
    Reply("213 " + std::string(1000, '7') + "\r\n");
    const std::string kept = dialogue.LastReplyTo("SIZE");
    EXPECT_EQ(kept.size(), FtpDialogue::kMaxReplyLength + 3);
    EXPECT_EQ(kept.substr(kept.size() - 3), "...");
    EXPECT_EQ(SizeInReply(kept), -1);

    Send("RNTO x\r\n");
    Reply(std::string("550 bad\x01\x1b[2Jname\r\n"));
    EXPECT_EQ(dialogue.LastReplyTo("RNTO"), "550 bad  [2Jname");

    Send("NOOP\r\n");
    for (int i = 0; i < 100; ++i)
        Reply("200 fine\r\n");
    EXPECT_EQ(dialogue.RepliesTo("NOOP").size(), FtpDialogue::kMaxRepliesPerCommand);

    for (int i = 0; i < 100; ++i)
        Send("NOOP\r\n");
    Send("PWD\r\n");
    Reply("257 \"/\"\r\n");
    EXPECT_EQ(dialogue.CodeOf("PWD"), 257);
    EXPECT_EQ(dialogue.CodeOf("SIZE"), 0) << "only the latest exchanges are kept";
}

} // namespace

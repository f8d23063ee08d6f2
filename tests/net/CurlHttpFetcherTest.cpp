#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "HttpFetcherOddServer.h"
#include "PeakMemory.h"
#include "ProgramTempDir.h"
#include "PythonPeer.h"
#include "TestEnvironment.h"
#include "net/CurlHttpFetcher.h"

namespace {


class HttpFetcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        peer_ = std::make_unique<PythonPeer>(std::vector<std::string>{"-c", kOddHttpServer, "{port}"});
        ASSERT_TRUE(peer_->Ok()) << "test HTTP peer did not start";
    }
    wxString At(const char* path) const
    {
        return wxString::Format(wxS("http://127.0.0.1:%d"), peer_->Port()) + wxString::FromUTF8(path);
    }
    std::unique_ptr<PythonPeer> peer_;
};

TEST_F(HttpFetcherTest, TakesOnlyACompleteSuccessfulAnswer)
{
    CurlHttpFetcher fetcher(2, 50000);
    const struct {
        const char* path;
        bool ok;
        int status;
        size_t bodySize;
    } cases[] = {
        {"/ok", true, 200, 11},
        {"/nolength", true, 200, 20000},     // read until the peer closes
        {"/short", false, 200, 0},           // Content-Length promised more
        {"/big", false, 200, 0},             // above the cap
        {"/redirect", false, 302, 0},        // not followed, not a file
        {"/not-modified", false, 304, 0},
        {"/error", false, 500, 0},
        {"/missing", false, 404, 0},
        {"/auth", false, 401, 0},            // no credentials given
    };
    for (const auto& c : cases) {
        const HttpResult r = fetcher.Get(At(c.path));
        EXPECT_EQ(r.Ok(), c.ok) << c.path << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.path;
        if (c.ok)
            EXPECT_EQ(r.body.size(), c.bodySize) << c.path;
        else
            EXPECT_FALSE(r.error.empty()) << c.path;
    }
    EXPECT_EQ(fetcher.Get(At("/ok")).body, "hello\nworld");
    EXPECT_EQ(fetcher.Get(At("/echo/a/b.csv?x=1")).body, "/echo/a/b.csv?x=1");
}

TEST_F(HttpFetcherTest, GivesUpOnASilentOrStalledPeerAfterTheTimeout)
{
    CurlHttpFetcher fetcher(1);
    for (const char* path : {"/silent", "/stall"}) {
        const auto begin = std::chrono::steady_clock::now();
        const HttpResult r = fetcher.Get(At(path));
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - begin)
                                 .count();
        EXPECT_FALSE(r.Ok()) << path;
        // The peer holds the line for 8 s; giving up must not wait for it.
        EXPECT_LT(seconds, 6) << path;
    }
}

// Peers that misbehave as loggers and the networks in front of them do. Each
// fetch ends within its bound, takes nothing but a complete answer, says why
// it failed, and does not grow the program, whatever the peer sends.
TEST_F(HttpFetcherTest, AMisbehavingPeerNeitherHangsNorGrowsTheProgram)
{
    const int bound = 2;
    CurlHttpFetcher fetcher(bound, 1024 * 1024);
    const struct {
        const char* path;
        const char* why;   // empty: the answer is good after all
    } cases[] = {
        {"/close-at-once", "keine Antwort"},
        {"/cut-header", "Antwort unvollständig"},
        {"/bare-lf", ""},   // lines ended by LF alone, but complete
        {"/drip-header", "Zeitüberschreitung"},
        {"/endless-header-line", "Antwort zu groß"},
        {"/endless-headers", "Antwort zu groß"},
        {"/drip-body", "Zeitüberschreitung"},
        {"/endless-body", "Antwort zu groß"},
        {"/short", "Antwort unvollständig"},   // Content-Length lies
        {"/reset", "Verbindung abgebrochen"},  // reset in a body without length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const PeakMemory memory;
        const auto begin = std::chrono::steady_clock::now();
        const HttpResult r = fetcher.Get(At(c.path));
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - begin)
                            .count();
        std::printf("[ peer     ] %-22s %6lld ms  peak +%ld MB\n", c.path,
                    static_cast<long long>(ms), memory.GrowthMb());
        // The peers keep at it for ten minutes; the bound is 2 s. The margin
        // is for a busy machine.
        EXPECT_LT(ms, 30000);
        EXPECT_LT(memory.GrowthMb(), 32);
        EXPECT_EQ(r.error, U8(c.why));
        EXPECT_EQ(r.Ok(), *c.why == '\0');
        if (r.Ok())
            EXPECT_EQ(r.body, "hello\nworld");
        else
            EXPECT_TRUE(r.body.empty());
    }
}

TEST_F(HttpFetcherTest, SendsUserAndPasswordOfTheAddressAsBasicCredentials)
{
    CurlHttpFetcher fetcher(2);
    const wxString address = wxString::Format(wxS("http://anna:p%%40ss%%20word@127.0.0.1:%d/auth"),
                                              peer_->Port());
    const HttpResult r = fetcher.Get(address);
    EXPECT_TRUE(r.Ok()) << r.error << " status " << r.status;
    EXPECT_EQ(r.body, "in");
}

TEST(HttpFetcher, RefusesWhatIsNoReachableHttpAddress)
{
    CurlHttpFetcher fetcher(2);
    const int freePort = PythonPeer::FreePort();
    ASSERT_NE(freePort, 0);
    std::string file = ProgramTempDir() + "/fetch-XXXXXX";
    const int fd = mkstemp(file.data());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "local", 5), 5);
    close(fd);
    const wxString addresses[] = {
        wxString::Format(wxS("http://127.0.0.1:%d/days.csv"), freePort),   // nobody listens
        wxS("file://") + wxString::FromUTF8(file),                          // not HTTP
        wxS("ftp://127.0.0.1/days.csv"),
        wxS("C:\\Daten\\SDC"),
        wxS(""),
        wxS("http://127.0.0.1:99999/days.csv"),
    };
    for (const wxString& a : addresses) {
        const HttpResult r = fetcher.Get(a);
        EXPECT_FALSE(r.Ok()) << a;
        EXPECT_TRUE(r.body.empty()) << a;
    }
    unlink(file.c_str());
}

} // namespace

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "PeakMemory.h"
#include "CancelSignals.h"
#include "ProgramTempDir.h"
#include "PythonPeer.h"
#include "RecordingReporter.h"
#include "TestEnvironment.h"
#include "app/FtpUpload.h"
#include "yield/Clock.h"
#include "yield/SdcImport.h"
#include "yield/Settings.h"

namespace {

using Tree = std::map<std::string, std::string>;

const char kUser[] = "pv";
const char kPassword[] = "Sonne$42geheim";

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Workbooks that load, from independent writers, for the backup: a file
// that does not load is not backed up.
const std::string& Workbook(int n)
{
    static const std::string books[] = {
        ReadBytes(HELIOVANE_FIXTURES "/workbooks/libreoffice-small.xls"),
        ReadBytes(HELIOVANE_FIXTURES "/workbooks/gnumeric-biff8-small.xls"),
    };
    return books[n];
}

// Every file below dir, by path relative to it; folders end in "/".
void Collect(const std::string& dir, const std::string& prefix, Tree& tree)
{
    wxDir lister(wxString::FromUTF8(dir));
    wxString name;
    for (bool more = lister.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = lister.GetNext(&name)) {
        const std::string n(name.utf8_str());
        const std::string path = dir + "/" + n;
        if (wxDirExists(wxString::FromUTF8(path))) {
            tree[prefix + n + "/"] = "";
            Collect(path, prefix + n + "/", tree);
        } else
            tree[prefix + n] = ReadBytes(path);
    }
}

Tree TreeOf(const std::string& dir)
{
    Tree tree;
    Collect(dir, "", tree);
    return tree;
}

class FtpUpload : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = ProgramTempDir() + "/ftp";
        for (const char* dir : {"", "/out", "/in", "/server", "/server/site", "/server/backup"})
            mkdir((root_ + dir).c_str(), 0755);
        settings.Server = wxS("127.0.0.1");
        settings.User = wxString::FromAscii(kUser);
        settings.Password = wxString::FromAscii(kPassword);
        settings.Dir = wxS("site");
        settings.BackupDirFTP = wxS("backup");
        settings.OutputDir = wxString::FromUTF8(root_ + "/out");
        settings.InputDir = wxString::FromUTF8(root_ + "/in");
    }

    void TearDown() override
    {
        server_.reset();
        EXPECT_FALSE(reporter.log.Contains(settings.Password)) << "the password is never logged";
        EXPECT_FALSE(reporter.status.Contains(settings.Password));
        wxFileName::Rmdir(wxString::FromUTF8(root_), wxPATH_RMDIR_RECURSIVE);
    }

    // -D logs every command the server receives.
    void StartServer()
    {
        std::vector<std::string> args = PythonPeer::FtpServer(root_ + "/server", kUser, kPassword);
        args.push_back("-D");
        StartPeer(args);
    }

    void StartPeer(const std::vector<std::string>& args)
    {
        server_ = std::make_unique<PythonPeer>(args, ServerLogPath());
        ASSERT_TRUE(server_->Ok()) << ReadBytes(ServerLogPath());
        settings.FtpPort = server_->Port();
    }

    std::string ServerLogPath() const { return root_ + "/ftp.log"; }
    std::string ServerLog() const { return ReadBytes(ServerLogPath()); }

    // A file in out/ or in/, changed `age` before the clock's time.
    void Put(const std::string& dir, const std::string& name, const std::string& bytes,
             wxTimeSpan age = wxTimeSpan::Minutes(1))
    {
        const std::string path = root_ + "/" + dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        SetAge(path, age);
    }

    void SetAge(const std::string& path, wxTimeSpan age)
    {
        const time_t t = (clock.Now() - age).GetTicks();
        utimbuf times{t, t};
        ASSERT_EQ(utime(path.c_str(), &times), 0);
    }

    bool Upload()
    {
        NeverCancel never;
        return UploadWith(never) == UploadOutcome::Done;
    }

    UploadOutcome UploadWith(CancelSignal& cancel)
    {
        reporter.Clear();
        return UploadByFtp(settings, clock.Now(), reporter, cancel, waitSeconds);
    }

    void StartOddPeer(const std::string& mode)
    {
        StartPeer({HELIOVANE_SOURCE_DIR "/tests/app/FtpUploadOddServer.py", root_ + "/server",
                   kUser, kPassword, "{port}", mode});
    }

    Tree Server(const std::string& dir) const { return TreeOf(root_ + "/server" + dir); }

    std::string root_;
    Settings settings;
    FixedClock clock{wxDateTime(10, wxDateTime::Mar, 2009, 10, 0)};
    RecordingReporter reporter;
    int waitSeconds = CurlFtpClient::kDefaultWaitSeconds;

private:
    std::unique_ptr<PythonPeer> server_;
};

TEST_F(FtpUpload, CopiesEveryVisibleFileByteForByteInPassiveMode)
{
    StartServer();
    std::string binary;
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>((i * 7) & 0xFF); // NUL, CR, LF and high bytes
    Put("out", "chart.png", binary);
    Put("out", "index.html", "<html>\r\n</html>\r\n");
    Put("out", "noext", "x");
    Put("out", "empty.js", "");
    Put("out", ".hidden", "secret");
    mkdir((root_ + "/out/sub").c_str(), 0755);
    Put("out", "sub/inner.html", "not uploaded");

    EXPECT_TRUE(Upload());

    const Tree expected = {{"chart.png", binary},
                           {"empty.js", ""},
                           {"index.html", "<html>\r\n</html>\r\n"},
                           {"noext", "x"}};
    EXPECT_EQ(Server("/site"), expected);
    EXPECT_EQ(Server("/backup"), Tree{});
    EXPECT_TRUE(ServerLog().find("PASV") != std::string::npos ||
                ServerLog().find("EPSV") != std::string::npos)
        << ServerLog();
    EXPECT_NE(ServerLog().find("TYPE I"), std::string::npos);
    EXPECT_EQ(reporter.status, U8("Übertragung beendet"));
}

// A file on the server is replaced only once its new content arrived in full:
// it goes up under a temporary name, which is renamed over the old file and
// gone afterwards. Names with letters beyond ASCII go as UTF-8.
TEST_F(FtpUpload, ReplacesAServerFileOnlyByItsCompleteNewContent)
{
    StartServer();
    std::ofstream(root_ + "/server/site/index.html") << "old index";
    std::ofstream(root_ + "/server/backup/SDT_26.xls") << "old workbook";
    Put("out", "index.html", "new index");
    Put("in", "SDT_26.xls", Workbook(0));
    Put("in", U8("Ertrag_März.xls").utf8_str().data(), Workbook(1));
    settings.Backup = true;

    EXPECT_TRUE(Upload()) << reporter.log;

    EXPECT_EQ(Server(""), (Tree{{"backup/", ""},
                                {"backup/Ertrag_M\xC3\xA4rz.xls", Workbook(1)},
                                {"backup/SDT_26.xls", Workbook(0)},
                                {"site/", ""},
                                {"site/index.html", "new index"}}));
    const std::string log = ServerLog();
    EXPECT_NE(log.find("<- STOR .index.html.heliovane\n"), std::string::npos) << log;
    EXPECT_NE(log.find("<- RNFR /site/.index.html.heliovane\n"), std::string::npos) << log;
    EXPECT_NE(log.find("<- RNTO /site/index.html\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("<- STOR index.html"), std::string::npos) << "never stored in place";
    EXPECT_EQ(log.find("DELE"), std::string::npos) << "this server renames over a file";
    EXPECT_NE(log.find("<- OPTS UTF8 ON\n"), std::string::npos) << "said before a name beyond ASCII";
    EXPECT_TRUE(reporter.log.Contains(U8("Schreibe Datei Ertrag_März.xls\n"))) << reporter.log;
    EXPECT_EQ(reporter.status, wxS("Backup beendet"));
}

// Servers that misbehave as real ones and the networks in front of them do,
// and servers that are odd but work; some with Escape pressed during a file.
// Each upload ends within its bound, its status tells the truth ("beendet"
// only where every file is new), it keeps the program small, every file that
// stood on the server stays as it was or holds its complete new content
// (none is emptied, cut or gone), and no temporary stays where the server
// lets it be removed. A later upload to a server that behaves leaves the
// whole new site and no temporary, whatever the odd one left behind.
TEST_F(FtpUpload, NoServerLeavesALiveFileBlankCutOrGone)
{
    const struct {
        const char* mode;
        bool ok;             // the whole new site and backup went up
        bool backup;         // the backup went up (LastBackup moved)
        bool temporaries;    // temporaries may stay: the connection was lost,
                             // or the server lets none be removed
        bool inPlace;        // files stored under their own names, said once
        const char* never;   // a command this server must not get
        const char* escapeAt = nullptr;   // Escape is pressed once the log shows this
        const char* says = nullptr;       // a line the log holds
        const char* spoiled = nullptr;    // a file the server lost or cut for good (says names it)
    } cases[] = {
        {"silent-on-file", false, false, true, false, nullptr},      // no reply to one store
        {"silent-after-data", false, false, true, false, nullptr},   // data taken, never confirmed
        {"endless-reply", false, false, true, false, nullptr},       // a reply line that never ends
        {"dead-pasv", false, false, true, false, nullptr},           // the passive port is dead
        {"drop-mid-file", false, false, true, false, nullptr},       // connection dropped in a file
        {"endless-greeting", false, false, false, false, nullptr},
        {"drip-greeting", false, false, false, false, nullptr},
        {"tls-only", false, false, false, false, "STOR"},
        {"421-greeting", false, false, false, false, "USER"},
        // 421 in the middle: the session ends there.
        {"421-on-rnto", false, false, true, false, nullptr},
        // 226 for every file, but nothing kept: no rename, no old file lost.
        {"stores-nothing", false, false, false, false, "RNFR"},
        {"no-size-stores-nothing", false, false, false, false, "RNFR"},   // the listing tells
        // Keeps 1,000 bytes of each file and answers SIZE oddly: the listing
        // tells, and the cut chart and workbooks are never renamed live.
        {"keeps-1000-size-550", false, false, false, false, "RNFR /site/.big.png.heliovane"},
        {"keeps-1000-size-comma", false, false, false, false, "RNFR /site/.big.png.heliovane"},
        {"keeps-1000-size-hex", false, false, false, false, "RNFR /site/.big.png.heliovane"},
        {"keeps-1000-size-spaces", false, false, false, false, "RNFR /site/.big.png.heliovane"},
        {"keeps-1000-size-words", false, false, false, false, "RNFR /site/.big.png.heliovane"},
        {"keeps-1000-size-20digits", false, false, false, false, "RNFR /site/.big.png.heliovane"},
        // A full disk (vsftpd's 553 on every create, 451 after emptying an
        // existing file): no live file is stored over.
        {"full-disk", false, false, false, false, "STOR index.html\n"},
        // The first two renames meet a busy file (450): those files fail,
        // the rest are renamed as before; then the line drops in a file.
        {"busy-rnfr", false, false, true, false, nullptr},
        {"no-size", true, true, false, false, nullptr},
        {"no-rename-over", true, true, false, false, nullptr},   // deleted just before the rename
        // The rename onto months.js is refused for its name: never deleted,
        // stored under its name once its temporary was whole.
        {"no-rename-js", true, true, false, true, "DELE /site/months.js"},
        {"no-rename-js-550", true, true, false, true, "DELE /site/months.js"},
        // months.js refused under its own name too: it fails and stays.
        {"forbid-js", false, true, false, false, "DELE /site/months.js"},
        {"store-only", true, true, true, true, nullptr},
        // The line drops while the chart is stored under its own name: one
        // new login stores it again, and the upload goes on.
        {"store-only-drop-in-place", true, true, true, true, nullptr},
        // Dot names refused: the temporary goes without the dot.
        {"no-dot-names", true, true, false, false, nullptr},
        {"names-only", true, true, false, false, nullptr},
        {"plain", true, true, false, false, nullptr},
        // Dot names left out of listings and SIZE refused (550): the visible
        // temporary tells the size, for the first file and then the folder.
        {"hides-dots-no-size", true, true, false, false, "STOR .a.html.heliovane"},
        // The same server cutting every file to 1,000 bytes: nothing cut is
        // renamed live, under either temporary name.
        {"hides-dots-no-size-keeps-1000", false, false, false, false,
         "RNFR /site/big.png.heliovane"},
        // Listings without the group column, no SIZE (502).
        {"no-group", true, true, false, false, nullptr},
        {"no-group-keeps-1000", false, false, false, false, "RNFR /site/.big.png.heliovane"},
        // IIS will not rename over a file: the old one is deleted first. The
        // line drops after that delete, or after the rename before its reply:
        // one new login puts the new content under the name, and the upload
        // goes on.
        {"iis-drop-after-dele", true, true, false, false, nullptr},
        {"iis-drop-after-rnto", true, true, false, false, nullptr},
        // No login after that drop: the log names the file that is missing,
        // the server's refusal, and where the new content waits.
        {"iis-drop-after-dele-for-good", false, false, true, false, nullptr, nullptr,
         "FTP:Datei 2009.html nicht übertragen (Verbindung abgebrochen; keine neue Anmeldung: 421 "
         "Too many connections (8) from this IP; die Datei fehlt auf dem Server bis zur nächsten "
         "Übertragung, der neue Inhalt liegt vollständig unter .2009.html.heliovane)\n",
         "site/2009.html"},
        // Deleted first, as IIS needs; then the rename refused (450) and the
        // store under the name refused (452, no room): the name stays empty
        // and the temporary whole, and the log says both.
        {"iis-rnto-450-stor-452", false, true, true, false, nullptr, nullptr,
         "FTP:Datei 2009.html nicht übertragen (Umbenennen abgelehnt; die Datei fehlt auf dem "
         "Server bis zur nächsten Übertragung, der neue Inhalt liegt vollständig unter "
         ".2009.html.heliovane)\n",
         "site/2009.html"},
        // The rename onto months.js refused for its name (553), then a dead
        // data port at the store under the name, once. The old months.js has
        // the new one's size, which proves nothing: a new login stores it.
        {"no-rename-js-dead-pasv-once", true, true, false, true, "DELE /site/months.js", nullptr,
         "FTP:Verbindung wiederhergestellt, Datei months.js übertragen\n"},
        // The line drops in the chart's store under its own name, and every
        // new login is refused (530): the chart stands cut, and the log says
        // so, with the server's words.
        {"store-only-drop-in-place-530", false, false, true, true, nullptr, nullptr,
         "FTP:Datei big.png nicht übertragen (Verbindung abgebrochen; keine neue Anmeldung: 530 "
         "Sorry, the maximum number of clients (1) from your host are already connected.; die "
         "Datei ist auf dem Server unvollständig bis zur nächsten Übertragung, der neue Inhalt "
         "liegt vollständig unter .big.png.heliovane)\n",
         "site/big.png"},
        // IIS again; the line drops at the delete, before anything is
        // deleted, and after the new login the temporary's size is refused
        // (450) and the listing hides it. The old file has the new one's
        // size, which proves nothing: it is stored under its name, and the
        // temporary goes.
        {"iis-drop-at-dele-size-450", true, true, false, false, nullptr, nullptr,
         "FTP:Verbindung wiederhergestellt, Datei 2009.html übertragen\n"},
        // IIS again; the line drops at the rename after the delete, before
        // the rename, and every new login is refused (530): the log says
        // that the file may be missing and where its new content then waits.
        {"iis-drop-at-rnto-530", false, false, true, false, nullptr, nullptr,
         "FTP:Datei 2009.html nicht übertragen (Verbindung abgebrochen; keine neue Anmeldung: 530 "
         "Sorry, the maximum number of clients (1) from your host are already connected.; die "
         "Datei fehlt auf dem Server vielleicht bis zur nächsten Übertragung, der neue Inhalt "
         "liegt dann vollständig unter .2009.html.heliovane)\n",
         "site/2009.html"},
        // IIS with a file in use: its delete refused, a store under its name
        // answered 125 or 150 and then refused (550), the file untouched. Not
        // known to be cut, the log says it may be.
        {"iis-in-use", false, true, false, false, nullptr, nullptr,
         "FTP:Datei 2009.html nicht übertragen (Umbenennen abgelehnt; die Datei ist auf dem "
         "Server vielleicht unvollständig bis zur nächsten Übertragung)\n"},
        // No size told at all (no SIZE, no listing): nothing is replaced.
        {"no-size-no-list", false, false, false, false, "RNFR", nullptr,
         "FTP:Datei 2009.html nicht übertragen (Größe auf dem Server unbestätigt, Datei nicht "
         "überschrieben)\n"},
        // Escape during the last site file: it ends safe, no backup follows.
        {"plain", false, false, false, false, nullptr, "Schreibe Datei top12.html\n"},
        // During the first workbook: the backup stops there and stays due.
        {"plain", false, false, false, false, "STOR .SDT_26.xls.heliovane",
         "Schreibe Datei Ertrag_M\xC3\xA4rz.xls\n"},
        // While a file needs the visible temporary: nothing is stored again,
        // and the old file stays.
        {"hides-dots-no-size", false, false, false, false, "STOR 2009.html.heliovane",
         "Schreibe Datei 2009.html\n"},
    };
    std::string chart;
    for (int i = 0; i < 300000; ++i)
        chart += static_cast<char>((i * 13) & 0xFF);
    Tree before;
    Tree after = {{"site/big.png", chart}, {"site/a.html", "new page"},
                  {"backup/SDT_26.xls", Workbook(0)},
                  {"backup/Ertrag_M\xC3\xA4rz.xls", Workbook(1)}};
    // Each old page the size of its new one: a size alone tells them not apart.
    for (const char* name : {"index.html", "months.js", "top12.html", "archiv.html", "css.css",
                             "200903.html", "200903.png", "2009.html", "2009.png", "banner.png"}) {
        before["site/" + std::string(name)] = "old " + std::string(name) + "\r\n";
        after["site/" + std::string(name)] = "new " + std::string(name) + "\r\n";
    }
    before["site/big.png"] = "old chart";
    before["backup/SDT_26.xls"] = "old workbook";
    before["backup/SDT_25.xls"] = "old workbook of an earlier year";
    for (const auto& [path, bytes] : after)
        Put(path.rfind("site/", 0) == 0 ? "out" : "in", path.substr(path.find('/') + 1), bytes);
    after["backup/SDT_25.xls"] = before["backup/SDT_25.xls"];
    settings.Backup = true;
    waitSeconds = 2;
    const wxString inPlaceLine =
        U8("FTP:Dieser Server wird direkt überschrieben (keine temporäre Datei mit Umbenennen "
           "möglich)\n");
    const auto isTemporary = [](const std::string& path) {
        return path.find("/.") != std::string::npos ||
               (path.size() > 10 && path.compare(path.size() - 10, 10, ".heliovane") == 0);
    };
    const auto temporaries = [&] {
        std::vector<std::string> found;
        for (const auto& [path, bytes] : Server(""))
            if (isTemporary(path))
                found.push_back(path);
        return found;
    };
    // Every failed file's line says truly what stands under its name: nothing
    // ("fehlt"), a cut file ("unvollständig"), or neither for sure where its
    // old or new content stands; and where it says that the new content waits
    // under a temporary name, it does (where it says so for a missing file,
    // it does where the file is missing, and the name holds it otherwise).
    const auto failedFilesSayWhatStands = [&](const Tree& server) {
        const wxString head = wxS("FTP:Datei ");
        const wxString failed = U8(" nicht übertragen (");
        const wxString waits = U8("der neue Inhalt liegt vollständig unter ");
        const wxString waitsIfMissing = U8("der neue Inhalt liegt dann vollständig unter ");
        for (const wxString& line : wxSplit(reporter.log, '\n', '\0')) {
            if (!line.StartsWith(head) || !line.Contains(failed))
                continue;
            const size_t nameEnd = static_cast<size_t>(line.Find(failed));
            const std::string name(line.Mid(head.length(), nameEnd - head.length()).utf8_str());
            const std::string dir = after.count("site/" + name) ? "site/" : "backup/";
            const std::string path = dir + name;
            const auto old = before.find(path);
            const auto now = server.find(path);
            if (now == server.end()) {
                if (old != before.end()) {
                    EXPECT_TRUE(line.Contains(wxS("fehlt auf dem Server"))) << line;
                }
            } else if (now->second != after.at(path) &&
                       (old == before.end() || now->second != old->second)) {
                EXPECT_TRUE(line.Contains(U8("unvollständig"))) << line;
            } else {
                EXPECT_FALSE(line.Contains(U8("Server unvollständig"))) << line;
                EXPECT_FALSE(line.Contains(U8("fehlt auf dem Server bis"))) << line;
            }
            if (line.Contains(waits)) {
                const size_t at = static_cast<size_t>(line.Find(waits)) + waits.length();
                const std::string temporary(line.Mid(at).BeforeLast(')').utf8_str());
                EXPECT_EQ(server.count(dir + temporary) ? server.at(dir + temporary) : "(none)",
                          after.at(path))
                    << line;
            }
            if (line.Contains(waitsIfMissing)) {
                const size_t at = static_cast<size_t>(line.Find(waitsIfMissing)) +
                                  waitsIfMissing.length();
                const std::string temporary(line.Mid(at).BeforeLast(')').utf8_str());
                const std::string holder = now == server.end() ? dir + temporary : path;
                EXPECT_EQ(server.count(holder) ? server.at(holder) : "(none)", after.at(path))
                    << line;
            }
        }
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        wxFileName::Rmdir(wxString::FromUTF8(root_ + "/server"), wxPATH_RMDIR_RECURSIVE);
        for (const char* dir : {"/server", "/server/site", "/server/backup"})
            mkdir((root_ + dir).c_str(), 0755);
        for (const auto& [path, bytes] : before)
            std::ofstream(root_ + "/server/" + path, std::ios::binary) << bytes;
        settings.LastBackup = wxDateTime();
        StartOddPeer(c.mode);

        TestLog().text.clear();
        const PeakMemory memory;
        const auto begin = std::chrono::steady_clock::now();
        NeverCancel never;
        CancelWhenLogged escape(reporter, c.escapeAt ? U8(c.escapeAt) : wxString());
        const UploadOutcome outcome =
            UploadWith(c.escapeAt ? static_cast<CancelSignal&>(escape) : never);
        const bool ok = outcome == UploadOutcome::Done;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - begin)
                            .count();
        // The line that says why, for the record.
        wxString why = reporter.log.BeforeLast('\n').AfterLast('\n');
        const int failed = reporter.log.Find(U8(" nicht übertragen ("));
        if (failed != wxNOT_FOUND)
            why = reporter.log.Mid(static_cast<size_t>(failed) + 1).BeforeFirst('\n');
        const std::string serverLog = ServerLog();
        size_t logins = 0;
        for (size_t at = serverLog.find("<- USER"); at != std::string::npos;
             at = serverLog.find("<- USER", at + 1))
            ++logins;
        std::printf("[ peer     ] %-24s %6lld ms  peak +%ld MB  logins %zu  %s\n", c.mode,
                    static_cast<long long>(ms), memory.GrowthMb(), logins,
                    static_cast<const char*>(why.utf8_str()));

        // Each wait is bounded by 2 s here; the peers would go on for far
        // longer. The margin is for a busy machine.
        EXPECT_LT(ms, 60000);
        EXPECT_LT(memory.GrowthMb(), 32);
        EXPECT_EQ(ok, c.ok) << reporter.log;
        EXPECT_EQ(TestLog().text, wxString()) << "nothing for the toolkit's log, no box";
        EXPECT_EQ(settings.LastBackup.IsValid(), c.backup) << reporter.log;
        EXPECT_EQ(reporter.log.Contains(wxS("Backup beendet")), c.backup) << reporter.log;
        if (c.ok) {
            EXPECT_TRUE(reporter.log.Contains(U8("FTP:Übertragung beendet\n"))) << reporter.log;
        }
        if (c.escapeAt) {
            EXPECT_EQ(outcome, UploadOutcome::Cancelled);
            EXPECT_EQ(reporter.status, U8("Übertragung abgebrochen")) << reporter.log;
            EXPECT_TRUE(reporter.log.EndsWith(U8("FTP:Übertragung abgebrochen\n"
                                                 "FTP:Backup nicht gemacht, es bleibt fällig\n")))
                << reporter.log;
        } else if (c.ok) {
            EXPECT_EQ(reporter.status, wxS("Backup beendet"));
        } else {
            EXPECT_TRUE(reporter.status == U8("Übertragung fehlgeschlagen") ||
                        reporter.status == U8("Keine Verbindung"))
                << reporter.status;
        }
        EXPECT_EQ(reporter.log.Contains(inPlaceLine), c.inPlace) << reporter.log;
        if (c.inPlace) {
            wxString rest = reporter.log;
            EXPECT_EQ(rest.Replace(inPlaceLine, wxString()), 1u) << "one line per upload";
        }
        if (c.never) {
            EXPECT_EQ(ServerLog().find(std::string("<- ") + c.never), std::string::npos)
                << ServerLog();
        }
        const Tree server = Server("");
        for (const auto& [path, bytes] : server) {
            if (path.back() == '/' || isTemporary(path) || (c.spoiled && path == c.spoiled))
                continue;
            const auto old = before.find(path);
            const bool wasThere = old != before.end() && bytes == old->second;
            EXPECT_TRUE(wasThere || bytes == after.at(path)) << path << " holds " << bytes.size()
                                                             << " bytes";
        }
        for (const auto& [path, bytes] : before) {
            if (!c.spoiled || path != c.spoiled) {
                EXPECT_EQ(server.count(path), 1u) << path << " is gone";
            }
        }
        if (c.says) {
            EXPECT_TRUE(reporter.log.Contains(U8(c.says))) << reporter.log;
        }
        failedFilesSayWhatStands(server);
        // "beendet" only where every file of its part is new on the server.
        const auto allNew = [&](const std::string& part) {
            for (const auto& [path, bytes] : after)
                if (path.rfind(part, 0) == 0 && (!server.count(path) || server.at(path) != bytes))
                    return false;
            return true;
        };
        if (reporter.log.Contains(U8("Übertragung beendet"))) {
            EXPECT_TRUE(allNew("site/")) << reporter.log;
        }
        if (reporter.log.Contains(wxS("Backup beendet"))) {
            EXPECT_TRUE(allNew("backup/")) << reporter.log;
        }
        if (!c.temporaries) {
            EXPECT_EQ(temporaries(), std::vector<std::string>{});
        }
        if (c.ok) {
            for (const auto& [path, bytes] : after)
                EXPECT_EQ(server.count(path) ? server.at(path) : "(none)", bytes) << path;
        }

        // What the odd server left, a server that behaves puts right.
        StartOddPeer("plain");
        settings.LastBackup = wxDateTime();
        EXPECT_TRUE(Upload()) << reporter.log;
        Tree expected = after;
        expected.insert({{"site/", ""}, {"backup/", ""}});
        EXPECT_EQ(Server(""), expected);
    }
}

TEST_F(FtpUpload, ReportsEachStepInTheProgramsWords)
{
    StartServer();
    Put("out", "a.html", "a");
    EXPECT_TRUE(Upload());
    // The store reply is 125 or 150, as the data connection happens to be open.
    wxString log = reporter.log;
    EXPECT_TRUE(log.Replace(wxS("\n125 Data connection already open. Transfer starting.\n"),
                            wxS("\n1xx\n")) +
                    log.Replace(wxS("\n150 File status okay. About to open data connection.\n"),
                                wxS("\n1xx\n")) ==
                1)
        << reporter.log;
    EXPECT_EQ(log, U8("FTP:verbunden...\n"
                      "250 \"/site\" is the current directory.\n"
                      "Schreibe Datei a.html\n"
                      "1xx\n"
                      "226 Transfer complete.\n"
                      "FTP:Übertragung beendet\n"));
    EXPECT_EQ(reporter.statuses, std::vector<wxString>{U8("Übertragung beendet")});
    EXPECT_TRUE(reporter.boxes.empty());
}

TEST_F(FtpUpload, AnEmptySiteDirectoryIsTheServerRoot)
{
    StartServer();
    Put("out", "a.html", "a");
    settings.Dir.clear();
    EXPECT_TRUE(Upload());
    EXPECT_EQ(Server(""), (Tree{{"a.html", "a"}, {"backup/", ""}, {"site/", ""}}));
}

TEST_F(FtpUpload, NoConnectionMeansNothingElseHappens)
{
    StartServer();
    Put("out", "a.html", "a");
    settings.Backup = true;
    const std::pair<const char*, std::function<void(Settings&)>> spoilers[] = {
        {"wrong password", [](Settings& s) { s.Password = wxS("falsch$42"); }},
        {"unknown user", [](Settings& s) { s.User = wxS("nobody"); }},
        {"nothing listening", [](Settings& s) { s.FtpPort = PythonPeer::FreePort(); }},
        // wxFTP alone would fall back to 0.0.0.0, i.e. this machine.
        {"no host", [](Settings& s) { s.Server.clear(); }},
    };
    for (const auto& [what, spoil] : spoilers) {
        SCOPED_TRACE(what);
        const Settings good = settings;
        spoil(settings);
        EXPECT_FALSE(Upload());
        // The program's line, then one that says why.
        EXPECT_TRUE(reporter.log.StartsWith(wxS("FTP:geen Verbinding \n"))) << reporter.log;
        EXPECT_LE(reporter.log.Freq('\n'), 2u) << reporter.log;
        EXPECT_EQ(reporter.status, wxS("Keine Verbindung"));
        EXPECT_FALSE(settings.LastBackup.IsValid());
        EXPECT_FALSE(reporter.log.Contains(settings.Password));
        settings = good;
    }
    EXPECT_EQ(Server(""), (Tree{{"backup/", ""}, {"site/", ""}}));
}

// A refused login logs the server's own words, which say what the account
// needs or why the server will not serve now.
TEST_F(FtpUpload, ARefusedLoginLogsTheServersReply)
{
    const struct {
        const char* mode;
        const char* log;
    } cases[] = {
        {"tls-only", "FTP:geen Verbinding \nGrund: Anmeldung abgelehnt: 530 Non-anonymous sessions "
                     "must use encryption: use AUTH TLS.\n"},
        // At once, not after a wait.
        {"421-greeting", "FTP:geen Verbinding \nGrund: 421 Too many connections (8) from this IP\n"},
    };
    Put("out", "a.html", "a");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        StartOddPeer(c.mode);
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_FALSE(Upload());
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
        EXPECT_EQ(reporter.log, wxString::FromUTF8(c.log));
        EXPECT_EQ(reporter.status, wxS("Keine Verbindung"));
    }
}

// Each reply has its own bound: a server that takes a while over every reply
// (here 1 s against a bound of 3 s) logs in although the login's replies
// together take longer than one bound, and the files go up.
TEST_F(FtpUpload, ASlowServerLogsInWithinTheBoundOfEachReply)
{
    StartOddPeer("slow-replies-1");
    std::ofstream(root_ + "/server/site/index.html") << "old index";
    Put("out", "index.html", "new index");
    waitSeconds = 3;
    EXPECT_TRUE(Upload()) << reporter.log;
    EXPECT_EQ(Server("/site"), (Tree{{"index.html", "new index"}}));
    EXPECT_EQ(reporter.status, U8("Übertragung beendet"));
}

// A cancel stops the site before its next file; it says so, sends no backup
// and leaves LastBackup as it was; what went up is whole.
TEST_F(FtpUpload, ACancelledUploadSaysSoAndMakesNoBackup)
{
    StartServer();
    for (const char* name : {"a.html", "b.html", "c.html"})
        Put("out", name, std::string("new ") + name);
    std::ofstream(root_ + "/server/site/b.html") << "old b";
    Put("in", "SDT_01.xls", Workbook(0));
    settings.Backup = true;
    const wxDateTime last(1, wxDateTime::Jan, 2009);
    settings.LastBackup = last;
    CancelAfter cancelAfterOne(1);
    EXPECT_EQ(UploadWith(cancelAfterOne), UploadOutcome::Cancelled) << reporter.log;
    EXPECT_EQ(reporter.status, U8("Übertragung abgebrochen"));
    EXPECT_EQ(reporter.statuses, std::vector<wxString>{U8("Übertragung abgebrochen")});
    EXPECT_TRUE(reporter.log.Contains(U8("FTP:Übertragung abgebrochen\n"))) << reporter.log;
    EXPECT_FALSE(reporter.log.Contains(wxS("beendet"))) << reporter.log;
    EXPECT_EQ(settings.LastBackup, last);
    EXPECT_EQ(Server(""), (Tree{{"backup/", ""},
                                {"site/", ""},
                                {"site/a.html", "new a.html"},
                                {"site/b.html", "old b"}}));
}

// A workbook cut between two backups (a crash of the export tool, a full
// disk) does not load: it is not sent over the good copy on the server, the
// log names it, and the backup stays due until it loads again.
TEST_F(FtpUpload, AWorkbookCutBetweenTwoBackupsLeavesTheGoodCopy)
{
    StartServer();
    const std::string good = ReadBytes(HELIOVANE_FIXTURES "/workbooks/libreoffice.xls");
    ASSERT_GT(good.size(), 8000u);
    const std::string workbook = root_ + "/in/SDT_27.xls";
    Put("out", "index.html", "i");
    Put("in", "SDT_27.xls", good);
    Put("in", "SDT_28.xls", good);
    ASSERT_TRUE(WorkbookLoads(wxString::FromUTF8(workbook)));
    settings.Backup = true;
    EXPECT_TRUE(Upload()) << reporter.log;
    EXPECT_EQ(Server("/backup"), (Tree{{"SDT_27.xls", good}, {"SDT_28.xls", good}}));
    const wxDateTime first = settings.LastBackup;
    ASSERT_TRUE(first.IsValid());

    clock.Set(clock.Now() + wxDateSpan::Day());
    Put("in", "SDT_27.xls", good.substr(0, 4000));
    ASSERT_FALSE(WorkbookLoads(wxString::FromUTF8(workbook)));
    EXPECT_FALSE(Upload());
    EXPECT_EQ(Server("/backup"), (Tree{{"SDT_27.xls", good}, {"SDT_28.xls", good}}));
    EXPECT_TRUE(reporter.log.Contains(U8("FTP:Datei SDT_27.xls lässt sich nicht laden, nicht "
                                         "gesichert (die Kopie auf dem Server bleibt)\n")))
        << reporter.log;
    EXPECT_FALSE(reporter.log.Contains(wxS("Backup beendet"))) << reporter.log;
    EXPECT_EQ(reporter.status, wxS("Backup fehlgeschlagen"));
    EXPECT_EQ(settings.LastBackup, first) << "the backup stays due";
}

TEST_F(FtpUpload, AMissingOutputDirectoryIsReportedInABox)
{
    StartServer();
    settings.OutputDir = wxString::FromUTF8(root_ + "/nowhere");
    EXPECT_FALSE(Upload());
    ASSERT_EQ(reporter.boxes.size(), 1u);
    EXPECT_EQ(reporter.boxes[0].text, wxS("Ausgabeverzeichnis nicht vorhanden"));
    EXPECT_EQ(reporter.boxes[0].caption, wxS("Message"));
    EXPECT_TRUE(reporter.log.empty()) << reporter.log;
    EXPECT_EQ(ServerLog().find("USER"), std::string::npos) << "no connection made";
}

TEST_F(FtpUpload, ARefusedDirectoryChangeStoresNothingElsewhere)
{
    StartServer();
    Put("out", "a.html", "a");
    Put("in", "SDT_01.xls", Workbook(0));

    // The site folder is missing: no site files, the backup still runs.
    settings.Dir = wxS("missing");
    settings.Backup = true;
    EXPECT_FALSE(Upload());
    EXPECT_TRUE(reporter.log.Contains(wxS("550 "))) << reporter.log;
    EXPECT_TRUE(reporter.log.Contains(U8("FTP:Übertragung fehlgeschlagen\n"))) << reporter.log;
    EXPECT_FALSE(reporter.log.Contains(U8("Übertragung beendet")));
    EXPECT_EQ(Server(""), (Tree{{"backup/", ""}, {"backup/SDT_01.xls", Workbook(0)}, {"site/", ""}}));
    EXPECT_EQ(settings.LastBackup, clock.Now());
    EXPECT_EQ(reporter.status, U8("Übertragung fehlgeschlagen")) << "a good backup hides no failure";

    // The backup folder is missing: the site goes up, the backup stays due.
    settings.Dir = wxS("site");
    settings.BackupDirFTP = wxS("missing");
    settings.LastBackup = wxDateTime();
    EXPECT_FALSE(Upload());
    EXPECT_EQ(Server("/site"), (Tree{{"a.html", "a"}}));
    EXPECT_TRUE(reporter.log.Contains(U8("FTP:Übertragung beendet\n")));
    EXPECT_TRUE(reporter.log.Contains(wxS("nicht erreichbar, kein Backup\n"))) << reporter.log;
    EXPECT_EQ(reporter.status, wxS("Backup fehlgeschlagen"));
    EXPECT_FALSE(settings.LastBackup.IsValid());
    EXPECT_EQ(Server(""), (Tree{{"backup/", ""},
                                {"backup/SDT_01.xls", Workbook(0)},
                                {"site/", ""},
                                {"site/a.html", "a"}}));
}

TEST_F(FtpUpload, AMissingInputDirectoryLeavesTheBackupDue)
{
    StartServer();
    Put("out", "a.html", "a");
    settings.Backup = true;
    settings.InputDir = wxS("http://192.0.2.1/solarlog/");
    const wxDateTime last(1, wxDateTime::Jan, 2009);
    settings.LastBackup = last;
    EXPECT_FALSE(Upload());
    EXPECT_TRUE(reporter.log.EndsWith(wxS("FTP:Bereite Backup vor\nEingabeverzeichnis nicht vorhanden.\n")))
        << reporter.log;
    EXPECT_EQ(settings.LastBackup, last);
    EXPECT_EQ(Server("/site"), (Tree{{"a.html", "a"}}));
    EXPECT_EQ(reporter.status, U8("Übertragung beendet"));
}

// The server takes the file under its temporary name but will not rename it
// over what stands there (a folder here), nor store over it: that file fails
// (the log says that what stood stays), the rest goes on, and no temporary
// file is left behind.
TEST_F(FtpUpload, AFileTheServerRefusesIsAFailure)
{
    StartServer();
    Put("out", "a.html", "a");
    Put("out", "index.html", "i");
    Put("out", "z.html", "z");
    mkdir((root_ + "/server/site/index.html").c_str(), 0755);

    EXPECT_FALSE(Upload());
    EXPECT_EQ(Server("/site"), (Tree{{"a.html", "a"}, {"index.html/", ""}, {"z.html", "z"}}));
    EXPECT_TRUE(reporter.log.Contains(U8("550 Is a directory.\n"
                                         "FTP:Datei index.html nicht übertragen (Umbenennen "
                                         "abgelehnt; die Datei auf dem Server bleibt, wie sie "
                                         "war)\nSchreibe Datei z.html\n")))
        << reporter.log;
    EXPECT_EQ(reporter.status, U8("Übertragung fehlgeschlagen"));
    EXPECT_TRUE(reporter.log.Contains(U8("1 Datei(en) nicht übertragen\n"))) << reporter.log;
}

// A write that fails on the server's disk: the old file stays, the status
// says so, and the backup stays due. (Whether the server's refusal or the
// closed data connection reaches the client first depends on the socket
// buffers; either way nothing is cut.)
TEST_F(FtpUpload, AFailedWriteOnTheServerIsAFailureAndKeepsTheBackupDue)
{
    StartPeer({HELIOVANE_SOURCE_DIR "/tests/app/FtpUploadDiskFullServer.py", root_ + "/server",
               kUser, kPassword, "{port}"});
    Put("out", "a.html", "a");
    Put("out", "full.png", std::string(200000, 'p'));
    Put("in", "SDT_01.xls", Workbook(0));
    Put("in", "full.xls", Workbook(1));
    settings.Backup = true;
    const wxDateTime last(1, wxDateTime::Jan, 2009);
    settings.LastBackup = last;
    std::ofstream(root_ + "/server/site/full.png") << "old chart";

    EXPECT_FALSE(Upload());
    EXPECT_TRUE(reporter.log.Contains(U8("FTP:Datei full.png nicht übertragen ("))) << reporter.log;
    EXPECT_FALSE(reporter.log.Contains(U8("Übertragung beendet")));
    EXPECT_FALSE(reporter.log.Contains(wxS("Backup beendet")));
    EXPECT_EQ(reporter.status, U8("Übertragung fehlgeschlagen"));
    EXPECT_EQ(settings.LastBackup, last) << "a failed backup stays due";
    Tree site = Server("/site");
    EXPECT_EQ(site["a.html"], "a");
    EXPECT_EQ(site["full.png"], "old chart");
}

TEST_F(FtpUpload, AnUnreadableLocalFileIsNotCreatedOnTheServer)
{
    StartServer();
    Put("out", "a.html", "a");
    ASSERT_EQ(symlink((root_ + "/gone").c_str(), (root_ + "/out/broken.html").c_str()), 0);
    ASSERT_EQ(mkfifo((root_ + "/out/pipe.html").c_str(), 0644), 0);
    Put("in", "SDT_01.xls", Workbook(0));
    ASSERT_EQ(symlink((root_ + "/gone").c_str(), (root_ + "/in/SDT_02.xls").c_str()), 0);
    settings.Backup = true;

    EXPECT_FALSE(Upload());
    EXPECT_EQ(Server("/site"), (Tree{{"a.html", "a"}}));
    EXPECT_EQ(Server("/backup"), (Tree{{"SDT_01.xls", Workbook(0)}}));
    EXPECT_TRUE(reporter.log.Contains(wxS("FTP:Datei broken.html kann nicht gelesen werden\n")))
        << reporter.log;
    EXPECT_TRUE(reporter.log.Contains(U8("FTP:Backup unvollständig, 1 Datei(en) nicht übertragen\n")))
        << reporter.log;
    EXPECT_EQ(reporter.status, U8("Übertragung fehlgeschlagen"));
    EXPECT_FALSE(settings.LastBackup.IsValid());
}

TEST_F(FtpUpload, ControlCharactersInTheAccountAreRefusedBeforeAnythingIsSent)
{
    StartServer();
    Put("out", "a.html", "a");
    const std::pair<const char*, wxString Settings::*> fields[] = {
        {"Server", &Settings::Server}, {"User", &Settings::User},
        {"Password", &Settings::Password}, {"Dir", &Settings::Dir},
        {"BackupDirFTP", &Settings::BackupDirFTP}};
    for (const auto& [name, field] : fields) {
        for (const wxString& injected : {wxString(wxS("x\r\nDELE a.html")), wxString(wxS("x\ny"))}) {
            const Settings good = settings;
            settings.*field += injected;
            EXPECT_FALSE(Upload()) << name;
            EXPECT_TRUE(reporter.log.Contains(wxString::FromAscii(name))) << reporter.log;
            EXPECT_FALSE(reporter.log.Contains(wxS("DELE"))) << "the value is not shown";
            EXPECT_EQ(reporter.status, wxS("Keine Verbindung"));
            settings = good;
        }
    }
    EXPECT_EQ(ServerLog().find("USER"), std::string::npos) << ServerLog();
    EXPECT_EQ(Server("/site"), Tree{});

    // A local file name with a line break would smuggle in a command.
    Put("out", "b.html\r\nDELE a.html", "b");
    EXPECT_FALSE(Upload());
    EXPECT_EQ(Server("/site"), (Tree{{"a.html", "a"}}));
    EXPECT_EQ(ServerLog().find("DELE"), std::string::npos) << ServerLog();
}

} // namespace

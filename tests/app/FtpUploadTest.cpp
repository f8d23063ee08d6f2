#include <algorithm>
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

#include "PythonPeer.h"
#include "RecordingReporter.h"
#include "TestEnvironment.h"
#include "app/FtpUpload.h"
#include "yield/Clock.h"
#include "yield/Settings.h"

namespace {

using Tree = std::map<std::string, std::string>;

const char kUser[] = "pv";
const char kPassword[] = "Sonne$42geheim";

class NeverCancel final : public CancelSignal {
public:
    bool Cancelled() override { return false; }
};

// Escape pressed after the first n files.
class CancelAfter final : public CancelSignal {
public:
    explicit CancelAfter(int n) : n_(n) {}
    bool Cancelled() override { return ++asked_ > n_; }

private:
    int n_, asked_ = 0;
};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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
        char pattern[] = "/tmp/heliovane-ftp-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        for (const char* dir : {"/out", "/in", "/server", "/server/site", "/server/backup"})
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

    bool Upload(CancelSignal& cancel)
    {
        reporter.Clear();
        return UploadByFtp(settings, clock, reporter, cancel);
    }

    bool Upload()
    {
        NeverCancel never;
        return Upload(never);
    }

    Tree Server(const std::string& dir) const { return TreeOf(root_ + "/server" + dir); }

    std::string root_;
    Settings settings;
    FixedClock clock{wxDateTime(10, wxDateTime::Mar, 2009, 10, 0)};
    RecordingReporter reporter;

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

TEST_F(FtpUpload, EconomyModeSendsOnlyFilesChangedWithinTheHour)
{
    StartServer();
    Put("out", "59min.html", "new", wxTimeSpan::Minutes(59));
    Put("out", "60min.html", "hour", wxTimeSpan::Minutes(60));
    Put("out", "61min.html", "old", wxTimeSpan::Minutes(61));

    settings.Spar = true;
    EXPECT_TRUE(Upload());
    EXPECT_EQ(Server("/site"), (Tree{{"59min.html", "new"}, {"60min.html", "hour"}}));
    EXPECT_EQ(reporter.log.Find(wxS("61min")), wxNOT_FOUND) << "skipped without a log line";

    settings.Spar = false;
    EXPECT_TRUE(Upload());
    EXPECT_EQ(Server("/site").size(), 3u);
}

struct BackupCase {
    const char* what;
    bool backup;
    wxDateTime lastBackup;
    wxDateTime now;
    Tree uploaded;
};

TEST_F(FtpUpload, BackupRunsOnceADayWithTheWorkbooksChangedSinceTheLast)
{
    StartServer();
    const wxDateTime yesterday10(9, wxDateTime::Mar, 2009, 10, 0);
    const wxDateTime today(10, wxDateTime::Mar, 2009, 10, 0);
    const Tree all = {{"SDT_01.xls", "older"}, {"SDT_02.xls", "at"}, {"SDM_2009.XLS", "today"}};
    const BackupCase cases[] = {
        {"switched off", false, yesterday10, today, {}},
        {"not yet due", true, yesterday10, today - wxTimeSpan::Minute(), {}},
        {"due", true, yesterday10, today, {{"SDT_02.xls", "at"}, {"SDM_2009.XLS", "today"}}},
        {"never made", true, wxDateTime(), today, all},
    };
    for (const BackupCase& c : cases) {
        SCOPED_TRACE(c.what);
        wxFileName::Rmdir(wxString::FromUTF8(root_ + "/server/backup"), wxPATH_RMDIR_RECURSIVE);
        mkdir((root_ + "/server/backup").c_str(), 0755);
        clock.Set(today);
        Put("in", "SDT_01.xls", "older", today - yesterday10 + wxTimeSpan::Minute());
        Put("in", "SDT_02.xls", "at", today - yesterday10);
        Put("in", "SDM_2009.XLS", "today", wxTimeSpan::Hours(2));
        Put("in", "notes.txt", "not a workbook", wxTimeSpan::Hours(1));
        clock.Set(c.now);
        settings.Backup = c.backup;
        settings.LastBackup = c.lastBackup;

        EXPECT_TRUE(Upload()) << reporter.log;
        EXPECT_EQ(Server("/backup"), c.uploaded);
        const bool ran = c.backup && c.now >= today;
        EXPECT_EQ(settings.LastBackup, ran ? c.now : c.lastBackup);
        EXPECT_EQ(reporter.log.Contains(wxS("FTP:Bereite Backup vor\n")), ran);
        if (ran) {
            EXPECT_TRUE(reporter.log.EndsWith(wxS("\nBackup beendet"))) << reporter.log;
            EXPECT_EQ(reporter.status, wxS("Backup beendet"));
        }
    }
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
        EXPECT_EQ(reporter.log, wxS("FTP:geen Verbinding \n"));
        EXPECT_EQ(reporter.status, wxS("Keine Verbindung"));
        EXPECT_FALSE(settings.LastBackup.IsValid());
        EXPECT_FALSE(reporter.log.Contains(settings.Password));
        settings = good;
    }
    EXPECT_EQ(Server(""), (Tree{{"backup/", ""}, {"site/", ""}}));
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
    Put("in", "SDT_01.xls", "wb");

    // The site folder is missing: no site files, the backup still runs.
    settings.Dir = wxS("missing");
    settings.Backup = true;
    EXPECT_FALSE(Upload());
    EXPECT_TRUE(reporter.log.Contains(wxS("550 "))) << reporter.log;
    EXPECT_TRUE(reporter.log.Contains(U8("FTP:Übertragung fehlgeschlagen\n"))) << reporter.log;
    EXPECT_FALSE(reporter.log.Contains(U8("Übertragung beendet")));
    EXPECT_EQ(Server(""), (Tree{{"backup/", ""}, {"backup/SDT_01.xls", "wb"}, {"site/", ""}}));
    EXPECT_EQ(settings.LastBackup, clock.Now());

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
                                {"backup/SDT_01.xls", "wb"},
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
}

TEST_F(FtpUpload, EscapeStopsTheSiteButNotTheBackup)
{
    StartServer();
    for (const char* name : {"1.html", "2.html", "3.html", "4.html"})
        Put("out", name, name);
    Put("in", "SDT_01.xls", "wb");
    settings.Backup = true;

    CancelAfter escapeAfterTwo(2);
    EXPECT_FALSE(Upload(escapeAfterTwo));
    EXPECT_EQ(Server("/site"), (Tree{{"1.html", "1.html"}, {"2.html", "2.html"}}));
    EXPECT_TRUE(reporter.log.Contains(U8("FTP:Übertragung abgebrochen\n")));
    EXPECT_FALSE(reporter.log.Contains(U8("Übertragung beendet")));
    EXPECT_TRUE(std::find(reporter.statuses.begin(), reporter.statuses.end(),
                          U8("Übertragung abgebrochen")) != reporter.statuses.end());
    EXPECT_EQ(Server("/backup"), (Tree{{"SDT_01.xls", "wb"}})) << "the due backup runs in full";
    EXPECT_EQ(settings.LastBackup, clock.Now());
}

TEST_F(FtpUpload, AFileTheServerRefusesIsAFailure)
{
    StartServer();
    Put("out", "a.html", "a");
    Put("out", "index.html", "i");
    Put("out", "z.html", "z");
    mkdir((root_ + "/server/site/index.html").c_str(), 0755); // STOR onto a folder fails

    EXPECT_FALSE(Upload());
    EXPECT_EQ(Server("/site"), (Tree{{"a.html", "a"}, {"index.html/", ""}, {"z.html", "z"}}));
    EXPECT_TRUE(reporter.log.Contains(wxS("Schreibe Datei index.html\n550 ")));
    EXPECT_EQ(reporter.status, U8("Übertragung fehlgeschlagen"));
    EXPECT_TRUE(reporter.log.Contains(U8("1 Datei(en) nicht übertragen\n"))) << reporter.log;
}

TEST_F(FtpUpload, AFailedWriteOnTheServerIsAFailureAndKeepsTheBackupDue)
{
    StartPeer({HELIOVANE_SOURCE_DIR "/tests/app/FtpUploadDiskFullServer.py", root_ + "/server",
               kUser, kPassword, "{port}"});
    Put("out", "a.html", "a");
    Put("out", "full.png", std::string(200000, 'p'));
    Put("in", "SDT_01.xls", "wb");
    Put("in", "full.xls", "wb");
    settings.Backup = true;
    const wxDateTime last(1, wxDateTime::Jan, 2009);
    settings.LastBackup = last;

    EXPECT_FALSE(Upload());
    EXPECT_TRUE(reporter.log.Contains(wxS("426 "))) << reporter.log;
    EXPECT_FALSE(reporter.log.Contains(U8("Übertragung beendet")));
    EXPECT_FALSE(reporter.log.Contains(wxS("Backup beendet")));
    EXPECT_EQ(reporter.status, wxS("Backup fehlgeschlagen"));
    EXPECT_EQ(settings.LastBackup, last) << "a failed backup stays due";
    EXPECT_EQ(Server("/site")["a.html"], "a");
}

TEST_F(FtpUpload, AnUnreadableLocalFileIsNotCreatedOnTheServer)
{
    StartServer();
    Put("out", "a.html", "a");
    ASSERT_EQ(symlink((root_ + "/gone").c_str(), (root_ + "/out/broken.html").c_str()), 0);
    ASSERT_EQ(mkfifo((root_ + "/out/pipe.html").c_str(), 0644), 0);
    Put("in", "SDT_01.xls", "wb");
    ASSERT_EQ(symlink((root_ + "/gone").c_str(), (root_ + "/in/SDT_02.xls").c_str()), 0);
    settings.Backup = true;

    EXPECT_FALSE(Upload());
    EXPECT_EQ(Server("/site"), (Tree{{"a.html", "a"}}));
    EXPECT_EQ(Server("/backup"), (Tree{{"SDT_01.xls", "wb"}}));
    EXPECT_TRUE(reporter.log.Contains(wxS("FTP:Datei broken.html kann nicht gelesen werden\n")))
        << reporter.log;
    EXPECT_EQ(reporter.status, wxS("Backup fehlgeschlagen"));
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

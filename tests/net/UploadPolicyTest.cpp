#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <utime.h>
#include <vector>
#include <wx/filename.h>

#include "CancelSignals.h"
#include "ProgramTempDir.h"
#include "RecordingReporter.h"
#include "TestEnvironment.h"
#include "net/FtpClient.h"
#include "yield/Settings.h"
#include "net/UploadPolicy.h"

namespace {

// The server as the policy sees it, played from a script: folders that
// exist, files it refuses, a file at which the connection is lost. After a
// loss every request is lost, as with the real client.
class ScriptedFtpClient final : public FtpClient {
public:
    FtpOutcome connect = FtpOutcome::Done;
    std::vector<wxString> folders = {wxS("/site"), wxS("/backup")};
    std::map<wxString, FtpOutcome> outcomeOf;   // by file name; others are stored
    bool inPlace = false;                         // files go in under their own names

    std::vector<wxString> calls;                  // what was asked, in order
    std::map<wxString, std::string> stored;       // "/folder/name" -> bytes

    FtpResult Connect() override
    {
        calls.push_back(wxS("CONNECT"));
        return Answer(connect, wxS("230 ok"));
    }

    FtpResult ChangeDir(const wxString& path) override
    {
        calls.push_back(wxS("CWD ") + path);
        const bool known = std::find(folders.begin(), folders.end(), path) != folders.end();
        if (known)
            folder_ = path;
        return Answer(known ? FtpOutcome::Done : FtpOutcome::Refused,
                      known ? wxS("250 ok") : wxS("550 no such folder"));
    }

    FtpResult Store(const wxString& name, const std::string& bytes) override
    {
        calls.push_back(wxS("STOR ") + name);
        const auto scripted = outcomeOf.find(name);
        const FtpOutcome outcome = scripted == outcomeOf.end() ? FtpOutcome::Done : scripted->second;
        if (outcome == FtpOutcome::Done && !lost_)
            stored[folder_ + wxS("/") + name] = bytes;
        FtpResult result =
            Answer(outcome, outcome == FtpOutcome::Refused ? wxS("553 refused") : wxS("226 ok"));
        result.inPlace = inPlace;
        return result;
    }

private:
    FtpResult Answer(FtpOutcome outcome, const wxString& reply)
    {
        FtpResult result;
        if (lost_ || outcome == FtpOutcome::Lost) {
            lost_ = true;
            result.why = wxS("keine Antwort");
            return result;
        }
        result.outcome = outcome;
        result.replies.Add(reply);
        if (outcome != FtpOutcome::Done)
            result.why = wxS("abgelehnt");
        return result;
    }

    wxString folder_;
    bool lost_ = false;
};

const wxDateTime kNow(10, wxDateTime::Mar, 2009, 10, 0);

class UploadPolicy : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = ProgramTempDir() + "/policy";
        mkdir(root_.c_str(), 0755);
        mkdir((root_ + "/out").c_str(), 0755);
        mkdir((root_ + "/in").c_str(), 0755);
        settings.Server = wxS("ftp.example.org");
        settings.Dir = wxS("site");
        settings.BackupDirFTP = wxS("backup");
        settings.OutputDir = wxString::FromUTF8(root_ + "/out");
        settings.InputDir = wxString::FromUTF8(root_ + "/in");
        Put("out", "a.html", "a");
        Put("out", "b.png", "b");
        Put("out", "c.js", "c");
        Put("in", "SDT_01.xls", "wb1");
        Put("in", "SDT_02.xls", "wb2");
    }

    void TearDown() override
    {
        wxFileName::Rmdir(wxString::FromUTF8(root_), wxPATH_RMDIR_RECURSIVE);
    }

    // A file in out/ or in/, changed `age` before now.
    void Put(const std::string& dir, const std::string& name, const std::string& bytes,
             wxTimeSpan age = wxTimeSpan::Minutes(1))
    {
        const std::string path = root_ + "/" + dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        const time_t t = (kNow - age).GetTicks();
        utimbuf times{t, t};
        ASSERT_EQ(utime(path.c_str(), &times), 0);
    }

    UploadOutcome UploadWith(CancelSignal& cancel)
    {
        reporter.Clear();
        return UploadSiteAndBackup(settings, kNow, reporter, cancel, client, Loads());
    }

    bool Upload()
    {
        NeverCancel never;
        return UploadWith(never) == UploadOutcome::Done;
    }

    // Workbooks load unless named in broken.
    WorkbookCheck Loads()
    {
        return [this](const wxString& path) {
            checked.push_back(wxFileName(path).GetFullName());
            return broken.count(wxFileName(path).GetFullName()) == 0;
        };
    }

    std::string root_;
    Settings settings;
    ScriptedFtpClient client;
    RecordingReporter reporter;
    std::set<wxString> broken;        // workbooks that do not load
    std::vector<wxString> checked;    // workbooks asked about, in order
};

std::vector<wxString> Calls(std::initializer_list<const char*> texts)
{
    std::vector<wxString> calls;
    for (const char* t : texts)
        calls.push_back(U8(t));
    return calls;
}

// The order of the whole operation: login, site folder, site files by name,
// backup folder, workbooks by name.
TEST_F(UploadPolicy, SendsTheSiteThenTheDueBackupInNameOrder)
{
    Put("in", "notes.txt", "not a workbook");
    settings.Backup = true;
    EXPECT_TRUE(Upload()) << reporter.log;
    EXPECT_EQ(client.calls, Calls({"CONNECT", "CWD /site", "STOR a.html", "STOR b.png", "STOR c.js",
                                   "CWD /backup", "STOR SDT_01.xls", "STOR SDT_02.xls"}));
    EXPECT_EQ(client.stored.size(), 5u);
    EXPECT_EQ(client.stored[wxS("/backup/SDT_02.xls")], "wb2");
    EXPECT_EQ(reporter.log, U8("FTP:verbunden...\n250 ok\n"
                               "Schreibe Datei a.html\n226 ok\n"
                               "Schreibe Datei b.png\n226 ok\n"
                               "Schreibe Datei c.js\n226 ok\n"
                               "FTP:Übertragung beendet\n"
                               "FTP:Bereite Backup vor\n250 ok\n"
                               "Schreibe Datei SDT_01.xls\n226 ok\n"
                               "Schreibe Datei SDT_02.xls\n226 ok\n"
                               "Backup beendet\n"));
    EXPECT_EQ(reporter.statuses, (std::vector<wxString>{U8("Übertragung beendet"), wxS("Backup beendet")}));
    EXPECT_EQ(settings.LastBackup, kNow);
}

// A server written in place is said so once per upload, and only when a file
// went in that way.
TEST_F(UploadPolicy, AServerWrittenInPlaceIsSaidSoOnce)
{
    const wxString line = U8("FTP:Dieser Server wird direkt überschrieben (keine temporäre Datei "
                             "mit Umbenennen möglich)\n");
    settings.Backup = true;
    client.inPlace = true;
    EXPECT_TRUE(Upload()) << reporter.log;
    wxString log = reporter.log;
    EXPECT_EQ(log.Replace(line, wxString()), 1u) << reporter.log;
    EXPECT_TRUE(reporter.log.StartsWith(U8("FTP:verbunden...\n250 ok\nSchreibe Datei a.html\n"
                                           "226 ok\n") + line))
        << reporter.log;

    client = ScriptedFtpClient();
    client.inPlace = true;
    for (const char* name : {"a.html", "b.png", "c.js", "SDT_01.xls", "SDT_02.xls"})
        client.outcomeOf[wxString::FromUTF8(name)] = FtpOutcome::Refused;
    settings.LastBackup = wxDateTime();
    EXPECT_FALSE(Upload());
    EXPECT_FALSE(reporter.log.Contains(line)) << reporter.log;
}

// The status after an upload tells the worst outcome of the whole operation;
// a lost connection ends it at that file; the backup stays due unless it
// went through in full.
TEST_F(UploadPolicy, TheStatusTellsTheWorstOutcome)
{
    const struct {
        const char* what;
        std::function<void(Settings&, ScriptedFtpClient&)> script;
        bool ok;
        const char* status;
        bool backupMade;
        const char* logEnd;
    } cases[] = {
        {"all good", [](Settings&, ScriptedFtpClient&) {}, true, "Backup beendet", true,
         "Backup beendet\n"},
        {"no backup due", [](Settings& s, ScriptedFtpClient&) { s.Backup = false; }, true,
         "Übertragung beendet", false, "FTP:Übertragung beendet\n"},
        {"a site file refused, the backup good",
         [](Settings&, ScriptedFtpClient& c) { c.outcomeOf[wxS("b.png")] = FtpOutcome::Refused; },
         false, "Übertragung fehlgeschlagen", true, "Backup beendet\n"},
        {"a workbook refused",
         [](Settings&, ScriptedFtpClient& c) { c.outcomeOf[wxS("SDT_01.xls")] = FtpOutcome::Refused; },
         false, "Backup fehlgeschlagen", false,
         "FTP:Backup unvollständig, 1 Datei(en) nicht übertragen\n"},
        {"connection lost at a site file",
         [](Settings&, ScriptedFtpClient& c) { c.outcomeOf[wxS("b.png")] = FtpOutcome::Lost; },
         false, "Übertragung fehlgeschlagen", false,
         "FTP:Verbindung getrennt, keine weitere Datei übertragen\n"
         "FTP:Übertragung fehlgeschlagen\n"
         "FTP:Backup nicht gemacht, es bleibt fällig\n"},
        {"connection lost at a workbook",
         [](Settings&, ScriptedFtpClient& c) { c.outcomeOf[wxS("SDT_01.xls")] = FtpOutcome::Lost; },
         false, "Backup fehlgeschlagen", false,
         "FTP:Verbindung getrennt, keine weitere Datei übertragen\n"},
        {"no site folder", [](Settings& s, ScriptedFtpClient&) { s.Dir = wxS("missing"); }, false,
         "Übertragung fehlgeschlagen", true, "Backup beendet\n"},
        {"no backup folder",
         [](Settings& s, ScriptedFtpClient&) { s.BackupDirFTP = wxS("missing"); }, false,
         "Backup fehlgeschlagen", false, "FTP:Verzeichnis /missing nicht erreichbar, kein Backup\n"},
        // A logger user with the backup on: no status of its own.
        {"input folder not listable",
         [](Settings& s, ScriptedFtpClient&) { s.InputDir = wxS("http://192.0.2.1/solarlog"); },
         false, "Übertragung beendet", false,
         "FTP:Bereite Backup vor\nEingabeverzeichnis nicht vorhanden.\n"},
        {"no connection",
         [](Settings&, ScriptedFtpClient& c) { c.connect = FtpOutcome::Lost; }, false,
         "Keine Verbindung", false, "FTP:geen Verbinding \nGrund: keine Antwort\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Settings good = settings;
        client = ScriptedFtpClient();
        settings.Backup = true;
        settings.LastBackup = wxDateTime();
        c.script(settings, client);

        EXPECT_EQ(Upload(), c.ok) << reporter.log;
        EXPECT_EQ(reporter.status, U8(c.status)) << reporter.log;
        EXPECT_EQ(settings.LastBackup.IsValid(), c.backupMade);
        EXPECT_TRUE(reporter.log.EndsWith(U8(c.logEnd))) << reporter.log;
        EXPECT_TRUE(reporter.boxes.empty());
        settings = good;
    }
}

// A lost connection stops everything at that file: nothing more is asked of
// the server, so the rest of it stays as it was.
TEST_F(UploadPolicy, ALostConnectionEndsTheUploadAtThatFile)
{
    settings.Backup = true;
    client.outcomeOf[wxS("b.png")] = FtpOutcome::Lost;
    EXPECT_FALSE(Upload());
    EXPECT_EQ(client.calls, Calls({"CONNECT", "CWD /site", "STOR a.html", "STOR b.png"}));
    EXPECT_TRUE(reporter.log.Contains(U8("Schreibe Datei b.png\n"
                                         "FTP:Datei b.png nicht übertragen (keine Antwort)\n")))
        << reporter.log;
}

// Refused files are counted, and the next one follows.
TEST_F(UploadPolicy, RefusedFilesAreCountedAndTheNextFollows)
{
    client.outcomeOf[wxS("a.html")] = FtpOutcome::Refused;
    client.outcomeOf[wxS("c.js")] = FtpOutcome::Refused;
    EXPECT_FALSE(Upload());
    EXPECT_EQ(client.stored.size(), 1u);
    EXPECT_TRUE(reporter.log.Contains(U8("Schreibe Datei a.html\n553 refused\n"
                                         "FTP:Datei a.html nicht übertragen (abgelehnt)\n")))
        << reporter.log;
    EXPECT_TRUE(reporter.log.EndsWith(
        U8("FTP:Übertragung fehlgeschlagen, 2 Datei(en) nicht übertragen\n")))
        << reporter.log;
}

TEST_F(UploadPolicy, EconomyModeSendsOnlyFilesChangedWithinTheHour)
{
    Put("out", "59min.html", "new", wxTimeSpan::Minutes(59));
    Put("out", "60min.html", "hour", wxTimeSpan::Minutes(60));
    Put("out", "61min.html", "old", wxTimeSpan::Minutes(61));
    Put("out", "a.html", "a", wxTimeSpan::Days(3));
    Put("out", "b.png", "b", wxTimeSpan::Hours(2));
    Put("out", "c.js", "c", wxTimeSpan::Minutes(1));

    settings.Spar = true;
    EXPECT_TRUE(Upload());
    EXPECT_EQ(client.calls, Calls({"CONNECT", "CWD /site", "STOR 59min.html", "STOR 60min.html",
                                   "STOR c.js"}));
    EXPECT_EQ(reporter.log.Find(wxS("61min")), wxNOT_FOUND) << "skipped without a log line";

    client = ScriptedFtpClient();
    settings.Spar = false;
    EXPECT_TRUE(Upload());
    EXPECT_EQ(client.stored.size(), 6u);
}

TEST_F(UploadPolicy, BackupRunsOnceADayWithTheWorkbooksChangedSinceTheLast)
{
    const wxDateTime yesterday10 = kNow - wxDateSpan::Day();
    Put("in", "SDT_01.xls", "older", wxTimeSpan::Day() + wxTimeSpan::Minute());
    Put("in", "SDT_02.xls", "at", wxTimeSpan::Day());
    Put("in", "SDM_2009.XLS", "today", wxTimeSpan::Hours(2));
    Put("in", "notes.txt", "not a workbook", wxTimeSpan::Hours(1));
    const struct {
        const char* what;
        bool backup;
        wxDateTime lastBackup;
        wxDateTime now;
        std::vector<const char*> sent;
    } cases[] = {
        {"switched off", false, yesterday10, kNow, {}},
        {"not yet due", true, yesterday10, kNow - wxTimeSpan::Minute(), {}},
        {"due", true, yesterday10, kNow, {"SDM_2009.XLS", "SDT_02.xls"}},
        {"never made", true, wxDateTime(), kNow, {"SDM_2009.XLS", "SDT_01.xls", "SDT_02.xls"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        client = ScriptedFtpClient();
        settings.Backup = c.backup;
        settings.LastBackup = c.lastBackup;
        reporter.Clear();
        NeverCancel never;
        EXPECT_EQ(UploadSiteAndBackup(settings, c.now, reporter, never, client, Loads()),
                  UploadOutcome::Done)
            << reporter.log;
        std::vector<wxString> sent;
        for (const auto& [path, bytes] : client.stored)
            if (path.StartsWith(wxS("/backup/")))
                sent.push_back(path.Mid(8));
        std::vector<wxString> expected;
        for (const char* name : c.sent)
            expected.push_back(U8(name));
        EXPECT_EQ(sent, expected);
        const bool ran = c.backup && c.now >= kNow;
        EXPECT_EQ(settings.LastBackup, ran ? c.now : c.lastBackup);
        EXPECT_EQ(reporter.log.Contains(wxS("FTP:Bereite Backup vor\n")), ran);
    }
}

// A cancel stops the site after the file in hand. It is no success: the
// status says so, no backup is made (it stays due), and the upload is not
// done. A file that failed before the cancel is the worse news.
TEST_F(UploadPolicy, ACancelStopsTheSiteAndMakesNoBackup)
{
    settings.Backup = true;
    const wxDateTime last(1, wxDateTime::Jan, 2009);
    settings.LastBackup = last;
    CancelAfter cancelAfterTwo(2);
    EXPECT_EQ(UploadWith(cancelAfterTwo), UploadOutcome::Cancelled) << reporter.log;
    EXPECT_EQ(client.calls, Calls({"CONNECT", "CWD /site", "STOR a.html", "STOR b.png"}));
    EXPECT_TRUE(reporter.log.EndsWith(U8("Schreibe Datei b.png\n226 ok\n"
                                         "FTP:Übertragung abgebrochen\n"
                                         "FTP:Backup nicht gemacht, es bleibt fällig\n")))
        << reporter.log;
    EXPECT_FALSE(reporter.log.Contains(wxS("beendet"))) << reporter.log;
    EXPECT_EQ(reporter.statuses, std::vector<wxString>{U8("Übertragung abgebrochen")});
    EXPECT_EQ(settings.LastBackup, last);

    client = ScriptedFtpClient();
    client.outcomeOf[wxS("a.html")] = FtpOutcome::Refused;
    CancelAfter cancelAfterOne(1);
    EXPECT_EQ(UploadWith(cancelAfterOne), UploadOutcome::Failed) << reporter.log;
    EXPECT_EQ(reporter.status, U8("Übertragung fehlgeschlagen"));
    EXPECT_EQ(settings.LastBackup, last);
}

// A workbook that does not load now is not sent over the copy on the
// server; the others are, and the backup stays due.
TEST_F(UploadPolicy, AWorkbookThatDoesNotLoadIsNotBackedUp)
{
    settings.Backup = true;
    broken = {wxS("SDT_01.xls")};
    EXPECT_FALSE(Upload());
    EXPECT_EQ(checked, (std::vector<wxString>{wxS("SDT_01.xls"), wxS("SDT_02.xls")}));
    EXPECT_EQ(client.calls, Calls({"CONNECT", "CWD /site", "STOR a.html", "STOR b.png", "STOR c.js",
                                   "CWD /backup", "STOR SDT_02.xls"}));
    EXPECT_TRUE(reporter.log.Contains(U8("Schreibe Datei SDT_01.xls\nFTP:Datei SDT_01.xls lässt "
                                         "sich nicht laden, nicht gesichert (die Kopie auf dem "
                                         "Server bleibt)\n")))
        << reporter.log;
    EXPECT_TRUE(reporter.log.EndsWith(U8("FTP:Backup unvollständig, 1 Datei(en) nicht "
                                         "übertragen\n")))
        << reporter.log;
    EXPECT_EQ(reporter.status, wxS("Backup fehlgeschlagen"));
    EXPECT_FALSE(settings.LastBackup.IsValid()) << "the backup stays due";
}

// Settings that would send a second command, or no server at all, stop the
// upload before anything is asked of the server.
TEST_F(UploadPolicy, NothingIsAskedWithoutAUsableAccount)
{
    const std::pair<const char*, std::function<void(Settings&)>> spoilers[] = {
        {"line break in the password", [](Settings& s) { s.Password = wxS("x\r\nDELE a.html"); }},
        {"line break in the folder", [](Settings& s) { s.Dir = wxS("site\nRMD /"); }},
        {"port out of range", [](Settings& s) { s.FtpPort = 70000; }},
        {"no server", [](Settings& s) { s.Server.clear(); }},
    };
    for (const auto& [what, spoil] : spoilers) {
        SCOPED_TRACE(what);
        const Settings good = settings;
        spoil(settings);
        EXPECT_FALSE(Upload());
        EXPECT_EQ(reporter.status, wxS("Keine Verbindung"));
        EXPECT_FALSE(reporter.log.Contains(wxS("DELE")));
        settings = good;
    }
    EXPECT_TRUE(client.calls.empty());
}

} // namespace

#include "net/UploadPolicy.h"

#include <string>
#include <utility>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "net/FtpClient.h"
#include "net/Text.h"
#include "yield/RegularFile.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"

namespace {

// The name of the first account setting that holds a control character.
wxString UnsafeSetting(const Settings& s)
{
    const std::pair<const char*, const wxString*> fields[] = {
        {"Server", &s.Server}, {"User", &s.User},       {"Password", &s.Password},
        {"Dir", &s.Dir},       {"BackupDirFTP", &s.BackupDirFTP}};
    for (const auto& [name, value] : fields)
        if (HasControlCharacter(Utf8(*value)))
            return wxString::FromAscii(name);
    return wxString();
}

wxString PathIn(const wxString& dir, const wxString& name)
{
    return wxFileName(dir, name).GetFullPath();
}

// wxDir would log its own error for a missing folder; we report it ourselves.
bool Listable(const wxString& dir)
{
    wxLogNull quiet;
    return wxDir::Exists(dir) && wxDir(dir).IsOpened();
}

// Every visible file of dir (no subfolders), by name.
wxArrayString ListFiles(const wxString& dir)
{
    wxLogNull quiet;
    wxArrayString names;
    wxDir lister(dir);
    wxString name;
    for (bool more = lister.IsOpened() && lister.GetFirst(&name, wxEmptyString, wxDIR_FILES); more;
         more = lister.GetNext(&name))
        names.Add(name);
    names.Sort();
    return names;
}

bool ChangedRecently(const wxString& path, const wxDateTime& now)
{
    const wxDateTime changed = ModificationTime(path);
    return changed.IsValid() && !(changed + wxTimeSpan::Hour() < now);
}

bool BackupDue(const Settings& s, const wxDateTime& now)
{
    return s.Backup && (!s.LastBackup.IsValid() || now >= s.LastBackup + wxDateSpan::Day());
}

// The server and the log, for one upload.
struct Session {
    FtpClient& client;
    Reporter& reporter;
    bool toldInPlace = false;   // the log says the server is written in place
};

void LogReplies(const FtpResult& result, Reporter& reporter)
{
    for (const wxString& reply : result.replies)
        reporter.Log(reply + wxS("\n"));
}

void LogLost(Reporter& reporter)
{
    reporter.Log(Text("FTP:Verbindung getrennt, keine weitere Datei übertragen\n"));
}

void LogBackupStaysDue(Reporter& reporter)
{
    reporter.Log(Text("FTP:Backup nicht gemacht, es bleibt fällig\n"));
}

// How one pass (site or backup) went.
struct Pass {
    int failed = 0;      // files the server refused or that could not be read or loaded
    bool lost = false;   // the connection is gone: nothing more was sent
    bool folderRefused = false;
    bool cancelled = false;   // the user stopped it

    bool InFolder() const { return !lost && !folderRefused; }
    // A cancel counts only where nothing failed: a failure is worse news.
    UploadOutcome Outcome() const
    {
        if (failed > 0 || !InFolder())
            return UploadOutcome::Failed;
        return cancelled ? UploadOutcome::Cancelled : UploadOutcome::Done;
    }
    bool Ok() const { return Outcome() == UploadOutcome::Done; }
};

void MarkCancelled(Session& session, Pass& pass)
{
    if (!pass.cancelled)
        session.reporter.Log(Text("FTP:Übertragung abgebrochen\n"));
    pass.cancelled = true;
}

// Once the user asked to stop, no further file starts: asked before each
// file and once more after the last, whose store the cancel may have met.
bool StopAsked(Session& session, CancelSignal& cancel, Pass& pass)
{
    if (!pass.cancelled && cancel.Cancelled())
        MarkCancelled(session, pass);
    return pass.cancelled;
}

// A pass begins in "/" + folder; a refusal is logged with what it means.
Pass BeginPass(Session& session, const wxString& folder, const wxString& refused)
{
    Reporter& reporter = session.reporter;
    Pass pass;
    const FtpResult result = session.client.ChangeDir(wxS("/") + folder);
    LogReplies(result, reporter);
    pass.lost = result.outcome == FtpOutcome::Lost;
    pass.folderRefused = result.outcome == FtpOutcome::Refused;
    if (pass.lost)
        reporter.Log(wxS("FTP:") + result.why + wxS("\n"));
    if (pass.folderRefused)
        reporter.Log(wxS("FTP:Verzeichnis /") + folder + refused);
    return pass;
}

// Bytes under name into the server's current folder; counts what went
// wrong. False once the connection is lost.
bool Store(Session& session, const wxString& name, const std::string& bytes, Pass& pass)
{
    Reporter& reporter = session.reporter;
    const FtpResult result = session.client.Store(name, bytes);
    LogReplies(result, reporter);
    if (result.inPlace && result.Done() && !session.toldInPlace) {
        reporter.Log(Text("FTP:Dieser Server wird direkt überschrieben (keine temporäre Datei "
                          "mit Umbenennen möglich)\n"));
        session.toldInPlace = true;
    }
    if (result.repaired && result.Done())
        reporter.Log(Text("FTP:Verbindung wiederhergestellt, Datei ") + name + Text(" übertragen\n"));
    if (!result.Done())
        reporter.Log(wxS("FTP:Datei ") + name + Text(" nicht übertragen (") + result.why +
                     wxS(")\n"));
    if (result.outcome == FtpOutcome::Refused)
        ++pass.failed;
    if (result.outcome == FtpOutcome::Cancelled)
        MarkCancelled(session, pass);
    if (result.outcome == FtpOutcome::Lost) {
        pass.lost = true;
        LogLost(reporter);
    }
    return !pass.lost;
}

// The content of a local file to send; false, counted, when there is none.
bool ReadForSending(Session& session, const wxString& dir, const wxString& name,
                    std::string& bytes, Pass& pass)
{
    Reporter& reporter = session.reporter;
    if (HasControlCharacter(Utf8(name))) {
        reporter.Log(Text("FTP:Dateiname mit Steuerzeichen übersprungen\n"));
        ++pass.failed;
        return false;
    }
    reporter.Log(wxS("Schreibe Datei ") + name + wxS("\n"));
    if (!ReadRegularFile(PathIn(dir, name), bytes)) {
        reporter.Log(wxS("FTP:Datei ") + name + Text(" kann nicht gelesen werden\n"));
        ++pass.failed;
        return false;
    }
    return true;
}

// One file under its own name; false once the connection is lost.
bool Send(Session& session, const wxString& dir, const wxString& name, Pass& pass)
{
    std::string bytes;
    return !ReadForSending(session, dir, name, bytes, pass) || Store(session, name, bytes, pass);
}

// Every visible file of the site, in economy mode only those changed within
// the hour; a cancel ends the list.
void SendSiteFiles(Session& session, const Settings& s, const wxDateTime& now,
                   CancelSignal& cancel, Pass& pass)
{
    for (const wxString& name : ListFiles(s.OutputDir)) {
        if (StopAsked(session, cancel, pass))
            return;
        if (s.Spar && !ChangedRecently(PathIn(s.OutputDir, name), now))
            continue;
        if (!Send(session, s.OutputDir, name, pass))
            return;
    }
    StopAsked(session, cancel, pass);
}

Pass UploadSite(Session& session, const Settings& s, const wxDateTime& now, CancelSignal& cancel)
{
    Reporter& reporter = session.reporter;
    Pass pass = BeginPass(session, s.Dir, Text(" nicht erreichbar, keine Datei übertragen\n"));
    if (pass.InFolder())
        SendSiteFiles(session, s, now, cancel, pass);

    const UploadOutcome outcome = pass.Outcome();
    if (outcome == UploadOutcome::Done) {
        reporter.Log(Text("FTP:Übertragung beendet\n"));
        reporter.Status(Text("Übertragung beendet"));
        return pass;
    }
    if (outcome == UploadOutcome::Cancelled) {
        reporter.Status(Text("Übertragung abgebrochen"));
        return pass;
    }
    if (pass.failed > 0 && !pass.lost)
        reporter.Log(wxString::Format(Text("FTP:Übertragung fehlgeschlagen, %d Datei(en) nicht "
                                           "übertragen\n"),
                                      pass.failed));
    else
        reporter.Log(Text("FTP:Übertragung fehlgeschlagen\n"));
    reporter.Status(Text("Übertragung fehlgeschlagen"));
    return pass;
}

// A workbook that cannot be loaded now (one the export tool is writing, or
// one cut short) is not sent: the copy on the server may be the last good
// one. The bytes sent are those that loaded: read before and after the check.
bool ReadLoadableWorkbook(Session& session, const wxString& dir, const wxString& name,
                          const WorkbookCheck& loads, std::string& bytes, Pass& pass)
{
    if (!ReadForSending(session, dir, name, bytes, pass))
        return false;
    std::string again;
    if (loads(PathIn(dir, name)) && ReadRegularFile(PathIn(dir, name), again) && again == bytes)
        return true;
    session.reporter.Log(wxS("FTP:Datei ") + name +
                         Text(" lässt sich nicht laden, nicht gesichert (die Kopie auf dem "
                              "Server bleibt)\n"));
    ++pass.failed;
    return false;
}

// The workbooks changed since the last backup, each only when it loads; a
// cancel ends the list.
void SendBackupFiles(Session& session, const Settings& s, const WorkbookCheck& loads,
                     CancelSignal& cancel, Pass& pass)
{
    for (const wxString& name : ListFiles(s.InputDir)) {
        if (StopAsked(session, cancel, pass))
            return;
        if (!name.Lower().EndsWith(wxS(".xls")))
            continue;
        const wxDateTime changed = ModificationTime(PathIn(s.InputDir, name));
        if (s.LastBackup.IsValid() && changed.IsValid() && changed < s.LastBackup)
            continue;
        std::string bytes;
        if (!ReadLoadableWorkbook(session, s.InputDir, name, loads, bytes, pass))
            continue;
        if (!Store(session, name, bytes, pass))
            return;
    }
    StopAsked(session, cancel, pass);
}

// The backup. Its status text is shown only after a good site upload, whose
// failure must stay in view. LastBackup moves to the run's start only when
// every workbook went up, so nothing changed meanwhile is missed; a cancel
// leaves the backup due.
UploadOutcome MakeBackup(Session& session, Settings& s, const wxDateTime& now,
                         const WorkbookCheck& loads, CancelSignal& cancel, bool siteOk)
{
    Reporter& reporter = session.reporter;
    reporter.Log(wxS("FTP:Bereite Backup vor\n"));
    if (!Listable(s.InputDir)) {
        reporter.Log(wxS("Eingabeverzeichnis nicht vorhanden.\n"));
        return UploadOutcome::Failed;
    }
    Pass pass = BeginPass(session, s.BackupDirFTP, Text(" nicht erreichbar, kein Backup\n"));
    if (pass.InFolder())
        SendBackupFiles(session, s, loads, cancel, pass);

    const UploadOutcome outcome = pass.Outcome();
    if (outcome == UploadOutcome::Done) {
        s.LastBackup = now;
        if (siteOk)
            reporter.Status(wxS("Backup beendet"));
        reporter.Log(wxS("Backup beendet\n"));
        return outcome;
    }
    if (pass.failed > 0 && !pass.lost)
        reporter.Log(wxString::Format(Text("FTP:Backup unvollständig, %d Datei(en) nicht "
                                           "übertragen\n"),
                                      pass.failed));
    if (outcome == UploadOutcome::Cancelled)
        LogBackupStaysDue(reporter);
    if (siteOk)
        reporter.Status(outcome == UploadOutcome::Cancelled ? Text("Übertragung abgebrochen")
                                                            : Text("Backup fehlgeschlagen"));
    return outcome;
}

UploadOutcome RefuseToConnect(Reporter& reporter, const wxString& why)
{
    reporter.Log(why);
    reporter.Status(wxS("Keine Verbindung"));
    return UploadOutcome::Failed;
}

// A failure is worse news than a cancel, and a cancel than success.
UploadOutcome Worse(UploadOutcome a, UploadOutcome b)
{
    for (const UploadOutcome worst : {UploadOutcome::Failed, UploadOutcome::Cancelled})
        if (a == worst || b == worst)
            return worst;
    return UploadOutcome::Done;
}

} // namespace

UploadOutcome UploadSiteAndBackup(Settings& s, const wxDateTime& now, Reporter& reporter,
                                  CancelSignal& cancel, FtpClient& client,
                                  const WorkbookCheck& workbookLoads)
{
    if (!Listable(s.OutputDir)) {
        reporter.Message(wxS("Ausgabeverzeichnis nicht vorhanden"), wxS("Message"));
        return UploadOutcome::Failed;
    }
    const wxString unsafe = UnsafeSetting(s);
    if (!unsafe.empty())
        return RefuseToConnect(reporter, wxS("FTP:Einstellung ") + unsafe +
                                             Text(" enthält Steuerzeichen, keine Verbindung\n"));
    if (s.FtpPort < 1 || s.FtpPort > 65535)
        return RefuseToConnect(reporter, wxString::Format(Text("FTP:Ungültiger Port %d\n"),
                                                          s.FtpPort));
    if (s.Server.empty())
        return RefuseToConnect(reporter, wxS("FTP:geen Verbinding \n"));
    const FtpResult login = client.Connect();
    if (!login.Done()) {
        // The server's own words, where it gave any, say what to change.
        wxString why = login.why;
        if (!login.replies.empty())
            why += wxS(": ") + login.replies.Last();
        return RefuseToConnect(reporter, wxS("FTP:geen Verbinding \nGrund: ") + why + wxS("\n"));
    }
    reporter.Log(wxS("FTP:verbunden...\n"));

    Session session{client, reporter};
    const Pass site = UploadSite(session, s, now, cancel);
    if (!BackupDue(s, now))
        return site.Outcome();
    if (site.lost || site.cancelled) {
        LogBackupStaysDue(reporter);
        return site.Outcome();
    }
    return Worse(site.Outcome(), MakeBackup(session, s, now, workbookLoads, cancel, site.Ok()));
}

#include "app/FtpUpload.h"

#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/protocol/ftp.h>
#include <wx/socket.h>
#include <wx/utils.h>

#include "yield/Clock.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"

namespace {

// Bounds every wait for the server.
const wxUint32 kTimeoutSeconds = 30;

wxString Text(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// CR or LF in a value sent to the server would end the command early and
// start another one.
bool HasControlCharacter(const wxString& text)
{
    for (wxUniChar c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The name of the first account setting that holds a control character.
wxString UnsafeSetting(const Settings& s)
{
    const std::pair<const char*, const wxString*> fields[] = {
        {"Server", &s.Server}, {"User", &s.User},       {"Password", &s.Password},
        {"Dir", &s.Dir},       {"BackupDirFTP", &s.BackupDirFTP}};
    for (const auto& [name, value] : fields)
        if (HasControlCharacter(*value))
            return wxString::FromAscii(name);
    return wxString();
}

wxString PathIn(const wxString& dir, const wxString& name)
{
    return wxFileName(dir, name).GetFullPath();
}

// Every visible file of dir (no subfolders), by name.
wxArrayString ListFiles(const wxString& dir)
{
    wxArrayString names;
    wxDir lister(dir);
    wxString name;
    for (bool more = lister.IsOpened() && lister.GetFirst(&name, wxEmptyString, wxDIR_FILES); more;
         more = lister.GetNext(&name))
        names.Add(name);
    names.Sort();
    return names;
}

// The file's modification time, or no valid time when it cannot be read.
wxDateTime ModificationTime(const wxString& path)
{
    struct stat st;
    if (stat(static_cast<const char*>(path.fn_str()), &st) != 0)
        return wxDateTime();
    return wxDateTime(static_cast<time_t>(st.st_mtime));
}

// The whole content of a regular file; false when it cannot be read, so that
// nothing is sent for it.
bool ReadWholeFile(const wxString& path, std::string& bytes)
{
    // O_NONBLOCK: a FIFO must not hang the upload.
    const int fd = open(static_cast<const char*>(path.fn_str()), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bytes.clear();
    char buffer[65536];
    ssize_t n = 0;
    while (ok && (n = read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<size_t>(n));
    close(fd);
    return ok && n == 0;
}

bool WriteAll(wxOutputStream& out, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t n = out.Write(bytes.data() + done, bytes.size() - done).LastWrite();
        if (n == 0 || !out.IsOk())
            return false;
        done += n;
    }
    return true;
}

// One file under its own name into the server's current directory. True only
// when the server confirmed the complete transfer.
bool UploadFile(wxFTP& ftp, const wxString& dir, const wxString& name, Reporter& reporter)
{
    if (HasControlCharacter(name)) {
        reporter.Log(Text("FTP:Dateiname mit Steuerzeichen übersprungen\n"));
        return false;
    }
    reporter.Log(wxS("Schreibe Datei ") + name + wxS("\n"));
    std::string bytes;
    if (!ReadWholeFile(PathIn(dir, name), bytes)) {
        reporter.Log(wxS("FTP:Datei ") + name + Text(" kann nicht gelesen werden\n"));
        return false;
    }
    std::unique_ptr<wxOutputStream> out(ftp.GetOutputStream(name));
    reporter.Log(ftp.GetLastResult() + wxS("\n"));
    if (!out) {
        reporter.Log(ftp.GetLastResult() + wxS("\n"));
        return false;
    }
    const bool written = WriteAll(*out, bytes);
    out.reset(); // ends the data transfer and reads the server's completion reply
    reporter.Log(ftp.GetLastResult() + wxS("\n"));
    return written && ftp.GetLastResult().StartsWith(wxS("2"));
}

// Changes into "/" + dir; a refused change is logged with the reply.
bool ChangeDir(wxFTP& ftp, const wxString& dir, Reporter& reporter)
{
    const bool ok = ftp.ChDir(wxS("/") + dir);
    reporter.Log(ftp.GetLastResult() + wxS("\n"));
    return ok;
}

// wxDir would log its own error for a missing folder; we report it ourselves.
bool Listable(const wxString& dir)
{
    wxLogNull quiet;
    return wxDir::Exists(dir) && wxDir(dir).IsOpened();
}

bool ChangedRecently(const wxString& path, const wxDateTime& now)
{
    const wxDateTime changed = ModificationTime(path);
    return changed.IsValid() && !(changed + wxTimeSpan::Hour() < now);
}

bool UploadSite(wxFTP& ftp, const Settings& s, const wxDateTime& now, Reporter& reporter,
                CancelSignal& cancel)
{
    if (!ChangeDir(ftp, s.Dir, reporter)) {
        reporter.Log(wxS("FTP:Verzeichnis /") + s.Dir +
                     Text(" nicht erreichbar, keine Datei übertragen\n"));
        reporter.Log(Text("FTP:Übertragung fehlgeschlagen\n"));
        reporter.Status(Text("Übertragung fehlgeschlagen"));
        return false;
    }
    int failed = 0;
    bool cancelled = false;
    for (const wxString& name : ListFiles(s.OutputDir)) {
        if (cancel.Cancelled()) {
            reporter.Log(Text("FTP:Übertragung abgebrochen\n"));
            cancelled = true;
            break;
        }
        if (s.Spar && !ChangedRecently(PathIn(s.OutputDir, name), now))
            continue;
        if (!UploadFile(ftp, s.OutputDir, name, reporter))
            ++failed;
    }
    if (failed > 0) {
        reporter.Log(wxString::Format(Text("FTP:Übertragung fehlgeschlagen, %d Datei(en) nicht "
                                           "übertragen\n"),
                                      failed));
        reporter.Status(Text("Übertragung fehlgeschlagen"));
        return false;
    }
    if (cancelled) {
        reporter.Log(Text("FTP:Übertragung unvollständig\n"));
        reporter.Status(Text("Übertragung abgebrochen"));
        return false;
    }
    reporter.Log(Text("FTP:Übertragung beendet\n"));
    reporter.Status(Text("Übertragung beendet"));
    return true;
}

bool BackupDue(const Settings& s, const wxDateTime& now)
{
    return s.Backup && (!s.LastBackup.IsValid() || now >= s.LastBackup + wxDateSpan::Day());
}

bool BackupFailed(Reporter& reporter, const wxString& why)
{
    reporter.Log(why);
    reporter.Status(Text("Backup fehlgeschlagen"));
    return false;
}

// The workbooks changed since the last backup. LastBackup moves to the run's
// start only when all of them went up, so nothing changed meanwhile is missed.
bool MakeBackup(wxFTP& ftp, Settings& s, const wxDateTime& now, Reporter& reporter)
{
    reporter.Log(wxS("FTP:Bereite Backup vor\n"));
    if (!Listable(s.InputDir))
        return BackupFailed(reporter, wxS("Eingabeverzeichnis nicht vorhanden.\n"));
    if (!ChangeDir(ftp, s.BackupDirFTP, reporter))
        return BackupFailed(reporter, wxS("FTP:Verzeichnis /") + s.BackupDirFTP +
                                          Text(" nicht erreichbar, kein Backup\n"));
    int failed = 0;
    for (const wxString& name : ListFiles(s.InputDir)) {
        if (!name.Lower().EndsWith(wxS(".xls")))
            continue;
        const wxDateTime changed = ModificationTime(PathIn(s.InputDir, name));
        if (s.LastBackup.IsValid() && changed.IsValid() && changed < s.LastBackup)
            continue;
        if (!UploadFile(ftp, s.InputDir, name, reporter))
            ++failed;
    }
    if (failed > 0)
        return BackupFailed(reporter,
                            wxString::Format(Text("FTP:Backup unvollständig, %d Datei(en) nicht "
                                                  "übertragen\n"),
                                             failed));
    s.LastBackup = now;
    reporter.Status(wxS("Backup beendet"));
    reporter.Log(wxS("Backup beendet"));
    return true;
}

bool RefuseToConnect(Reporter& reporter, const wxString& why)
{
    reporter.Log(why);
    reporter.Status(wxS("Keine Verbindung"));
    return false;
}

} // namespace

bool EscapeKey::Cancelled()
{
    return wxGetKeyState(WXK_ESCAPE);
}

bool UploadByFtp(Settings& s, const Clock& clock, Reporter& reporter, CancelSignal& cancel)
{
    const wxDateTime now = clock.Now();
    if (!Listable(s.OutputDir)) {
        reporter.Message(wxS("Ausgabeverzeichnis nicht vorhanden"), wxS("Message"));
        return false;
    }
    const wxString unsafe = UnsafeSetting(s);
    if (!unsafe.empty())
        return RefuseToConnect(reporter, wxS("FTP:Einstellung ") + unsafe +
                                             Text(" enthält Steuerzeichen, keine Verbindung\n"));
    if (s.FtpPort < 1 || s.FtpPort > 65535)
        return RefuseToConnect(reporter, wxString::Format(Text("FTP:Ungültiger Port %d\n"),
                                                          s.FtpPort));

    wxFTP ftp;
    ftp.SetUser(s.User);
    ftp.SetPassword(s.Password);
    ftp.SetPassive(true);
    ftp.SetDefaultTimeout(kTimeoutSeconds);
    // wxFTP::Connect(host, port) ignores a failed name lookup and then talks
    // to the local machine; resolve first so the login only goes to Server.
    wxIPV4address address;
    if (s.Server.empty() || !address.Hostname(s.Server) ||
        !address.Service(static_cast<unsigned short>(s.FtpPort)) || !ftp.Connect(address))
        return RefuseToConnect(reporter, wxS("FTP:geen Verbinding \n"));
    reporter.Log(wxS("FTP:verbunden...\n"));

    const bool site = UploadSite(ftp, s, now, reporter, cancel);
    const bool backup = !BackupDue(s, now) || MakeBackup(ftp, s, now, reporter);
    return site && backup;
}

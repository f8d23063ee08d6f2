#include "yield/Settings.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <sys/stat.h>
#include <wx/filename.h>

#include "yield/Reporter.h"
#include "yield/SecretBox.h"
#include "yield/SettingsStore.h"
#include "yield/TextHelpers.h"

namespace {

const char kDateFormat[] = "%d.%m.%Y";
const char kDateTimeFormat[] = "%d.%m.%Y %H:%M";

wxString Key(const char* name)
{
    return wxString::FromAscii(name);
}

wxString SollwertKey(int month)
{
    return wxString::Format(wxS("Sollwert%d"), month);
}

// --- reading -------------------------------------------------------------
// Each reader leaves the field alone and returns false when the key is missing
// or its text is not of the field's type.

bool ReadText(wxFileConfig& store, const char* key, wxString& field)
{
    return store.Read(Key(key), &field);
}

bool ReadWhole(wxFileConfig& store, const char* key, int& field)
{
    long value = 0;
    if (!store.Read(Key(key), &value) || value < INT_MIN || value > INT_MAX)
        return false;
    field = static_cast<int>(value);
    return true;
}

bool ReadSwitch(wxFileConfig& store, const char* key, bool& field)
{
    long value = 0;
    if (!store.Read(Key(key), &value))
        return false;
    field = value != 0;
    return true;
}

// strtod in the "C" locale. The field takes the number the text begins with
// even when more follows; only a text that is wholly a number counts as read.
// nan, inf and overflows are no numbers here: the field keeps its value.
bool ReadNumber(wxFileConfig& store, const wxString& key, double& field)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    wxString text;
    if (!store.Read(key, &text))
        return false;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    char* end = nullptr;
    const double number = strtod_l(utf8.data(), &end, cLocale);
    if (!std::isfinite(number))
        return false;
    field = number;
    return end != utf8.data() && *end == '\0';
}

bool ReadNumber(wxFileConfig& store, const char* key, double& field)
{
    return ReadNumber(store, Key(key), field);
}

// A path of an older file may use backslashes; here they are separators.
bool ReadPath(wxFileConfig& store, const char* key, wxString& field)
{
    if (!ReadText(store, key, field))
        return false;
    field.Replace(wxS("\\"), wxS("/"));
    return true;
}

// The whole text in the given format, or no valid date.
wxDateTime ParseDate(const wxString& text, const char* format)
{
    wxDateTime date;
    wxString::const_iterator end;
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    if (!date.ParseFormat(trimmed, wxString::FromAscii(format), wxDateTime::Today(), &end) ||
        end != trimmed.end())
        return wxDateTime();
    return date;
}

// One "%d" of scanf: blanks, a sign, digits; out-of-range values saturate
// instead of being undefined.
bool ScanInt(const char*& p, long& value)
{
    char* end = nullptr;
    value = std::strtol(p, &end, 10);
    if (end == p)
        return false;
    p = end;
    return true;
}

// "%d,%d,%d"; each component keeps its low eight bits.
bool ParseColour(const wxString& text, wxColour& colour)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const char* p = utf8.data();
    long rgb[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && *p++ != ',')
            return false;
        if (!ScanInt(p, rgb[i]))
            return false;
    }
    colour.Set(static_cast<unsigned char>(rgb[0] & 0xFF), static_cast<unsigned char>(rgb[1] & 0xFF),
               static_cast<unsigned char>(rgb[2] & 0xFF), wxALPHA_OPAQUE);
    return true;
}

void ReadColour(wxFileConfig& store, const char* key, wxColour& field, const wxColour& fallback)
{
    wxString text;
    if (!ReadText(store, key, text) || !ParseColour(text, field))
        field = fallback;
}

// Items each ended by a tab; an empty item between two tabs stays.
wxArrayString SplitTabbed(wxString text)
{
    wxArrayString items;
    while (!text.empty()) {
        items.Add(text.BeforeFirst('\t'));
        text = text.AfterFirst('\t');
    }
    return items;
}

wxString JoinTabbed(const wxArrayString& items)
{
    wxString out;
    for (const wxString& item : items)
        out << item << '\t';
    return out;
}

wxArrayString ReadLines(wxFileConfig& store, const char* key)
{
    wxString text;
    ReadText(store, key, text);
    return SplitString(text, wxS("\n"));
}

// The clear text of an older file, or the protected form opened with the
// user's key. A value that cannot be opened gives no password, and its
// protected text is kept so the save does not wipe it; the log line never
// shows the value.
void ReadPassword(wxFileConfig& store, Settings& s, Reporter& reporter)
{
    wxString stored;
    // A clear-text password may hold '$': it is a secret, not a template.
    store.SetExpandEnvVars(false);
    const bool found = store.Read(Key("Password"), &stored);
    store.SetExpandEnvVars(true);
    if (!found)
        return;
    s.file.sealedPassword.clear();
    if (!SecretBox::IsProtected(stored)) {
        s.Password = stored;
        return;
    }
    wxString error;
    if (!SecretBox::ForCurrentUser().Reveal(stored, s.Password, error)) {
        s.Password.clear();
        s.file.sealedPassword = stored;
        reporter.Log(wxS("FTP-Passwort kann nicht gelesen werden (") + error +
                     wxString::FromUTF8("); es bleibt in der Einstellungsdatei gespeichert, bis ein "
                                        "neues eingegeben wird.\n"));
    }
}

void ReadDates(wxFileConfig& store, Settings& s, Reporter& reporter)
{
    wxString text;
    if (!ReadText(store, "Inbetriebnahme", text))
        text = wxS("01.01.2000");
    wxDateTime start = ParseDate(text, kDateFormat);
    if (!start.IsValid()) {
        reporter.Log(wxS("Inbetriebnahme \"") + text +
                     wxString::FromUTF8("\" ist kein Datum, 01.01.2000 wird verwendet\n"));
        start = wxDateTime(1, wxDateTime::Jan, 2000);
    }
    s.Inbetriebnahme = start.ResetTime();

    if (!ReadText(store, "LastBackup", text)) {
        s.LastBackup = wxDateTime(1, wxDateTime::Jan, 1900);
        return;
    }
    const wxDateTime last = ParseDate(text, kDateTimeFormat);
    if (last.IsValid())
        s.LastBackup = last;
}

// --- writing -------------------------------------------------------------

void WriteText(wxFileConfig& store, const char* key, const wxString& value)
{
    store.Write(Key(key), value);
}

void WriteSwitch(wxFileConfig& store, const char* key, bool value)
{
    store.Write(Key(key), value ? wxS("1") : wxS("0"));
}

void WriteWhole(wxFileConfig& store, const char* key, int value)
{
    store.Write(Key(key), wxString::Format(wxS("%ld"), static_cast<long>(value)));
}

void WriteNumber(wxFileConfig& store, const wxString& key, double value)
{
    store.Write(key, FormatDouble("%g", value));
}

void WriteNumber(wxFileConfig& store, const char* key, double value)
{
    WriteNumber(store, Key(key), value);
}

void WriteColour(wxFileConfig& store, const char* key, const wxColour& colour)
{
    const wxColour c = colour.IsOk() ? colour : wxColour(0, 0, 0);
    store.Write(Key(key), wxString::Format(wxS("%d,%d,%d"), c.Red(), c.Green(), c.Blue()));
}

void WriteDate(wxFileConfig& store, const char* key, const wxDateTime& date, const char* format)
{
    store.Write(Key(key), date.IsValid() ? date.Format(wxString::FromAscii(format)) : wxString());
}

// Never in clear text, and never wiped: a password that could not be opened
// at load and was not changed since is written back as it was stored; one
// that cannot be protected leaves the file's line as it stands, and the save
// counts as failed.
bool WritePassword(wxFileConfig& store, const Settings& s, Reporter& reporter)
{
    if (s.Password.empty() && !s.file.sealedPassword.empty()) {
        WriteText(store, "Password", s.file.sealedPassword);
        return true;
    }
    wxString stored, error;
    if (s.Password.empty() || SecretBox::ForCurrentUser().Protect(s.Password, stored, error)) {
        WriteText(store, "Password", stored);
        return true;
    }
    reporter.Log(wxS("FTP-Passwort kann nicht gespeichert werden (") + error + wxS(")\n"));
    return false;
}

// A file that is there but could not be read holds settings we do not know:
// writing ours over it would replace them all with defaults.
bool MayWriteOver(const Settings& s, const wxString& file, Reporter& reporter)
{
    std::string bytes;
    if (!(s.file.unreadable && s.file.path == file) &&
        ReadStoreFile(file, bytes) != StoreFile::Unreadable)
        return true;
    reporter.Log(wxS("Einstellungen nicht gespeichert: ") + file +
                 wxString::FromUTF8(" konnte nicht gelesen werden und bleibt unverändert.\n"));
    return false;
}

// The file keeps the protected password and the account: user only.
void MakePrivate(const wxString& path)
{
    chmod(static_cast<const char*>(path.fn_str()), 0600);
}

} // namespace

void LoadSettings(Settings& s, const wxString& path, const wxString& programDir, Reporter& reporter)
{
    const wxString file = ResolveSettingsPath(path);
    std::string bytes;
    s.file.path = file;
    s.file.unreadable = ReadStoreFile(file, bytes) == StoreFile::Unreadable;
    if (s.file.unreadable)
        reporter.Log(wxS("Die Einstellungsdatei ") + file +
                     wxString::FromUTF8(" kann nicht gelesen werden: es gelten die Standardwerte, "
                                        "und sie wird nicht überschrieben.\n"));
    std::unique_ptr<wxFileConfig> owner = StoreOf(bytes);
    wxFileConfig& store = *owner;

    ReadPath(store, "InputDir", s.InputDir);
    if (!ReadPath(store, "OutputDir", s.OutputDir))
        s.OutputDir = wxFileName(programDir, wxS("output")).GetFullPath();
    ReadText(store, "Name", s.Name);
    ReadSwitch(store, "AutoReport", s.AutoReport);
    if (!ReadSwitch(store, "Backup", s.Backup))
        s.Backup = false;
    ReadSwitch(store, "AutoFTP", s.AutoFTP);
    ReadText(store, "Server", s.Server);
    ReadText(store, "User", s.User);
    ReadPassword(store, s, reporter);
    ReadText(store, "Dir", s.Dir);
    ReadText(store, "Meta", s.Meta);
    ReadText(store, "Sheet", s.Sheet);
    ReadNumber(store, "Korr", s.Korr);
    ReadText(store, "Bild", s.Bild);
    ReadSwitch(store, "Top", s.Top);
    if (!ReadText(store, "BackupDirFTP", s.BackupDirFTP))
        s.BackupDirFTP = wxS("backup");
    if (!ReadWhole(store, "Quelle", s.Quelle))
        s.Quelle = 0;
    for (int month = 0; month < 12; ++month)
        if (!ReadNumber(store, SollwertKey(month), s.Sollwert[month]))
            s.Sollwert[month] = 1.0;
    ReadNumber(store, "Nennleistung", s.Nennleistung);
    ReadDates(store, s, reporter);
    if (!ReadWhole(store, "ImageWidth", s.ImageWidth))
        s.ImageWidth = 600;
    if (!ReadWhole(store, "ImageHeight", s.ImageHeight))
        s.ImageHeight = 400;
    ReadText(store, "Homepage", s.Homepage);
    ReadNumber(store, "EVU-Verg", s.EVUVerg);
    if (!ReadPath(store, "CSSFile", s.CSSFile))
        s.CSSFile = wxFileName(programDir, wxS("css.css")).GetFullPath();
    if (!ReadWhole(store, "BBreite", s.BBreite))
        s.BBreite = 200;
    if (!ReadWhole(store, "BHoehe", s.BHoehe))
        s.BHoehe = 120;
    ReadText(store, "PLZ", s.PLZ);
    if (!ReadSwitch(store, "Daily", s.Daily))
        s.Daily = false;
    if (!ReadSwitch(store, "Spar", s.Spar))
        s.Spar = false;
    if (!ReadNumber(store, "Timer", s.Timer))
        s.Timer = 0;
    if (!ReadWhole(store, "Spartage", s.Spartage))
        s.Spartage = 7;
    ReadColour(store, "Vordergrund", s.Vordergrund, wxColour(0, 0, 0));
    ReadColour(store, "Hintergrund", s.Hintergrund, wxColour(255, 255, 255));
    wxString angaben;
    ReadText(store, "Angaben", angaben);
    s.Angaben = SplitTabbed(angaben);
    ReadColour(store, "Grafikhintergrund", s.Grafikhintergrund, wxColour(255, 255, 255));
    ReadSwitch(store, "Expert", s.Expert);
    s.SerienWR = ReadLines(store, "SerienWR");
    s.Kommentare = ReadLines(store, "Kommentare");
    if (!ReadWhole(store, "FtpPort", s.FtpPort))
        s.FtpPort = 21;
}

bool SaveSettings(const Settings& s, const wxString& path, Reporter& reporter)
{
    const wxString file = ResolveSettingsPath(path);
    if (!MayWriteOver(s, file, reporter))
        return false;
    // An existing file passes its mode on to the rewritten one.
    if (wxFileName::FileExists(file))
        MakePrivate(file);
    std::unique_ptr<wxFileConfig> owner = OpenSettingsStore(file);
    wxFileConfig& store = *owner;

    WriteText(store, "InputDir", s.InputDir);
    WriteText(store, "OutputDir", s.OutputDir);
    WriteText(store, "Name", s.Name);
    WriteSwitch(store, "Autoreport", s.AutoReport);
    WriteSwitch(store, "Backup", s.Backup);
    WriteSwitch(store, "AutoFTP", s.AutoFTP);
    WriteSwitch(store, "Top", s.Top);
    WriteText(store, "Server", s.Server);
    WriteText(store, "User", s.User);
    bool ok = WritePassword(store, s, reporter);
    WriteText(store, "Dir", s.Dir);
    WriteText(store, "Meta", s.Meta);
    WriteText(store, "CSSFile", s.CSSFile);
    WriteNumber(store, "Korr", s.Korr);
    for (int month = 0; month < 12; ++month)
        WriteNumber(store, SollwertKey(month), s.Sollwert[month]);
    WriteNumber(store, "Nennleistung", s.Nennleistung);
    WriteDate(store, "Inbetriebnahme", s.Inbetriebnahme, kDateFormat);
    WriteDate(store, "LastBackup", s.LastBackup, kDateTimeFormat);
    WriteWhole(store, "ImageWidth", s.ImageWidth);
    WriteWhole(store, "ImageHeight", s.ImageHeight);
    WriteText(store, "Homepage", s.Homepage);
    WriteNumber(store, "EVU-Verg", s.EVUVerg);
    WriteWhole(store, "BBreite", s.BBreite);
    WriteWhole(store, "BHoehe", s.BHoehe);
    WriteText(store, "PLZ", s.PLZ);
    WriteColour(store, "Vordergrund", s.Vordergrund);
    WriteColour(store, "Hintergrund", s.Hintergrund);
    WriteColour(store, "Grafikhintergrund", s.Grafikhintergrund);
    WriteText(store, "BackupDirFTP", s.BackupDirFTP);
    WriteSwitch(store, "Daily", s.Daily);
    WriteSwitch(store, "Spar", s.Spar);
    WriteNumber(store, "Timer", s.Timer);
    WriteWhole(store, "Spartage", s.Spartage);
    WriteText(store, "Sheet", s.Sheet);
    WriteText(store, "Bild", s.Bild);
    WriteSwitch(store, "Expert", s.Expert);
    WriteWhole(store, "Quelle", s.Quelle);
    WriteText(store, "Angaben", JoinTabbed(s.Angaben));
    WriteText(store, "SerienWR", JoinLines(s.SerienWR));
    WriteText(store, "Kommentare", JoinLines(s.Kommentare));
    WriteWhole(store, "FtpPort", s.FtpPort);

    if (!store.Flush()) {
        reporter.Log(wxS("Einstellungen konnten nicht gespeichert werden: ") + file + wxS("\n"));
        return false;
    }
    MakePrivate(file);
    return ok;
}

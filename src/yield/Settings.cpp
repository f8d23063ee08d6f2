#include "yield/Settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>
#include <variant>
#include <wx/filename.h>

#include "excel/CLocaleC.h"
#include "yield/ReplaceLocalFile.h"
#include "yield/Reporter.h"
#include "yield/SecretBox.h"
#include "yield/SettingsStore.h"
#include "yield/TextHelpers.h"

namespace {

// How a value is parsed from its text and written back.
enum class Kind {
    Text,      // as it stands (variables such as $HOME expanded by the store)
    Path,      // text; the backslashes of an older file are separators
    Switch,    // "1" / "0"; read: any whole number, not 0 is true
    Whole,     // "%ld"
    Number,    // "%g" in the "C" locale
    Date,      // "%d.%m.%Y" at 00:00
    DateTime,  // "%d.%m.%Y %H:%M"
    Colour,    // "%d,%d,%d": red, green, blue
    Tabbed,    // list: every item followed by a tab
    Lines,     // list: every item followed by "\n"; empty items dropped
    Password,  // protected text; see ReadPassword and WritePassword
};

// The month whose expected yield a Sollwert key holds (0 = January).
struct Month {
    int index;
};

// The field of Settings that a key fills.
using Field = std::variant<wxString Settings::*, bool Settings::*, int Settings::*, double Settings::*,
                           wxDateTime Settings::*, wxColour Settings::*, wxArrayString Settings::*, Month>;

// What a key takes when the file lacks it or its text is not of its kind.
struct Default {
    constexpr Default(const char* stored = nullptr, bool inProgramDir = false)
        : stored(stored), inProgramDir(inProgramDir) {}
    const char* stored;  // read as if the file held it; none: the field keeps its value
    bool inProgramDir;   // stored names a file in the program's directory
};

const Default kKeep;
constexpr Default InProgramDir(const char* name) { return Default(name, true); }

// What a whole number outside its range takes.
enum class Outside {
    Nearest,  // the nearest value in the range
    Default,  // the key's default, with a log line
};

// The values a whole number may take.
struct Range {
    int low = INT_MIN, high = INT_MAX;
    Outside outside = Outside::Nearest;
};

// A picture's side: a size outside is no size the user meant.
constexpr Range PictureSide(int low)
{
    return {low, MaxPictureSide, Outside::Default};
}

struct Key {
    const char* name;  // as saved; keys match whatever their case
    Kind kind;
    Field field;
    Default fallback;
    Range range = {};
};

// Every key of the settings file, in the order the save writes them: the key
// as saved, how its text is read and written, its field, its default.
const Key kKeys[] = {
    {"InputDir",          Kind::Path,     &Settings::InputDir,          kKeep},
    {"OutputDir",         Kind::Path,     &Settings::OutputDir,         InProgramDir("output")},
    {"Name",              Kind::Text,     &Settings::Name,              kKeep},
    // Spelt so by every save; the load finds "AutoReport" too, as keys match
    // whatever their case.
    {"Autoreport",        Kind::Switch,   &Settings::AutoReport,        kKeep},
    {"Backup",            Kind::Switch,   &Settings::Backup,            "0"},
    {"AutoFTP",           Kind::Switch,   &Settings::AutoFTP,           kKeep},
    {"Top",               Kind::Switch,   &Settings::Top,               kKeep},
    {"Server",            Kind::Text,     &Settings::Server,            kKeep},
    {"User",              Kind::Text,     &Settings::User,              kKeep},
    {"Password",          Kind::Password, &Settings::Password,          kKeep},
    {"Dir",               Kind::Text,     &Settings::Dir,               kKeep},
    {"Meta",              Kind::Text,     &Settings::Meta,              kKeep},
    {"CSSFile",           Kind::Path,     &Settings::CSSFile,           InProgramDir("css.css")},
    {"Korr",              Kind::Number,   &Settings::Korr,              kKeep},
    {"Sollwert0",         Kind::Number,   Month{0},                     "1"},
    {"Sollwert1",         Kind::Number,   Month{1},                     "1"},
    {"Sollwert2",         Kind::Number,   Month{2},                     "1"},
    {"Sollwert3",         Kind::Number,   Month{3},                     "1"},
    {"Sollwert4",         Kind::Number,   Month{4},                     "1"},
    {"Sollwert5",         Kind::Number,   Month{5},                     "1"},
    {"Sollwert6",         Kind::Number,   Month{6},                     "1"},
    {"Sollwert7",         Kind::Number,   Month{7},                     "1"},
    {"Sollwert8",         Kind::Number,   Month{8},                     "1"},
    {"Sollwert9",         Kind::Number,   Month{9},                     "1"},
    {"Sollwert10",        Kind::Number,   Month{10},                    "1"},
    {"Sollwert11",        Kind::Number,   Month{11},                    "1"},
    {"Nennleistung",      Kind::Number,   &Settings::Nennleistung,      kKeep},
    // Every day index counts from it: one that does not parse is logged
    // and takes the default.
    {"Inbetriebnahme",    Kind::Date,     &Settings::Inbetriebnahme,    "01.01.2000"},
    // Only a missing key takes the default; one that does not parse is left
    // as it was.
    {"LastBackup",        Kind::DateTime, &Settings::LastBackup,        "01.01.1900 00:00"},
    {"ImageWidth",        Kind::Whole,    &Settings::ImageWidth,        "600", PictureSide(MinChartSide)},
    {"ImageHeight",       Kind::Whole,    &Settings::ImageHeight,       "400", PictureSide(MinChartSide)},
    {"Homepage",          Kind::Text,     &Settings::Homepage,          kKeep},
    {"EVU-Verg",          Kind::Number,   &Settings::EVUVerg,           kKeep},
    {"BBreite",           Kind::Whole,    &Settings::BBreite,           "200", PictureSide(MinBannerSide)},
    {"BHoehe",            Kind::Whole,    &Settings::BHoehe,            "120", PictureSide(MinBannerSide)},
    {"PLZ",               Kind::Text,     &Settings::PLZ,               kKeep},
    {"Vordergrund",       Kind::Colour,   &Settings::Vordergrund,       "0,0,0"},
    {"Hintergrund",       Kind::Colour,   &Settings::Hintergrund,       "255,255,255"},
    {"Grafikhintergrund", Kind::Colour,   &Settings::Grafikhintergrund, "255,255,255"},
    {"BackupDirFTP",      Kind::Text,     &Settings::BackupDirFTP,      "backup"},
    {"Daily",             Kind::Switch,   &Settings::Daily,             "0"},
    {"Spar",              Kind::Switch,   &Settings::Spar,              "0"},
    {"Timer",             Kind::Number,   &Settings::Timer,             "0"},
    // Sizes the window of days of a run.
    {"Spartage",          Kind::Whole,    &Settings::Spartage,          "7",  {0, MaxSpartage}},
    {"Sheet",             Kind::Text,     &Settings::Sheet,             kKeep},
    {"Bild",              Kind::Text,     &Settings::Bild,              kKeep},
    {"Expert",            Kind::Switch,   &Settings::Expert,            kKeep},
    {"Quelle",            Kind::Whole,    &Settings::Quelle,            "0"},
    {"Angaben",           Kind::Tabbed,   &Settings::Angaben,           ""},
    {"SerienWR",          Kind::Lines,    &Settings::SerienWR,          ""},
    // The diary of one installation: a file without it has none, it never
    // keeps the entries of the file loaded before.
    {"Kommentare",        Kind::Lines,    &Settings::Kommentare,        ""},
    // Not one of the original keys: written after them all.
    {"FtpPort",           Kind::Whole,    &Settings::FtpPort,           "21"},
};

wxString NameOf(const Key& key)
{
    return wxString::FromAscii(key.name);
}

// The key's field in s (Settings or const Settings).
template <typename T, typename S>
auto& FieldOf(S& s, const Key& key)
{
    return s.*std::get<T Settings::*>(key.field);
}

template <typename S>
auto& NumberOf(S& s, const Key& key)
{
    if (const Month* month = std::get_if<Month>(&key.field))
        return s.Sollwert[month->index];
    return FieldOf<double>(s, key);
}

// --- parsing -------------------------------------------------------------
// Each parser returns false when the text is not of its kind, and then
// leaves the field alone unless it says otherwise.

// A decimal whole number after trailing blanks, as the store reads numbers.
bool ParseLong(wxString text, long& value)
{
    return text.Trim().ToLong(&value);
}

// Whether text is a whole number that its range refuses.
bool RefusedByRange(const wxString& text, Range range)
{
    long value = 0;
    return range.outside == Outside::Default && ParseLong(text, value) && (value < range.low || value > range.high);
}

bool ParseWhole(const wxString& text, int& field, Range range)
{
    long value = 0;
    if (!ParseLong(text, value) || value < INT_MIN || value > INT_MAX || RefusedByRange(text, range))
        return false;
    field = std::clamp(static_cast<int>(value), range.low, range.high);
    return true;
}

bool ParseSwitch(const wxString& text, bool& field)
{
    long value = 0;
    if (!ParseLong(text, value))
        return false;
    field = value != 0;
    return true;
}

// strtod in the "C" locale. The field takes the number the text begins with
// even when more follows; only a text that is wholly a number counts as read.
// nan, inf and overflows are no numbers here: the field keeps its value.
bool ParseNumber(const wxString& text, double& field)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    char* end = nullptr;
    const double number = StrtodC(utf8.data(), &end);
    if (!std::isfinite(number))
        return false;
    field = number;
    return end != utf8.data() && *end == '\0';
}

// The whole text in the given format, or no valid date.
wxDateTime ParseDate(const wxString& text, const wxString& format)
{
    wxDateTime date;
    wxString::const_iterator end;
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    if (!date.ParseFormat(trimmed, format, wxDateTime::Today(), &end) ||
        end != trimmed.end())
        return wxDateTime();
    return date;
}

bool ParseDate(const wxString& text, const wxString& format, wxDateTime& field)
{
    const wxDateTime date = ParseDate(text, format);
    if (!date.IsValid())
        return false;
    field = date;
    return true;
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

wxString Slashed(wxString path)
{
    path.Replace(wxS("\\"), wxS("/"));
    return path;
}

bool Parse(const Key& key, const wxString& text, Settings& s)
{
    switch (key.kind) {
    case Kind::Text:
        FieldOf<wxString>(s, key) = text;
        return true;
    case Kind::Path:
        FieldOf<wxString>(s, key) = Slashed(text);
        return true;
    case Kind::Switch:
        return ParseSwitch(text, FieldOf<bool>(s, key));
    case Kind::Whole:
        return ParseWhole(text, FieldOf<int>(s, key), key.range);
    case Kind::Number:
        return ParseNumber(text, NumberOf(s, key));
    case Kind::Date:
        if (!ParseDate(text, kDateFormat, FieldOf<wxDateTime>(s, key)))
            return false;
        FieldOf<wxDateTime>(s, key).ResetTime();
        return true;
    case Kind::DateTime:
        return ParseDate(text, kDateTimeFormat, FieldOf<wxDateTime>(s, key));
    case Kind::Colour:
        return ParseColour(text, FieldOf<wxColour>(s, key));
    case Kind::Tabbed:
        FieldOf<wxArrayString>(s, key) = SplitTabbed(text);
        return true;
    case Kind::Lines:
        FieldOf<wxArrayString>(s, key) = SplitString(text, wxS("\n"));
        return true;
    case Kind::Password:
        break;
    }
    return false;
}

wxString Format(const Key& key, const Settings& s)
{
    switch (key.kind) {
    case Kind::Text:
    case Kind::Path:
        return FieldOf<wxString>(s, key);
    case Kind::Switch:
        return FieldOf<bool>(s, key) ? wxS("1") : wxS("0");
    case Kind::Whole:
        return wxString::Format(wxS("%ld"), static_cast<long>(FieldOf<int>(s, key)));
    case Kind::Number:
        return FormatDouble("%g", NumberOf(s, key));
    case Kind::Date:
    case Kind::DateTime: {
        const wxDateTime& date = FieldOf<wxDateTime>(s, key);
        const wxStringCharType* format = key.kind == Kind::Date ? kDateFormat : kDateTimeFormat;
        return date.IsValid() ? date.Format(format) : wxString();
    }
    case Kind::Colour: {
        const wxColour& colour = FieldOf<wxColour>(s, key);
        const wxColour c = colour.IsOk() ? colour : wxColour(0, 0, 0);
        return wxString::Format(wxS("%d,%d,%d"), c.Red(), c.Green(), c.Blue());
    }
    case Kind::Tabbed:
        return JoinItems(FieldOf<wxArrayString>(s, key), '\t');
    case Kind::Lines:
        return JoinLines(FieldOf<wxArrayString>(s, key));
    case Kind::Password:
        break;
    }
    return wxString();
}

// --- the password ----------------------------------------------------------

// The clear text of an older file, or the protected form opened with the
// user's key. A value that cannot be opened gives no password, and its
// protected text is kept so the save does not wipe it; the log line never
// shows the value.
void ReadPassword(wxFileConfig& store, const Key& key, Settings& s, Reporter& reporter)
{
    wxString stored;
    // A clear-text password may hold '$': it is a secret, not a template.
    store.SetExpandEnvVars(false);
    const bool found = store.Read(NameOf(key), &stored);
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

// Never in clear text, and never wiped: a password that could not be opened
// at load and was not changed since is written back as it was stored; one
// that cannot be protected leaves the file's line as it stands, and the save
// counts as failed.
bool WritePassword(wxFileConfig& store, const Key& key, const Settings& s, Reporter& reporter)
{
    if (s.Password.empty() && !s.file.sealedPassword.empty()) {
        store.Write(NameOf(key), s.file.sealedPassword);
        return true;
    }
    wxString stored, error;
    if (s.Password.empty() || SecretBox::ForCurrentUser().Protect(s.Password, stored, error)) {
        store.Write(NameOf(key), stored);
        return true;
    }
    reporter.Log(wxS("FTP-Passwort kann nicht gespeichert werden (") + error + wxS(")\n"));
    return false;
}

// --- one key ---------------------------------------------------------------

// The key's default, if it has one.
void TakeDefault(const Key& key, Settings& s, const wxString& programDir)
{
    if (!key.fallback.stored)
        return;
    const wxString stored = wxString::FromAscii(key.fallback.stored);
    if (key.fallback.inProgramDir)
        FieldOf<wxString>(s, key) = wxFileName(programDir, stored).GetFullPath();
    else
        Parse(key, stored, s);
}

// A key that is missing or not of its kind takes its default. The two dates
// differ (see their rows): an unreadable start date is logged, an unreadable
// backup time is left as it was. True when the file gave the value.
bool ReadKey(wxFileConfig& store, const Key& key, Settings& s, const wxString& programDir,
             Reporter& reporter)
{
    if (key.kind == Kind::Password) {
        ReadPassword(store, key, s, reporter);
        return store.HasEntry(NameOf(key));
    }
    wxString text;
    const bool found = store.Read(NameOf(key), &text);
    if (found && Parse(key, text, s))
        return true;
    if (found && key.kind == Kind::DateTime)
        return false;
    if (found && key.kind == Kind::Date)
        reporter.Log(NameOf(key) + wxS(" \"") + text + wxS("\" ist kein Datum, ") +
                     wxString::FromAscii(key.fallback.stored) + wxS(" wird verwendet\n"));
    if (found && key.kind == Kind::Whole && RefusedByRange(text, key.range))
        reporter.Log(NameOf(key) + wxS(" \"") + text + wxS("\" liegt nicht zwischen ") +
                     wxString::Format(wxS("%d und %d, "), key.range.low, key.range.high) +
                     wxString::FromAscii(key.fallback.stored) + wxS(" wird verwendet\n"));
    TakeDefault(key, s, programDir);
    return false;
}

// --- the file --------------------------------------------------------------

using Condition = SettingsFileCondition;

// What a save does with a settings file that is damaged.
enum class DamagedFile {
    LeaveAsItIs,      // the save at close
    KeepCopyAndSave,  // a save the user asked for
};

bool HoldsAnyKey(const wxFileConfig& store)
{
    return std::any_of(std::begin(kKeys), std::end(kKeys),
                       [&](const Key& key) { return store.HasEntry(NameOf(key)); });
}

// What the file's content read as: a file that is no text of keys and holds
// none of ours is no settings file at all.
Condition ConditionOf(StoreFile found, const StoreText& text, const wxFileConfig& store)
{
    if (found == StoreFile::Unreadable)
        return Condition::Unreadable;
    if (text.damaged.empty())
        return Condition::Whole;
    return HoldsAnyKey(store) ? Condition::Damaged : Condition::NoSettings;
}

// Says why the file is damaged, line by line, and which settings its
// damaged lines held that took their defaults.
void TellDamaged(const wxString& file, const StoreText& text, const wxArrayString& defaulted, Reporter& reporter)
{
    wxString keys;
    for (const wxString& key : defaulted) {
        const bool lost = std::any_of(text.damaged.begin(), text.damaged.end(),
                                      [&](const DamagedLine& line) { return line.key.IsSameAs(key, false); });
        if (lost)
            keys += (keys.empty() ? wxString::FromUTF8("Standardwerte für ") : wxS(", ")) + key;
    }
    reporter.Log(wxS("Die Einstellungsdatei ") + file + wxString::FromUTF8(" ist beschädigt (") +
                 DamagedLinesText(text) + wxS(")") + (keys.empty() ? wxString() : wxS(": ") + keys) +
                 wxString::FromUTF8(". Sie wird beim Beenden nicht überschrieben.\n"));
    const wxString firstLine = wxString::Format(wxS("Zeile %d"), text.damaged.front().number);
    reporter.Status(wxString::FromUTF8("Einstellungsdatei beschädigt: ") + (keys.empty() ? firstLine : keys));
}

const wxString& NoSettingsFileText()
{
    static const wxString text = wxS("ConfigFile nennt keine Einstellungsdatei");
    return text;
}

void TellNoSettings(const wxString& file, Reporter& reporter)
{
    reporter.Log(NoSettingsFileText() + wxS(": ") + file +
                 wxString::FromUTF8(" enthält keine Einstellung. Es gelten die Standardwerte, und die Datei "
                                    "wird nicht überschrieben.\n"));
    reporter.Status(NoSettingsFileText());
}

// What stands at file now may only be written over when the load and now
// both found it whole (or missing); a damaged one when the user asked to
// save over it, after a copy of it was kept. The lines of one that may be
// written over go to lines: its other lines stay.
bool MayWriteOver(const Settings& s, const wxString& file, DamagedFile damaged, wxString& lines,
                  Reporter& reporter)
{
    const wxString notSaved = wxS("Einstellungen nicht gespeichert: ") + file;
    if (ReadOnlyFile(file)) {
        reporter.Log(notSaved + wxString::FromUTF8(" ist schreibgeschützt und bleibt unverändert; was in dieser "
                                                   "Sitzung geändert wurde, ist nicht gespeichert.\n"));
        return false;
    }
    std::string bytes;
    const StoreFile found = ReadStoreFile(file, bytes);
    const StoreText text = ReadableText(bytes, FileCharacters::Windows1252);
    Condition now = ConditionOf(found, text, *StoreOf(text.lines));
    const Condition atLoad = s.file.path == file ? s.file.condition : Condition::Whole;
    // The save at close must not put defaults over what the load could not read.
    if (damaged == DamagedFile::LeaveAsItIs && now == Condition::Whole)
        now = atLoad;
    switch (now) {
    case Condition::Whole:
        lines = text.lines;
        return true;
    case Condition::Unreadable:
        reporter.Log(notSaved + wxString::FromUTF8(" konnte nicht gelesen werden und bleibt unverändert.\n"));
        return false;
    case Condition::NoSettings:
        reporter.Log(notSaved + wxString::FromUTF8(" ist keine Einstellungsdatei und bleibt unverändert.\n"));
        return false;
    case Condition::Damaged:
        break;
    }
    if (damaged == DamagedFile::LeaveAsItIs) {
        reporter.Log(notSaved + wxString::FromUTF8(" ist beschädigt und bleibt unverändert.\n"));
        return false;
    }
    const wxString copy = ThroughLinks(file) + wxS(".damaged");
    if (!ReplaceLocalFile(copy, bytes, wxPOSIX_USER_READ | wxPOSIX_USER_WRITE)) {
        reporter.Log(notSaved + wxString::FromUTF8(": die beschädigte Datei kann nicht als ") + copy +
                     wxS(" aufbewahrt werden.\n"));
        return false;
    }
    reporter.Log(wxString::FromUTF8("Die beschädigte Einstellungsdatei ") + file + wxS(" wurde als ") + copy +
                 wxS(" aufbewahrt.\n"));
    lines = text.lines;
    return true;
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
    const StoreFile found = ReadStoreFile(file, bytes);
    const StoreText text = ReadableText(bytes, FileCharacters::Windows1252);
    std::unique_ptr<wxFileConfig> store = StoreOf(text.lines);
    s.file.path = file;
    s.file.condition = ConditionOf(found, text, *store);
    if (s.file.condition == Condition::Unreadable)
        reporter.Log(wxS("Die Einstellungsdatei ") + file +
                     wxString::FromUTF8(" kann nicht gelesen werden: es gelten die Standardwerte, "
                                        "und sie wird nicht überschrieben.\n"));
    if (s.file.condition == Condition::NoSettings)
        TellNoSettings(file, reporter);
    if (found == StoreFile::Read && ReadOnlyFile(file))
        reporter.Log(wxS("Die Einstellungsdatei ") + file +
                     wxString::FromUTF8(" ist schreibgeschützt: was in dieser Sitzung geändert wird, wird beim "
                                        "Beenden nicht gespeichert.\n"));
    wxArrayString defaulted;
    for (const Key& key : kKeys)
        if (!ReadKey(*store, key, s, programDir, reporter))
            defaulted.Add(NameOf(key));
    if (s.file.condition == Condition::Damaged)
        TellDamaged(file, text, defaulted, reporter);
}

namespace {

bool Save(const Settings& s, const wxString& path, Reporter& reporter, DamagedFile damaged)
{
    const wxString file = ResolveSettingsPath(path);
    wxString lines;
    if (!MayWriteOver(s, file, damaged, lines, reporter))
        return false;
    // An existing file passes its mode on to the rewritten one; the target
    // of a link keeps its own.
    const bool linked = ThroughLinks(file) != file;
    if (!linked && wxFileName::FileExists(file))
        MakePrivate(file);
    std::unique_ptr<wxFileConfig> store = StoreOf(lines);
    bool ok = true;
    for (const Key& key : kKeys) {
        if (key.kind == Kind::Password)
            ok = WritePassword(*store, key, s, reporter);
        else
            store->Write(NameOf(key), Format(key, s));
    }
    if (!WriteStoreFile(*store, file)) {
        reporter.Log(wxS("Einstellungen konnten nicht gespeichert werden: ") + file + wxS("\n"));
        return false;
    }
    if (!linked)
        MakePrivate(file);
    return ok;
}

} // namespace

bool SaveSettings(const Settings& s, const wxString& path, Reporter& reporter)
{
    return Save(s, path, reporter, DamagedFile::LeaveAsItIs);
}

bool SaveSettingsAs(Settings& s, const wxString& path, Reporter& reporter)
{
    if (!Save(s, path, reporter, DamagedFile::KeepCopyAndSave))
        return false;
    if (s.file.path == ResolveSettingsPath(path))
        s.file.condition = SettingsFileCondition::Whole;
    return true;
}

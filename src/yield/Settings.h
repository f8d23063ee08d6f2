#pragma once
#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/string.h>

class Reporter;

// What a settings file was found to be.
enum class SettingsFileCondition {
    Whole,       // read whole, or not there
    Damaged,     // some lines could not be read (no text, or no key): keys of them took defaults
    NoSettings,  // holds no settings key and is no text file of keys (a workbook, binary data)
    Unreadable,  // there, but could not be read at all
};

// What the last load found in its file beyond the values of the keys. The
// save reads it, so that it never loses what the file holds.
struct SettingsFileState {
    wxString path;              // the file last loaded, as resolved
    // Anything but Whole: the file is never saved over at close.
    SettingsFileCondition condition = SettingsFileCondition::Whole;
    wxString sealedPassword;    // Password's protected text when it could not be opened
};

// The longest economy window, in days. The window never reaches before the
// start date, so a longer one would mean nothing more; about a century, as
// far as the power workbooks' two-digit years can tell months apart.
constexpr int MaxSpartage = 36525;

// The sizes, in pixels each way, of the charts (ImageWidth, ImageHeight) and
// the banner (BBreite, BHoehe) that can be drawn and shown: a chart needs
// room for its plot frame's margins; far larger pictures cannot be shown
// (the display refuses bitmaps of 32768 pixels or more) or take hundreds of
// megabytes each.
constexpr int MinChartSide = 81;
constexpr int MinBannerSide = 1;
constexpr int MaxPictureSide = 10000;

// The configuration of one installation, one field per key of the settings
// file (the key EVU-Verg gives EVUVerg, Sollwert0..11 the array Sollwert).
// Numbers and switches start at 0 / false so nothing is ever indeterminate.
struct Settings {
    wxString InputDir;            // Quelle 0: workbook folder; Quelle 1: logger base address
    wxString OutputDir;           // charts and pages are written here and uploaded from here
    wxString Name;                // name of the installation
    bool AutoReport = false;      // run at start-up and after the settings dialog
    bool Backup = false;          // daily FTP backup of the input workbooks
    bool AutoFTP = false;         // upload after every report run
    bool Top = false;             // keep and show the best day of every month
    wxString Server, User, Password, Dir;
    int FtpPort = 21;             // FTP server port
    wxString Meta;                // extra text in every page head
    wxString CSSFile;             // style sheet copied into the output directory
    double Korr = 0;              // correction in percent for workbook values
    double Sollwert[12] = {};     // expected kWh per day, index 0 = January
    double Nennleistung = 0;      // nominal power, kWp
    wxDateTime Inbetriebnahme;    // start date: day index 0 of the day yields
    wxDateTime LastBackup;        // time of the last FTP backup
    int ImageWidth = 0, ImageHeight = 0;
    wxString Homepage;
    double EVUVerg = 0;           // feed-in tariff, Euro per kWh
    int BBreite = 0, BHoehe = 0;  // banner size
    wxString PLZ;                 // place of the installation
    wxColour Vordergrund, Hintergrund, Grafikhintergrund;
    wxString BackupDirFTP;
    bool Daily = false;           // import power readings, draw day charts
    bool Spar = false;            // economy mode
    double Timer = 0;             // minutes between automatic runs; 0 = none
    int Spartage = 0;             // days kept in economy mode, 0 to MaxSpartage
    wxString Sheet;               // part of the worksheet name to read
    wxString Bild;                // photo: address, or file in the output directory
    bool Expert = false;          // keep one reading list per inverter
    int Quelle = 0;               // 0 workbooks, 1 data logger, other: none
    wxArrayString Angaben;        // label, value, label, value, ...
    wxArrayString SerienWR;       // inverter serial numbers
    wxArrayString Kommentare;     // diary: "%d.%m.%Y\ttext"

    SettingsFileState file;       // not a key
};

// Reads every key of the file at path; missing keys take their defaults
// (two of them derived from programDir), and keys without one leave their
// field as it is: load a newly opened file into a fresh Settings, so that it
// keeps nothing of the file before. A missing file gives the defaults;
// so does a file that is there but cannot be read, with a log line, and the
// save will not write over it. A damaged file (a line that is no text or
// neither key, section nor comment) gives what its readable lines hold; the
// log and the status say so once, with the keys that took defaults, and the
// save at close leaves it as it is. A file with no settings key that is
// damaged so (a workbook, binary data) is no settings file: defaults, a log
// line and the status say so, and no save writes over it. A file in another
// form that editors write (UTF-16, UTF-8, a DOS end-of-file mark:
// ReadableText in SettingsStore.h) is read for what it is and saved in the
// usual form. A file the user made read-only is read, with a log line that
// says this session's changes will not be saved. A relative path lies in
// the home directory.
// A protected password that cannot be opened gives an empty one and a log
// line (never the value); its protected text is kept for the save. A number
// that is not finite counts as not of its type; Spartage is brought within
// 0 to MaxSpartage. A chart or banner size outside what can be drawn and
// shown takes its default, with a log line.
void LoadSettings(Settings& settings, const wxString& path, const wxString& programDir,
                  Reporter& reporter);

// Writes every key into the file at path (mode 0600), keeping its other lines;
// the password only in its protected form. An empty password whose protected
// text could not be opened at load is written back as that text. A symbolic
// link is written through (its target keeps its mode). Returns false, with a
// log line, when the file cannot be written, when it is there but could not
// be read (at load or now: it is then left as it is), when it is no settings
// file, or when the password cannot be protected (the file's Password line
// then stays as it was). A damaged file (at load or now) is left as it is,
// and so is a read-only one (no write permission for its owner, or none for
// this user), with its mode.
bool SaveSettings(const Settings& settings, const wxString& path, Reporter& reporter);

// The save the user asks for, to a file he chose: as SaveSettings, but a
// file damaged now is first kept as it is beside itself, as <name>.damaged
// (with a log line), and then saved over; one damaged at load only is saved
// over. Once saved, the file counts as whole.
bool SaveSettingsAs(Settings& settings, const wxString& path, Reporter& reporter);

// The per-user pointer file "Heliovane.ini" that names the settings file in use.
wxString SettingsPointerFile(const wxString& programDir);
// The settings path the pointer file names, as written (a path on this
// system, whatever its characters), or the working directory's default.ini
// when it names none. A pointer file that cannot be read whole is used as
// far as it can be, with a log line.
wxString ReadSettingsPath(const wxString& programDir, Reporter& reporter);
// Names settingsPath in the pointer file, keeping its other lines. One that
// names it already, by an absolute path or one relative to the home
// folder, is left as it is. One the user made read-only (ReadOnlyFile, as
// for the settings file), one that cannot be read whole, or one whose lines
// or the new path hold a character that Windows-1252, the form the program
// writes, lacks, is never written over: false, with a log line, as when it
// cannot be written.
bool WriteSettingsPath(const wxString& programDir, const wxString& settingsPath, Reporter& reporter);

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>

#include "AnotherUser.h"
#include "FileSizeLimit.h"
#include "ProgramTempDir.h"
#include "RecordingReporter.h"
#include "SettingsTestHome.h"
#include "DamagedBytes.h"
#include "TestEnvironment.h"
#include "yield/Encoding.h"
#include "yield/Settings.h"

namespace {

wxArrayString Items(std::initializer_list<const char*> list)
{
    wxArrayString a;
    for (const char* s : list)
        a.Add(wxString::FromUTF8(s));
    return a;
}

wxDateTime Local(int day, wxDateTime::Month month, int year, int hour = 0, int minute = 0)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year,
                      static_cast<wxDateTime::wxDateTime_t>(hour),
                      static_cast<wxDateTime::wxDateTime_t>(minute));
}

// Every field set, none to its default.
Settings Filled()
{
    Settings s;
    s.InputDir = wxS("/data/sdc");
    s.OutputDir = wxS("/srv/site");
    s.Name = U8("Anlage Müller");
    s.AutoReport = true;
    s.Backup = true;
    s.AutoFTP = true;
    s.Top = true;
    s.Server = wxS("ftp.example.org");
    s.User = wxS("pv");
    s.Password = U8("pässwort");
    s.Dir = wxS("htdocs/pv");
    s.Meta = wxS("<meta name=\"a\" content=\"b\">");
    s.CSSFile = wxS("/srv/style.css");
    s.Korr = -2.5;
    for (int i = 0; i < 12; ++i)
        s.Sollwert[i] = 2.25 + i;
    s.Nennleistung = 4.62;
    s.Inbetriebnahme = Local(1, wxDateTime::Apr, 2005);
    s.LastBackup = Local(9, wxDateTime::Mar, 2009, 21, 7);
    s.ImageWidth = 640;
    s.ImageHeight = 480;
    s.Homepage = wxS("http://example.org/");
    s.EVUVerg = 0.5457;
    s.BBreite = 234;
    s.BHoehe = 60;
    s.PLZ = U8("Köln");
    s.Vordergrund.Set(1, 2, 3);
    s.Hintergrund.Set(250, 128, 0);
    s.Grafikhintergrund.Set(10, 20, 30);
    s.BackupDirFTP = wxS("sicherung");
    s.Daily = true;
    s.Spar = true;
    s.Timer = 7.5;
    s.Spartage = 14;
    s.Sheet = wxS("Tag");
    s.Bild = wxS("anlage.jpg");
    s.Expert = true;
    s.Quelle = 1;
    s.Angaben = Items({"Module", "24 x 190 Wp", "", "x"});
    s.SerienWR = Items({"2001234567", "2007654321"});
    s.Kommentare = Items({"01.04.2005\tInbetriebnahme", "12.06.2006\tWR getauscht"});
    s.FtpPort = 2121;
    return s;
}

void ExpectSame(const Settings& a, const Settings& b)
{
    EXPECT_EQ(a.InputDir, b.InputDir);
    EXPECT_EQ(a.OutputDir, b.OutputDir);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.AutoReport, b.AutoReport);
    EXPECT_EQ(a.Backup, b.Backup);
    EXPECT_EQ(a.AutoFTP, b.AutoFTP);
    EXPECT_EQ(a.Top, b.Top);
    EXPECT_EQ(a.Server, b.Server);
    EXPECT_EQ(a.User, b.User);
    EXPECT_EQ(a.Password, b.Password);
    EXPECT_EQ(a.Dir, b.Dir);
    EXPECT_EQ(a.Meta, b.Meta);
    EXPECT_EQ(a.CSSFile, b.CSSFile);
    EXPECT_EQ(a.Korr, b.Korr);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(a.Sollwert[i], b.Sollwert[i]) << "month " << i;
    EXPECT_EQ(a.Nennleistung, b.Nennleistung);
    EXPECT_EQ(a.Inbetriebnahme, b.Inbetriebnahme);
    EXPECT_EQ(a.LastBackup, b.LastBackup);
    EXPECT_EQ(a.ImageWidth, b.ImageWidth);
    EXPECT_EQ(a.ImageHeight, b.ImageHeight);
    EXPECT_EQ(a.Homepage, b.Homepage);
    EXPECT_EQ(a.EVUVerg, b.EVUVerg);
    EXPECT_EQ(a.BBreite, b.BBreite);
    EXPECT_EQ(a.BHoehe, b.BHoehe);
    EXPECT_EQ(a.PLZ, b.PLZ);
    EXPECT_EQ(a.Vordergrund, b.Vordergrund);
    EXPECT_EQ(a.Hintergrund, b.Hintergrund);
    EXPECT_EQ(a.Grafikhintergrund, b.Grafikhintergrund);
    EXPECT_EQ(a.BackupDirFTP, b.BackupDirFTP);
    EXPECT_EQ(a.Daily, b.Daily);
    EXPECT_EQ(a.Spar, b.Spar);
    EXPECT_EQ(a.Timer, b.Timer);
    EXPECT_EQ(a.Spartage, b.Spartage);
    EXPECT_EQ(a.Sheet, b.Sheet);
    EXPECT_EQ(a.Bild, b.Bild);
    EXPECT_EQ(a.Expert, b.Expert);
    EXPECT_EQ(a.Quelle, b.Quelle);
    EXPECT_EQ(a.Angaben, b.Angaben);
    EXPECT_EQ(a.SerienWR, b.SerienWR);
    EXPECT_EQ(a.Kommentare, b.Kommentare);
    EXPECT_EQ(a.FtpPort, b.FtpPort);
}

class SettingsFile : public TemporaryHome {
protected:
    const wxString programDir = wxS("/opt/heliovane");

    // Settings loaded from a file holding exactly these bytes.
    Settings LoadText(const std::string& bytes, Settings s = Settings())
    {
        WriteBytes(Raw("s.ini"), bytes);
        LoadSettings(s, Path("s.ini"), programDir, reporter);
        return s;
    }

    std::string LineOf(const std::string& key)
    {
        for (const std::string& line : Lines(Raw("s.ini")))
            if (line.compare(0, key.size() + 1, key + "=") == 0)
                return line;
        return "(no " + key + ")";
    }

    RecordingReporter reporter;
};

TEST_F(SettingsFile, MissingKeysTakeTheirDefaultsOthersStayAsTheyWere)
{
    for (const bool fileExists : {true, false}) {
        Settings s = Filled();
        if (fileExists)
            s = LoadText("", s);
        else
            LoadSettings(s, Path("none.ini"), programDir, reporter);
        SCOPED_TRACE(fileExists ? "empty file" : "no file");

        EXPECT_EQ(s.OutputDir, wxS("/opt/heliovane/output"));
        EXPECT_EQ(s.CSSFile, wxS("/opt/heliovane/css.css"));
        EXPECT_EQ(s.BackupDirFTP, wxS("backup"));
        EXPECT_EQ(s.Quelle, 0);
        for (double target : s.Sollwert)
            EXPECT_EQ(target, 1.0);
        EXPECT_EQ(s.Inbetriebnahme, Local(1, wxDateTime::Jan, 2000));
        EXPECT_EQ(s.LastBackup, Local(1, wxDateTime::Jan, 1900));
        EXPECT_EQ(s.ImageWidth, 600);
        EXPECT_EQ(s.ImageHeight, 400);
        EXPECT_EQ(s.BBreite, 200);
        EXPECT_EQ(s.BHoehe, 120);
        EXPECT_FALSE(s.Backup);
        EXPECT_FALSE(s.Daily);
        EXPECT_FALSE(s.Spar);
        EXPECT_EQ(s.Timer, 0);
        EXPECT_EQ(s.Spartage, 7);
        EXPECT_EQ(s.Grafikhintergrund, wxColour(255, 255, 255));
        EXPECT_TRUE(s.Vordergrund.IsOk());
        EXPECT_TRUE(s.Hintergrund.IsOk());
        EXPECT_TRUE(s.Angaben.empty());
        EXPECT_TRUE(s.SerienWR.empty());
        EXPECT_TRUE(s.Kommentare.empty());
        EXPECT_EQ(s.FtpPort, 21);

        // Keys without a default keep what the previous file gave them.
        const Settings before = Filled();
        EXPECT_EQ(s.InputDir, before.InputDir);
        EXPECT_EQ(s.Name, before.Name);
        EXPECT_TRUE(s.AutoReport && s.AutoFTP && s.Top && s.Expert);
        EXPECT_EQ(s.Server, before.Server);
        EXPECT_EQ(s.Password, before.Password);
        EXPECT_EQ(s.Korr, before.Korr);
        EXPECT_EQ(s.Nennleistung, before.Nennleistung);
        EXPECT_EQ(s.EVUVerg, before.EVUVerg);
        EXPECT_EQ(s.Homepage, before.Homepage);
        EXPECT_EQ(s.PLZ, before.PLZ);
        EXPECT_EQ(s.Sheet, before.Sheet);
        EXPECT_EQ(s.Bild, before.Bild);
    }
    EXPECT_TRUE(reporter.log.empty()) << reporter.log;
}

TEST_F(SettingsFile, EveryFieldSurvivesASaveAndALoadInTheKeyOrder)
{
    const Settings saved = Filled();
    ASSERT_TRUE(SaveSettings(saved, Path("s.ini"), reporter)) << reporter.log;

    Settings loaded;
    LoadSettings(loaded, Path("s.ini"), wxS("/elsewhere"), reporter);
    ExpectSame(loaded, saved);

    std::vector<std::string> keys;
    for (const std::string& line : Lines(Raw("s.ini")))
        keys.push_back(line.substr(0, line.find('=')));
    const std::vector<std::string> order = {
        "InputDir", "OutputDir", "Name", "Autoreport", "Backup", "AutoFTP", "Top", "Server",
        "User", "Password", "Dir", "Meta", "CSSFile", "Korr", "Sollwert0", "Sollwert1",
        "Sollwert2", "Sollwert3", "Sollwert4", "Sollwert5", "Sollwert6", "Sollwert7", "Sollwert8",
        "Sollwert9", "Sollwert10", "Sollwert11", "Nennleistung", "Inbetriebnahme", "LastBackup",
        "ImageWidth", "ImageHeight", "Homepage", "EVU-Verg", "BBreite", "BHoehe", "PLZ",
        "Vordergrund", "Hintergrund", "Grafikhintergrund", "BackupDirFTP", "Daily", "Spar",
        "Timer", "Spartage", "Sheet", "Bild", "Expert", "Quelle", "Angaben", "SerienWR",
        "Kommentare", "FtpPort"};
    EXPECT_EQ(keys, order);
    EXPECT_EQ(Mode(Raw("s.ini")), 0600u);
    EXPECT_TRUE(reporter.log.empty()) << reporter.log;
}

TEST_F(SettingsFile, StoresEachKindInItsTextForm)
{
    Settings s = Filled();
    s.Korr = 1234567;
    s.Nennleistung = 0.0001;
    s.Angaben = Items({"Module", "24", "", "x"});
    // The euro sign has a byte, a-macron none, U+0081 the byte left undefined.
    s.Name = wxString::FromUTF8("Anlage \xe2\x82\xac \xc4\x81 \xc2\x81");
    ASSERT_TRUE(SaveSettings(s, Path("s.ini"), reporter));

    const char* expected[][2] = {
        {"Autoreport", "Autoreport=1"},
        {"Korr", "Korr=1.23457e+06"},
        {"Nennleistung", "Nennleistung=0.0001"},
        {"Sollwert1", "Sollwert1=3.25"},
        {"Inbetriebnahme", "Inbetriebnahme=01.04.2005"},
        {"LastBackup", "LastBackup=09.03.2009 21:07"},
        {"Vordergrund", "Vordergrund=1,2,3"},
        {"Hintergrund", "Hintergrund=250,128,0"},
        {"Angaben", "Angaben=Module\\t24\\t\\tx\\t"},
        {"SerienWR", "SerienWR=2001234567\\n2007654321\\n"},
        {"Kommentare", "Kommentare=01.04.2005\\tInbetriebnahme\\n12.06.2006\\tWR getauscht\\n"},
        {"PLZ", "PLZ=K\xf6ln"}, // Windows-1252
        {"Name", "Name=Anlage \x80 ? \x81"}, // "?" for what the code page lacks
        {"FtpPort", "FtpPort=2121"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(LineOf(e[0]), e[1]);
}

struct LoadCase {
    const char* file;
    std::function<void(const Settings&)> check;
};

TEST_F(SettingsFile, ReadsEachKindFromItsTextForm)
{
    using M = wxDateTime::Month;
    const LoadCase cases[] = {
        {"Autoreport=1\n", [](const Settings& s) { EXPECT_TRUE(s.AutoReport); }},
        {"AUTOFTP=7\n", [](const Settings& s) { EXPECT_TRUE(s.AutoFTP); }},
        {"spar=1\r\n", [](const Settings& s) { EXPECT_TRUE(s.Spar); }},
        {"Top=0\n", [](const Settings& s) { EXPECT_FALSE(s.Top); }},
        {"Sollwert3=abc\n", [](const Settings& s) { EXPECT_EQ(s.Sollwert[3], 1.0); }},
        {"Sollwert3=4.5\n", [](const Settings& s) { EXPECT_EQ(s.Sollwert[3], 4.5); }},
        {"Sollwert3=4,5\n", [](const Settings& s) { EXPECT_EQ(s.Sollwert[3], 1.0); }},
        {"ImageWidth=800abc\n", [](const Settings& s) { EXPECT_EQ(s.ImageWidth, 600); }},
        {"ImageWidth=800 \n", [](const Settings& s) { EXPECT_EQ(s.ImageWidth, 800); }},
        {"Spartage=99999999999999\n", [](const Settings& s) { EXPECT_EQ(s.Spartage, 7); }},
        // The economy window's days are kept within what the start date allows.
        {"Spartage=100000\n", [](const Settings& s) { EXPECT_EQ(s.Spartage, MaxSpartage); }},
        {"Spartage=2000000000\n", [](const Settings& s) { EXPECT_EQ(s.Spartage, MaxSpartage); }},
        {"Spartage=36525\n", [](const Settings& s) { EXPECT_EQ(s.Spartage, 36525); }},
        {"Spartage=-5\n", [](const Settings& s) { EXPECT_EQ(s.Spartage, 0); }},
        {"Spartage=0\n", [](const Settings& s) { EXPECT_EQ(s.Spartage, 0); }},
        // A number without a default takes what the text begins with.
        {"Korr=5abc\n", [](const Settings& s) { EXPECT_EQ(s.Korr, 5.0); }},
        {"Timer=x\n", [](const Settings& s) { EXPECT_EQ(s.Timer, 0.0); }},
        {"Timer=1e1\n", [](const Settings& s) { EXPECT_EQ(s.Timer, 10.0); }},
        // Not finite, in any spelling strtod takes: not a number of its type.
        {"Sollwert4=nan\nSollwert5=inf\nSollwert6=-Infinity\nSollwert7=NAN(1)\nTimer=1e999\n",
         [](const Settings& s) {
             for (int month : {4, 5, 6, 7})
                 EXPECT_EQ(s.Sollwert[month], 1.0) << month;
             EXPECT_EQ(s.Timer, 0.0);
         }},
        {"Korr=infx\nNennleistung=nan\nEVU-Verg=-inf\n", [](const Settings& s) {
             EXPECT_EQ(s.Korr, 0.0);
             EXPECT_EQ(s.Nennleistung, 0.0);
             EXPECT_EQ(s.EVUVerg, 0.0);
         }},
        {"Vordergrund=0,128,255\n",
         [](const Settings& s) { EXPECT_EQ(s.Vordergrund, wxColour(0, 128, 255, 255)); }},
        {"Vordergrund=256, 0,-1\n",
         [](const Settings& s) { EXPECT_EQ(s.Vordergrund, wxColour(0, 0, 255, 255)); }},
        {"Grafikhintergrund=12,13\n",
         [](const Settings& s) { EXPECT_EQ(s.Grafikhintergrund, wxColour(255, 255, 255)); }},
        {"Grafikhintergrund=99999999999999999999,1,2\n",
         [](const Settings& s) { EXPECT_TRUE(s.Grafikhintergrund.IsOk()); }},
        {"Inbetriebnahme=1.4.2005\n",
         [](const Settings& s) { EXPECT_EQ(s.Inbetriebnahme, Local(1, M::Apr, 2005)); }},
        {"Inbetriebnahme=31.03.2013\n",
         [](const Settings& s) { EXPECT_EQ(s.Inbetriebnahme, Local(31, M::Mar, 2013)); }},
        {"LastBackup=13.12.2026 10:00\n",
         [](const Settings& s) { EXPECT_EQ(s.LastBackup, Local(13, M::Dec, 2026, 10)); }},
        {"Angaben=label\\tvalue\\t\\tx\\t\n",
         [](const Settings& s) { EXPECT_EQ(s.Angaben, Items({"label", "value", "", "x"})); }},
        {"Angaben=\n", [](const Settings& s) { EXPECT_TRUE(s.Angaben.empty()); }},
        {"SerienWR=111\\n\\n222\\n\n",
         [](const Settings& s) { EXPECT_EQ(s.SerienWR, Items({"111", "222"})); }},
        {"Kommentare=01.04.2005\\ta\\n\n",
         [](const Settings& s) { EXPECT_EQ(s.Kommentare, Items({"01.04.2005\ta"})); }},
        {"FtpPort=990\n", [](const Settings& s) { EXPECT_EQ(s.FtpPort, 990); }},
        // Windows-1252, including a byte the code page leaves undefined.
        {"Name=M\xfcller \x80\x81\nPLZ=x\n", [](const Settings& s) {
             EXPECT_EQ(s.Name, U8("Müller €\xc2\x81"));
             EXPECT_EQ(s.PLZ, wxS("x"));
         }},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.file);
        c.check(LoadText(c.file));
    }
    EXPECT_TRUE(reporter.log.empty()) << reporter.log;
}

TEST_F(SettingsFile, AnUnreadableStartDateFallsBackWithALogLine)
{
    Settings s = Filled();
    s.LastBackup = Local(2, wxDateTime::Feb, 2008, 8);
    s = LoadText("Inbetriebnahme=32.13.2005\nLastBackup=gestern\n", s);
    EXPECT_EQ(s.Inbetriebnahme, Local(1, wxDateTime::Jan, 2000));
    EXPECT_TRUE(reporter.log.Contains(wxS("32.13.2005"))) << reporter.log;
    EXPECT_TRUE(reporter.log.EndsWith(wxS("\n")));
    EXPECT_EQ(s.LastBackup, Local(2, wxDateTime::Feb, 2008, 8)) << "unreadable: left as it was";
}

// Chart and banner sizes beyond what can be drawn and shown, or too small to
// hold a chart's frame: the default, with a log line naming the value.
TEST_F(SettingsFile, PictureSizesOutsideTheirBoundsTakeTheirDefaults)
{
    const struct {
        const char* line;
        int Settings::*field;
        int value;
        const char* log;   // the line logged, or none
    } cases[] = {
        {"ImageWidth=40000", &Settings::ImageWidth, 600, "ImageWidth \"40000\" liegt nicht zwischen 81 und 10000, 600 wird verwendet\n"},
        {"ImageWidth=10000", &Settings::ImageWidth, 10000, nullptr},
        {"ImageWidth=10001", &Settings::ImageWidth, 600, "ImageWidth \"10001\" liegt nicht zwischen 81 und 10000, 600 wird verwendet\n"},
        {"ImageHeight=32768", &Settings::ImageHeight, 400, "ImageHeight \"32768\" liegt nicht zwischen 81 und 10000, 400 wird verwendet\n"},
        {"ImageHeight=81", &Settings::ImageHeight, 81, nullptr},
        {"ImageHeight=80", &Settings::ImageHeight, 400, "ImageHeight \"80\" liegt nicht zwischen 81 und 10000, 400 wird verwendet\n"},
        {"ImageWidth=99999999999999", &Settings::ImageWidth, 600, "ImageWidth \"99999999999999\" liegt nicht zwischen 81 und 10000, 600 wird verwendet\n"},
        {"BBreite=40000", &Settings::BBreite, 200, "BBreite \"40000\" liegt nicht zwischen 1 und 10000, 200 wird verwendet\n"},
        {"BBreite=1", &Settings::BBreite, 1, nullptr},
        {"BHoehe=0", &Settings::BHoehe, 120, "BHoehe \"0\" liegt nicht zwischen 1 und 10000, 120 wird verwendet\n"},
        {"BHoehe=-120", &Settings::BHoehe, 120, "BHoehe \"-120\" liegt nicht zwischen 1 und 10000, 120 wird verwendet\n"},
        {"BHoehe=10000", &Settings::BHoehe, 10000, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        reporter.Clear();
        const Settings s = LoadText(std::string(c.line) + "\n");
        EXPECT_EQ(s.*c.field, c.value);
        EXPECT_EQ(reporter.log, c.log ? wxString::FromUTF8(c.log) : wxString());
    }
}

TEST_F(SettingsFile, EscapesSurviveAndOlderPathsUseSlashes)
{
    Settings s = Filled();
    s.Name = wxS(" leading blank");
    s.Meta = wxS("tab\there \"quoted\" back\\slash");
    s.InputDir = wxS("C:\\Data");
    ASSERT_TRUE(SaveSettings(s, Path("s.ini"), reporter));
    EXPECT_EQ(LineOf("Name"), "Name=\" leading blank\"");
    EXPECT_EQ(LineOf("InputDir"), "InputDir=C:\\\\Data");

    Settings back;
    LoadSettings(back, Path("s.ini"), programDir, reporter);
    EXPECT_EQ(back.Name, s.Name);
    EXPECT_EQ(back.Meta, s.Meta);
    EXPECT_EQ(back.InputDir, wxS("C:/Data")) << "a backslash in a path is a separator";

    // Hand-written: a lone backslash before another letter goes with it.
    const Settings hand = LoadText("Name=a\\Xb\nOutputDir=D:\\\\pv\\\\out\nCSSFile=s\\\\c.css\n");
    EXPECT_EQ(hand.Name, wxS("ab"));
    EXPECT_EQ(hand.OutputDir, wxS("D:/pv/out"));
    EXPECT_EQ(hand.CSSFile, wxS("s/c.css"));
}

TEST_F(SettingsFile, TextValuesExpandEnvironmentVariables)
{
    setenv("HELIOVANE_TEST_VAR", "/tmp/x", 1);
    Settings s = Filled();
    s.Meta = wxS("$HELIOVANE_TEST_VAR ${HELIOVANE_TEST_VAR} $HELIOVANE_UNSET_VAR");
    ASSERT_TRUE(SaveSettings(s, Path("s.ini"), reporter));
    Settings back;
    LoadSettings(back, Path("s.ini"), programDir, reporter);
    EXPECT_EQ(back.Meta, wxS("/tmp/x /tmp/x $HELIOVANE_UNSET_VAR"));
    unsetenv("HELIOVANE_TEST_VAR");
}

TEST_F(SettingsFile, KeysMatchWhateverTheirCaseAndAreNotDoubled)
{
    WriteBytes(Raw("s.ini"), "AUTOREPORT=0\nimagewidth=1\nOther=kept\n");
    Settings s = Filled();
    ASSERT_TRUE(SaveSettings(s, Path("s.ini"), reporter));
    int autoreport = 0, width = 0;
    for (const std::string& line : Lines(Raw("s.ini"))) {
        autoreport += wxString::FromUTF8(line).Lower().StartsWith(wxS("autoreport=")) ? 1 : 0;
        width += wxString::FromUTF8(line).Lower().StartsWith(wxS("imagewidth=")) ? 1 : 0;
    }
    EXPECT_EQ(autoreport, 1);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(LineOf("Other"), "Other=kept");
    Settings back;
    LoadSettings(back, Path("s.ini"), programDir, reporter);
    EXPECT_TRUE(back.AutoReport);
    EXPECT_EQ(back.ImageWidth, 640);
}

// A key written twice (by hand, say) is no damage: the later value holds, as
// the store reads it, and the toolkit is never asked to show a warning box.
TEST_F(SettingsFile, AKeyWrittenTwiceIsReadWithoutAToolkitWarning)
{
    TestLog().text.clear();
    const Settings s = LoadText("ImageWidth=700\r\nimagewidth=720\r\nAutoReport=1\r\n");
    EXPECT_EQ(s.ImageWidth, 720);
    EXPECT_TRUE(s.AutoReport);
    ASSERT_TRUE(SaveSettings(s, Path("s.ini"), reporter)) << reporter.log;
    EXPECT_EQ(LoadText(ReadBytes(Raw("s.ini"))).ImageWidth, 720);
    EXPECT_EQ(TestLog().text, wxString());
}

// Every line of the file the save leaves ends with CR LF, whatever line ends
// and byte-order mark the file had; its other lines stay, its first key is
// read, and no key is doubled.
TEST_F(SettingsFile, SavedWithCrLfReadWithEitherLineEndAndAnyByteOrderMark)
{
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"LF", "InputDir=/data/alt\n; kept\nOther=kept\n"},
        {"CR LF", "InputDir=/data/alt\r\n; kept\r\nOther=kept\r\n"},
        {"byte-order mark, LF", bom + "InputDir=/data/alt\n; kept\nOther=kept\n"},
        {"byte-order mark, CR LF", bom + "InputDir=/data/alt\r\n; kept\r\nOther=kept\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reporter.Clear();
        const Settings loaded = LoadText(c.file);
        EXPECT_EQ(loaded.InputDir, wxS("/data/alt"));
        ASSERT_TRUE(SaveSettings(loaded, Path("s.ini"), reporter)) << reporter.log;

        const std::string bytes = ReadBytes(Raw("s.ini"));
        EXPECT_EQ(bytes.compare(0, 18, "InputDir=/data/alt"), 0) << "no mark, the first key in place";
        size_t lines = 0;
        for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1), ++lines)
            EXPECT_TRUE(at > 0 && bytes[at - 1] == '\r') << "a line end at " << at;
        EXPECT_EQ(lines, Lines(Raw("s.ini")).size());
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        int inputDirs = 0;
        for (const std::string& line : Lines(Raw("s.ini")))
            inputDirs += line.find("InputDir=") != std::string::npos ? 1 : 0;
        EXPECT_EQ(inputDirs, 1);
        EXPECT_EQ(LineOf("Other"), "Other=kept");
        EXPECT_NE(bytes.find("\r\n; kept\r\n"), std::string::npos);

        Settings again;
        LoadSettings(again, Path("s.ini"), programDir, reporter);
        ExpectSame(again, loaded);
    }

    // The pointer file too.
    WriteBytes(home_ + "/Heliovane.ini", bom + "ConfigFile=/data/a.ini\n");
    EXPECT_EQ(ReadSettingsPath(programDir, reporter), wxS("/data/a.ini"));
    ASSERT_TRUE(WriteSettingsPath(programDir, wxS("/data/b.ini"), reporter));
    EXPECT_EQ(ReadBytes(home_ + "/Heliovane.ini"), "ConfigFile=/data/b.ini\r\n");
}

TEST_F(SettingsFile, PasswordIsStoredProtectedAndOlderClearTextIsRewritten)
{
    setenv("HELIOVANE_TEST_VAR", "expanded", 1);
    // An older file: the password in clear text ('$' is not a variable here).
    Settings s = LoadText("Password=alt$HELIOVANE_TEST_VAR\n");
    EXPECT_EQ(s.Password, wxS("alt$HELIOVANE_TEST_VAR"));
    ASSERT_TRUE(SaveSettings(s, Path("s.ini"), reporter)) << reporter.log;

    const std::string file = ReadBytes(Raw("s.ini"));
    EXPECT_EQ(file.find("alt$"), std::string::npos) << file;
    EXPECT_EQ(LineOf("Password").rfind("Password=enc1:", 0), 0u) << LineOf("Password");
    EXPECT_EQ(Mode(KeyPath()), 0600u);
    EXPECT_EQ(Mode(config_ + "/heliovane"), 0700u);

    Settings back;
    LoadSettings(back, Path("s.ini"), programDir, reporter);
    EXPECT_EQ(back.Password, wxS("alt$HELIOVANE_TEST_VAR"));
    EXPECT_TRUE(reporter.log.empty()) << reporter.log;
    unsetenv("HELIOVANE_TEST_VAR");
}

// The key cannot open the stored password: it loads empty with a warning,
// and the save keeps the protected text as it stands until a new password
// is entered, so the password comes back once the key is right again.
TEST_F(SettingsFile, APasswordThatCannotBeOpenedIsKeptUntilChanged)
{
    Settings s = Filled();
    ASSERT_TRUE(SaveSettings(s, Path("s.ini"), reporter));
    const std::string line = LineOf("Password");
    const std::string stored = line.substr(std::string("Password=").size());
    const std::string keyDir = config_ + "/heliovane";

    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"another user's key", [&] { WriteBytes(KeyPath(), std::string(32, 'z')); }},
        {"key readable by others", [&] { chmod(KeyPath().c_str(), 0644); }},
        {"key folder writable by the group", [&] { chmod(keyDir.c_str(), 0770); }},
        {"lost key file", [&] { unlink(KeyPath().c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = ReadBytes(KeyPath());
        c.spoil();
        reporter.Clear();
        Settings back = Filled();
        LoadSettings(back, Path("s.ini"), programDir, reporter);
        EXPECT_TRUE(back.Password.empty());
        EXPECT_TRUE(reporter.log.Contains(wxS("FTP-Passwort kann nicht gelesen werden"))) << reporter.log;
        EXPECT_FALSE(reporter.log.Contains(wxString::FromUTF8(stored.substr(5, 12))));
        EXPECT_FALSE(reporter.log.Contains(s.Password));
        EXPECT_EQ(back.Server, s.Server) << "the rest still loads";

        back.Name = wxS("Dak West");
        EXPECT_TRUE(SaveSettings(back, Path("s.ini"), reporter)) << reporter.log;
        EXPECT_EQ(LineOf("Password"), line) << "kept as it stands";
        EXPECT_EQ(LineOf("Name"), "Name=Dak West");

        chmod(keyDir.c_str(), 0700);
        WriteBytes(KeyPath(), key);
        chmod(KeyPath().c_str(), 0600);
        Settings again;
        LoadSettings(again, Path("s.ini"), programDir, reporter);
        EXPECT_EQ(again.Password, s.Password);
    }

    // A new password entered meanwhile is the one saved.
    unlink(KeyPath().c_str());
    Settings back = Filled();
    LoadSettings(back, Path("s.ini"), programDir, reporter);
    ASSERT_TRUE(back.Password.empty());
    back.Password = wxS("NeuesPasswort");
    ASSERT_TRUE(SaveSettings(back, Path("s.ini"), reporter)) << reporter.log;
    EXPECT_NE(LineOf("Password"), line);
    Settings again;
    LoadSettings(again, Path("s.ini"), programDir, reporter);
    EXPECT_EQ(again.Password, wxS("NeuesPasswort"));
}

TEST_F(SettingsFile, NoClearTextWhenThePasswordCannotBeProtected)
{
    Settings s = Filled();
    ASSERT_TRUE(SaveSettings(s, Path("s.ini"), reporter));
    const std::string before = LineOf("Password");
    chmod(KeyPath().c_str(), 0644);
    reporter.Clear();
    s.Password = wxS("NeuesPasswort");
    EXPECT_FALSE(SaveSettings(s, Path("s.ini"), reporter));
    EXPECT_EQ(LineOf("Password"), before) << "the stored password is not wiped either";
    EXPECT_EQ(ReadBytes(Raw("s.ini")).find("NeuesPasswort"), std::string::npos);
    EXPECT_FALSE(reporter.log.Contains(wxS("NeuesPasswort")));
    EXPECT_TRUE(reporter.log.Contains(wxS("Passwort"))) << reporter.log;
    EXPECT_EQ(LineOf("Server"), "Server=ftp.example.org") << "everything else is saved";
}

// Something at the settings path that cannot be read: the program goes on
// with the defaults and says so, and no save replaces what is there, even
// once it could be read again. A missing file is created by the save.
TEST_F(SettingsFile, AFileThatCannotBeReadIsNeverSavedOver)
{
    const std::string owners = "Name=Dak Oost\nSollwert4=3.5\nOther=kept\n";
    const std::string file = Raw("s.ini");
    // Another user may pass through, as in a home folder.
    chmod(ProgramTempDir().c_str(), 0711);
    chmod(root_.c_str(), 0711);
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"mode 000, read as another user",
         [&] {
             WriteBytes(file, owners);
             chmod(file.c_str(), 0);
         },
         [&] {
             EXPECT_EQ(Mode(file), 0u);
             chmod(file.c_str(), 0600);
             EXPECT_EQ(ReadBytes(file), owners);
         }},
        {"a folder in its place", [&] { mkdir(file.c_str(), 0700); },
         [&] { EXPECT_TRUE(wxFileName::DirExists(Path("s.ini"))); }},
        {"a named pipe in its place", [&] { mkfifo(file.c_str(), 0600); },
         [&] {
             struct stat st {};
             EXPECT_TRUE(lstat(file.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        reporter.Clear();
        Settings s = Filled();
        {
            AsAnotherUser guard;
            LoadSettings(s, Path("s.ini"), programDir, reporter);
        }
        EXPECT_EQ(s.Sollwert[4], 1.0) << "defaults";
        EXPECT_TRUE(reporter.log.Contains(wxS("Die Einstellungsdatei ") + Path("s.ini") +
                                          wxS(" kann nicht gelesen werden")))
            << reporter.log;

        s.Name = wxS("Dak West");
        EXPECT_FALSE(SaveSettings(s, Path("s.ini"), reporter));
        EXPECT_TRUE(reporter.log.Contains(wxS("Einstellungen nicht gespeichert: ") + Path("s.ini")))
            << reporter.log;
        c.check();
        // Another name is saved as usual.
        EXPECT_TRUE(SaveSettings(s, Path("other.ini"), reporter)) << reporter.log;
        wxRemoveFile(Path("other.ini"));
        wxFileName::Rmdir(Path("s.ini"));
        unlink(file.c_str());
    }

    // Unreadable at load, readable now: still the owner's file, not ours.
    WriteBytes(file, owners);
    chmod(file.c_str(), 0);
    Settings s = Filled();
    {
        AsAnotherUser guard;
        ASSERT_LT(open(file.c_str(), O_RDONLY), 0) << "the guard does not keep the file from us";
        LoadSettings(s, Path("s.ini"), programDir, reporter);
    }
    chmod(file.c_str(), 0600);
    EXPECT_FALSE(SaveSettings(s, Path("s.ini"), reporter));
    EXPECT_EQ(ReadBytes(file), owners);
    // Once it loads, it saves.
    LoadSettings(s, Path("s.ini"), programDir, reporter);
    EXPECT_EQ(s.Sollwert[4], 3.5);
    EXPECT_TRUE(SaveSettings(s, Path("s.ini"), reporter)) << reporter.log;
    EXPECT_EQ(LineOf("Other"), "Other=kept");

    // A missing file is no failure, and the save creates it.
    reporter.Clear();
    LoadSettings(s, Path("new.ini"), programDir, reporter);
    EXPECT_TRUE(reporter.log.empty()) << reporter.log;
    EXPECT_TRUE(SaveSettings(s, Path("new.ini"), reporter)) << reporter.log;
    EXPECT_TRUE(wxFileName::FileExists(Path("new.ini")));
}

// A settings file the user made read-only is never written over, neither at
// close nor by a save he asks for, and keeps its mode; the load says that
// this session's changes will not be saved, the save that they were not.
// Once writable again, it saves as any other.
TEST_F(SettingsFile, AReadOnlyFileIsNeverSavedOver)
{
    const std::string owners = "Name=Dak Oost\r\nSollwert4=3.5\r\n";
    const std::string file = Raw("s.ini");
    const struct {
        const char* what;
        mode_t mode;
        bool linked;   // the settings path is a link to the file
    } cases[] = {
        {"mode 0444", 0444, false},
        {"mode 0400", 0400, false},
        {"a link to a file of mode 0444", 0444, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reporter.Clear();
        const std::string target = c.linked ? Raw("store.ini") : file;
        WriteBytes(target, owners);
        ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
        if (c.linked) {
            ASSERT_EQ(symlink("store.ini", file.c_str()), 0);
        }

        Settings s;
        LoadSettings(s, Path("s.ini"), programDir, reporter);
        EXPECT_EQ(s.Sollwert[4], 3.5);
        EXPECT_EQ(reporter.log, wxS("Die Einstellungsdatei ") + Path("s.ini") +
                                    U8(" ist schreibgeschützt: was in dieser Sitzung geändert wird, wird beim "
                                       "Beenden nicht gespeichert.\n"));
        s.Name = wxS("Dak West");
        reporter.Clear();
        EXPECT_FALSE(SaveSettings(s, Path("s.ini"), reporter));
        EXPECT_FALSE(SaveSettingsAs(s, Path("s.ini"), reporter));
        const wxString told = wxS("Einstellungen nicht gespeichert: ") + Path("s.ini") +
                              U8(" ist schreibgeschützt und bleibt unverändert; was in dieser Sitzung geändert "
                                 "wurde, ist nicht gespeichert.\n");
        EXPECT_EQ(reporter.log, told + told);
        EXPECT_EQ(ReadBytes(target), owners);
        EXPECT_EQ(Mode(target), static_cast<unsigned>(c.mode));
        EXPECT_FALSE(wxFileName::Exists(Path("s.ini.damaged"), wxFILE_EXISTS_ANY));

        ASSERT_EQ(chmod(target.c_str(), 0600), 0);
        EXPECT_TRUE(SaveSettings(s, Path("s.ini"), reporter)) << reporter.log;
        EXPECT_EQ(LineOf("Name"), "Name=Dak West");
        unlink(file.c_str());
        unlink(target.c_str());
    }
}

// The text of a settings file in UTF-16 after its byte-order mark, as
// Notepad saves "Unicode" (little-endian) or "Unicode big endian".
// Settings files that are not whole: what they hold is read as far as it
// can be, the log and the status say once what took defaults, and no save
// at close writes over them. UTF-16 with its byte-order mark is read whole
// and saved back in the usual form. A file that holds no settings key and
// no text of keys is no settings file: it is never written over.
TEST_F(SettingsFile, ADamagedFileIsReadAsFarAsItCanBeAndNotSavedOver)
{
    ASSERT_TRUE(SaveSettings(Filled(), Path("whole.ini"), reporter)) << reporter.log;
    const std::string whole = ReadBytes(Raw("whole.ini"));
    ASSERT_GT(whole.size(), 600u);
    const std::string nul = WithNulBefore(whole, "Homepage=");
    const std::string zeroedTail = WithZeroedTail(whole, 300);
    const std::string random = RandomBytes(1 << 20, 2463534242u);
    std::string lackingFtpPort = whole;
    lackingFtpPort.erase(lackingFtpPort.find("FtpPort="), std::string("FtpPort=2121\r\n").size());
    enum class Read { Whole, Damaged, NoSettings };
    const struct {
        const char* what;
        std::string bytes;
        Read read;
        const char* why = nullptr;    // Damaged: the damaged lines, why each is
        const char* lost = "";        // and the settings they held that took defaults
    } cases[] = {
        {"a NUL before Homepage", nul, Read::Damaged, "Zeile 32: das Steuerzeichen 0x00 ist kein Text",
         "Standardwerte für Homepage"},
        {"a line that is no key", "Das ist keine Einstellung\r\n" + whole, Read::Damaged,
         "Zeile 1: weder Einstellung noch Abschnitt noch Kommentar"},
        {"four lines that are no key", "a\r\nb\r\n\r\nc\r\nd\r\n" + whole, Read::Damaged,
         "Zeile 1: weder Einstellung noch Abschnitt noch Kommentar; Zeile 2: weder Einstellung noch Abschnitt "
         "noch Kommentar; Zeile 4: weder Einstellung noch Abschnitt noch Kommentar; und eine weitere Zeile"},
        // What the zeros hid cannot be told: the settings after it took
        // their defaults, but only the one whose key still stands is named.
        {"the last 300 bytes zeroed", zeroedTail, Read::Damaged, "Zeile 38: das Steuerzeichen 0x00 ist kein Text",
         "Standardwerte für Hintergrund"},
        {"0x1A before Homepage", WithBefore(whole, "Homepage=", "\x1A"), Read::Damaged,
         "Zeile 32: das Steuerzeichen 0x1A ist kein Text", "Standardwerte für Homepage"},
        {"0x1A, then the last 300 bytes zeroed", whole + "\x1A" + std::string(300, '\0'), Read::Damaged,
         "Zeile 53: das Steuerzeichen 0x1A ist kein Text"},
        // The key of the line is read from the line before.
        {"UTF-8 with a character Windows-1252 lacks", WithBefore(Utf8(whole), "Homepage=", "Name=\xCE\xA9\r\n"),
         Read::Damaged, "Zeile 32: das Zeichen „Ω“ (U+03A9) gibt es in Windows-1252 nicht"},
        // A setting the file lacks is none the damage took.
        {"a UTF-8 comment with an arrow, in a file without FtpPort",
         WithBefore(Utf8(lackingFtpPort), "Homepage=", "; S\xC3\xBC" "d \xE2\x86\x92 West\r\n"), Read::Damaged,
         "Zeile 32: das Zeichen „→“ (U+2192) gibt es in Windows-1252 nicht"},
        {"UTF-16 with an odd last byte", Utf16(whole) + "x", Read::Damaged, "Zeile 53: Bytes, die kein Zeichen ergeben"},
        {"UTF-16, little-endian", Utf16(whole, true), Read::Whole},
        {"UTF-16, big-endian", Utf16(whole, false), Read::Whole},
        {"a workbook", ReadBytes(std::string(HELIOVANE_FIXTURES) + "/workbooks/libreoffice-small.xls"),
         Read::NoSettings},
        {"1 MB of random bytes", random, Read::NoSettings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reporter.Clear();
        Settings s = LoadText(c.bytes);
        if (c.read == Read::NoSettings) {
            EXPECT_EQ(s.Sollwert[4], 1.0) << "defaults";
            EXPECT_EQ(reporter.log, wxS("ConfigFile nennt keine Einstellungsdatei: ") + Path("s.ini") +
                                        U8(" enthält keine Einstellung. Es gelten die Standardwerte, und die "
                                           "Datei wird nicht überschrieben.\n"));
            EXPECT_EQ(reporter.status, wxS("ConfigFile nennt keine Einstellungsdatei"));
        } else {
            EXPECT_EQ(s.InputDir, Filled().InputDir);
            EXPECT_EQ(s.Sollwert[4], Filled().Sollwert[4]);
            EXPECT_EQ(s.Inbetriebnahme, Filled().Inbetriebnahme);
            EXPECT_EQ(s.Password, Filled().Password);
        }
        if (c.read == Read::Damaged) {
            const wxString lost = U8(c.lost);
            EXPECT_EQ(reporter.log, wxS("Die Einstellungsdatei ") + Path("s.ini") + U8(" ist beschädigt (") + U8(c.why) +
                                        wxS(")") + (lost.empty() ? wxString() : wxS(": ") + lost) +
                                        U8(". Sie wird beim Beenden nicht überschrieben.\n"));
            EXPECT_EQ(reporter.status, U8("Einstellungsdatei beschädigt: ") +
                                           (lost.empty() ? U8(c.why).BeforeFirst(':') : lost));
            EXPECT_EQ(s.Homepage.empty(), lost.Contains(wxS("Homepage")));
            EXPECT_EQ(s.Kommentare.empty(), c.bytes == zeroedTail);
        }
        if (c.read == Read::Whole) {
            ExpectSame(s, Filled());
            EXPECT_TRUE(reporter.log.empty()) << reporter.log;
        }

        s.Name = wxS("Dak West");
        reporter.Clear();
        EXPECT_EQ(SaveSettings(s, Path("s.ini"), reporter), c.read == Read::Whole);
        if (c.read == Read::Whole) {
            EXPECT_EQ(ReadBytes(Raw("s.ini")).compare(0, 9, "InputDir="), 0) << "saved in the usual form";
            EXPECT_EQ(LineOf("Name"), "Name=Dak West");
            Settings again;
            LoadSettings(again, Path("s.ini"), programDir, reporter);
            EXPECT_EQ(again.Kommentare, Filled().Kommentare);
            continue;
        }
        EXPECT_EQ(ReadBytes(Raw("s.ini")), c.bytes) << "left as it was";
        EXPECT_TRUE(reporter.log.StartsWith(wxS("Einstellungen nicht gespeichert: ") + Path("s.ini"))) << reporter.log;
        // Nor by a save the user asks for when it is no settings file.
        if (c.read == Read::NoSettings) {
            EXPECT_FALSE(SaveSettingsAs(s, Path("s.ini"), reporter));
            EXPECT_EQ(ReadBytes(Raw("s.ini")), c.bytes);
            EXPECT_FALSE(wxFileName::Exists(Path("s.ini.damaged"), wxFILE_EXISTS_ANY));
        }
    }
}

// Settings files in the other forms that editors save: a DOS end-of-file
// mark, lines of white space, UTF-8 with or without its byte-order mark.
// Each is read whole, for what it is (a Windows-1252 file with umlauts is
// never taken for UTF-8, nor the other way round), and saved in the usual
// Windows-1252 CR LF form, with the key the file lacked.
TEST_F(SettingsFile, FormsThatEditorsSaveAreReadWholeAndSavedInTheUsualForm)
{
    Settings s = Filled();
    s.Name = U8("Müller-Straße € Anlage");
    s.BackupDirFTP = wxS("backup");   // the default: its line is left out below
    ASSERT_TRUE(SaveSettings(s, Path("whole.ini"), reporter)) << reporter.log;
    std::string crLf = ReadBytes(Raw("whole.ini"));
    const std::string lacked = "BackupDirFTP=backup\r\n";
    ASSERT_NE(crLf.find(lacked), std::string::npos);
    crLf.erase(crLf.find(lacked), lacked.size());
    std::string lf;
    for (const char c : crLf)
        if (c != '\r')
            lf += c;
    const std::string lastLineOpen = crLf.substr(0, crLf.size() - 2);
    const std::string eof = "\x1A";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"Windows-1252, CR LF", crLf},
        {"Windows-1252, LF", lf},
        {"ending in 0x1A", lastLineOpen + eof},
        {"a line end, then 0x1A", crLf + eof},
        {"0x1A filling the last 128-byte record", crLf + std::string(128 - crLf.size() % 128, '\x1A')},
        {"0x1A, then line ends and blanks", crLf + eof + "\r\n \t\r\n"},
        {"a line of a form feed", WithBefore(crLf, "Homepage=", "\f\r\n")},
        {"lines of white space", WithBefore(crLf, "Homepage=", " \t\f\v \r\n\v\r\n\t\r\n")},
        {"UTF-8, LF", Utf8(lf)},
        {"UTF-8, CR LF, with its byte-order mark", Utf8(crLf, true)},
        {"UTF-8 with its byte-order mark, ending in 0x1A", Utf8(lastLineOpen + eof, true)},
        {"UTF-16 ending in 0x1A", Utf16(crLf + eof)},
        {"the byte-order mark of UTF-8 before Windows-1252", "\xEF\xBB\xBF" + crLf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reporter.Clear();
        const Settings loaded = LoadText(c.bytes);
        EXPECT_EQ(loaded.file.condition, SettingsFileCondition::Whole);
        ExpectSame(loaded, s);
        EXPECT_TRUE(reporter.log.empty()) << reporter.log;

        if (!SaveSettings(loaded, Path("s.ini"), reporter)) {
            ADD_FAILURE() << "not saved: " << reporter.log;
            continue;
        }
        const std::string saved = ReadBytes(Raw("s.ini"));
        EXPECT_EQ(saved.compare(0, 9, "InputDir="), 0) << "no mark before the first key";
        EXPECT_EQ(saved.find_first_of(std::string("\x1A\f\v\0", 4)), std::string::npos);
        for (size_t at = saved.find('\n'); at != std::string::npos; at = saved.find('\n', at + 1))
            EXPECT_TRUE(at > 0 && saved[at - 1] == '\r') << "a line end at " << at;
        EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");
        EXPECT_EQ(LineOf("Name"), "Name=M\xFCller-Stra\xDF" "e \x80 Anlage");
        EXPECT_EQ(LineOf("BackupDirFTP"), "BackupDirFTP=backup");
        Settings again;
        LoadSettings(again, Path("s.ini"), programDir, reporter);
        ExpectSame(again, s);
    }

}

// Each line of a settings file is read in its own encoding: one that is
// valid UTF-8 with letters beyond ASCII as UTF-8, any other as
// Windows-1252, as files come from editors, older tools and shells. The
// file is whole, and saved as Windows-1252.
TEST_F(SettingsFile, EachLineIsReadInItsOwnEncoding)
{
    const std::string name8 = "Name=M\xC3\xBCller-Stra\xC3\x9F" "e \xE2\x82\xAC Anlage";
    const struct {
        const char* what;
        std::string bytes;
        const char* name;   // UTF-8
        const char* plz;
    } cases[] = {
        {"UTF-8 with a comment an older tool wrote", "; S\xFC" "d-Dach, alte Werte\r\n" + name8 + "\r\nPLZ=K\xC3\xB6ln\r\n",
         "Müller-Straße € Anlage", "Köln"},
        {"Windows-1252 with a line a shell appended in UTF-8", "PLZ=K\xF6ln\r\n" + name8 + "\n",
         "Müller-Straße € Anlage", "Köln"},
        {"UTF-8 with one stray byte", name8 + "\r\n; Notiz \xFF\r\nPLZ=K\xC3\xB6ln\r\n", "Müller-Straße € Anlage",
         "Köln"},
        {"UTF-8's byte-order mark, then a Windows-1252 line", "\xEF\xBB\xBFPLZ=K\xF6ln\r\n" + name8 + "\r\n",
         "Müller-Straße € Anlage", "Köln"},
        {"both, lines ended by CR", "PLZ=K\xF6ln\r" + name8 + "\r", "Müller-Straße € Anlage", "Köln"},
        // A line is the one or the other, never both.
        {"one line of both", "Name=M\xFCller \xE2\x82\xAC\r\nPLZ=K\xC3\xB6ln\r\n", "Müller â‚¬", "Köln"},
        // Windows-1252 in the shape of UTF-8 is taken for UTF-8: rare, since a
        // letter beyond ASCII before a blank, a letter or a line end never is.
        {"a Windows-1252 line in the shape of UTF-8", "Name=\xC3\xBC\r\nPLZ=K\xF6ln\r\n", "ü", "Köln"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reporter.Clear();
        const Settings loaded = LoadText(c.bytes);
        EXPECT_EQ(loaded.Name, U8(c.name));
        EXPECT_EQ(loaded.PLZ, U8(c.plz));
        EXPECT_EQ(loaded.file.condition, SettingsFileCondition::Whole);
        EXPECT_TRUE(reporter.log.empty()) << reporter.log;
        ASSERT_TRUE(SaveSettings(loaded, Path("s.ini"), reporter)) << reporter.log;
        EXPECT_EQ(LineOf("Name"), std::string("Name=") + ToCp1252(U8(c.name)));
    }
}

// A save the user asks for over a damaged file keeps the file as it was
// beside it first; from then on the file saves as any other.
TEST_F(SettingsFile, SavingAsOverADamagedFileKeepsItBesideFirst)
{
    ASSERT_TRUE(SaveSettings(Filled(), Path("s.ini"), reporter)) << reporter.log;
    std::string damaged = ReadBytes(Raw("s.ini"));
    damaged.insert(damaged.find("Homepage="), 1, '\0');
    Settings s = LoadText(damaged);
    s.Homepage = wxS("https://example.org/pv");
    reporter.Clear();

    ASSERT_TRUE(SaveSettingsAs(s, Path("s.ini"), reporter)) << reporter.log;
    EXPECT_EQ(ReadBytes(Raw("s.ini.damaged")), damaged);
    EXPECT_EQ(reporter.log, U8("Die beschädigte Einstellungsdatei ") + Path("s.ini") + wxS(" wurde als ") +
                                Path("s.ini.damaged") + wxS(" aufbewahrt.\n"));
    EXPECT_EQ(LineOf("Homepage"), "Homepage=https://example.org/pv");
    Settings again;
    LoadSettings(again, Path("s.ini"), programDir, reporter);
    EXPECT_EQ(again.file.condition, SettingsFileCondition::Whole);
    ExpectSame(again, s);
    s.Name = wxS("Dak West");
    EXPECT_TRUE(SaveSettings(s, Path("s.ini"), reporter)) << "whole since the save: " << reporter.log;
}

// A save that the disk cannot take (a file-size limit stands in for a full
// disk) is reported, and the settings file and the pointer file stay as
// they were, whole.
TEST_F(SettingsFile, AFullDiskLeavesTheOldFilesWhole)
{
    ASSERT_TRUE(SaveSettings(Filled(), Path("s.ini"), reporter)) << reporter.log;
    const std::string settingsBefore = ReadBytes(Raw("s.ini"));
    ASSERT_GT(settingsBefore.size(), 200u);
    ASSERT_TRUE(WriteSettingsPath(programDir, wxS("/data/a.ini"), reporter));
    const std::string pointerBefore = ReadBytes(home_ + "/Heliovane.ini");

    Settings changed = Filled();
    changed.Name = wxS("Neue Anlage");
    bool saved = true, pointed = true;
    {
        FileSizeLimit full(100);
        saved = SaveSettings(changed, Path("s.ini"), reporter);
        pointed = WriteSettingsPath(programDir, wxS("/data/a-much-longer-path-than-a-limit-of-one-hundred-"
                                                    "bytes-lets-the-pointer-file-hold.ini"), reporter);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(pointed);
    EXPECT_TRUE(reporter.log.Contains(wxS("Einstellungen konnten nicht gespeichert werden"))) << reporter.log;
    EXPECT_EQ(ReadBytes(Raw("s.ini")), settingsBefore);
    EXPECT_EQ(ReadBytes(home_ + "/Heliovane.ini"), pointerBefore);
    EXPECT_FALSE(wxFileName::Exists(Path(".s.ini.tmp"), wxFILE_EXISTS_ANY));
    EXPECT_FALSE(wxFileName::Exists(wxString::FromUTF8(home_ + "/.Heliovane.ini.tmp"), wxFILE_EXISTS_ANY));
    TestLog().text.clear();
}

TEST_F(SettingsFile, SaveIsPrivateAndAFailedSaveIsReported)
{
    WriteBytes(Raw("s.ini"), "Other=kept\n");
    chmod(Raw("s.ini").c_str(), 0644);
    Settings s = Filled();
    s.Name = U8("Ω-Anlage"); // not in Windows-1252
    EXPECT_TRUE(SaveSettings(s, Path("s.ini"), reporter)) << reporter.log;
    EXPECT_EQ(Mode(Raw("s.ini")), 0600u);
    EXPECT_EQ(LineOf("Name"), "Name=?-Anlage");
    EXPECT_EQ(LineOf("Server"), "Server=ftp.example.org");

    EXPECT_FALSE(SaveSettings(s, Path("missing-folder/s.ini"), reporter));
    EXPECT_TRUE(reporter.log.Contains(wxS("missing-folder/s.ini"))) << reporter.log;
    EXPECT_TRUE(reporter.log.EndsWith(wxS("\n")));
    TestLog().text.clear();
}

TEST_F(SettingsFile, PointerFileNamesTheSettingsInUse)
{
    const wxString pointer = SettingsPointerFile(programDir);
    EXPECT_EQ(pointer, wxString::FromUTF8(home_ + "/Heliovane.ini"));
    EXPECT_EQ(ReadSettingsPath(programDir, reporter), wxFileName(wxGetCwd(), wxS("default.ini")).GetFullPath());

    const wxString chosen = Path("my settings.ini");
    ASSERT_TRUE(WriteSettingsPath(programDir, chosen, reporter));
    EXPECT_EQ(ReadSettingsPath(programDir, reporter), chosen);
    EXPECT_EQ(Lines(home_ + "/Heliovane.ini"),
              std::vector<std::string>{"ConfigFile=" + Raw("my settings.ini")});

    // Relative paths and the backslashes of older pointer files.
    WriteBytes(home_ + "/Heliovane.ini", "ConfigFile=pv\\\\anlage.ini\r\n");
    EXPECT_EQ(ReadSettingsPath(programDir, reporter), wxString::FromUTF8(home_ + "/pv/anlage.ini"));

    // A relative settings path lies in the home directory.
    ASSERT_TRUE(SaveSettings(Filled(), wxS("rel.ini"), reporter));
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(home_ + "/rel.ini")));
}

// The pointer file names a path on this system, whose names are UTF-8: it is
// used as written, whatever its letters. One that names the settings file
// in use already, by an absolute path or one relative to the home folder,
// is left as it is; one made read-only, one that cannot be read whole, or
// one that could not be written back in Windows-1252 without losing a
// character, is never written over, and the log says so.
TEST_F(SettingsFile, APointerFileIsUsedAsWrittenAndNeverWrittenOverWorse)
{
    const std::string pointer = home_ + "/Heliovane.ini";
    const std::string lodz = "ConfigFile=/data/\xC5\x81\xC3\xB3" "d\xC5\xBA/anlage.ini\n";   // UTF-8
    const wxString lodzPath = U8("/data/Łódź/anlage.ini");
    const struct {
        const char* what;
        std::string bytes;       // the pointer file; empty: a folder in its place
        wxString named;          // the path read from it
        wxString written;        // the path the close names
        std::string after;       // the file then; empty: as it was
        const char* logged;      // what the log says at the start and at the close, in that order
        mode_t mode = 0;         // the pointer file's; 0: as written
    } cases[] = {
        {"a path Windows-1252 lacks letters of, named again", lodz, lodzPath, lodzPath, "", ""},
        {"a path Windows-1252 lacks letters of, another named", lodz, lodzPath, wxS("/data/b.ini"),
         "ConfigFile=/data/b.ini\r\n", ""},
        {"another path of such letters named", "ConfigFile=/data/a.ini\r\n", wxS("/data/a.ini"), lodzPath, "",
         "Zeigerdatei nicht geschrieben: @ bleibt unverändert: Windows-1252 hat nicht jedes Zeichen ihrer Zeilen "
         "und des Pfads /data/Łódź/anlage.ini.\n"},
        {"a comment of such letters", "; \xC5\x81\xC3\xB3" "d\xC5\xBA\nConfigFile=/data/a.ini\n", wxS("/data/a.ini"),
         wxS("/data/b.ini"), "",
         "Zeigerdatei nicht geschrieben: @ bleibt unverändert: Windows-1252 hat nicht jedes Zeichen ihrer Zeilen "
         "und des Pfads /data/b.ini.\n"},
        {"a damaged line", std::string("ConfigFile=/data/a.ini\r\nOther=\0\r\n", 33), wxS("/data/a.ini"),
         wxS("/data/b.ini"), "",
         "Die Zeigerdatei @ ist beschädigt (Zeile 2: das Steuerzeichen 0x00 ist kein Text). Sie wird beim Beenden "
         "nicht überschrieben.\nZeigerdatei nicht geschrieben: @ ist beschädigt und bleibt unverändert.\n"},
        {"a folder in its place", "", wxFileName(wxGetCwd(), wxS("default.ini")).GetFullPath(), wxS("/data/b.ini"), "",
         "Die Zeigerdatei @ kann nicht gelesen werden: sie wird beim Beenden nicht überschrieben.\n"
         "Zeigerdatei nicht geschrieben: @ konnte nicht gelesen werden und bleibt unverändert.\n"},
        {"a path relative to the home folder, named again", "ConfigFile=anlage.ini\n",
         wxString::FromUTF8(home_ + "/anlage.ini"), wxString::FromUTF8(home_ + "/anlage.ini"), "", ""},
        {"an older path with a backslash, named again", "ConfigFile=pv\\\\anlage.ini\r\n",
         wxString::FromUTF8(home_ + "/pv/anlage.ini"), wxString::FromUTF8(home_ + "/pv/anlage.ini"), "", ""},
        {"a read-only one of a comment only, the working folder's default.ini named",
         "; die Einstellungen im Startordner\n", wxFileName(wxGetCwd(), wxS("default.ini")).GetFullPath(),
         wxFileName(wxGetCwd(), wxS("default.ini")).GetFullPath(), "",
         "Zeigerdatei nicht geschrieben: @ ist schreibgeschützt und bleibt unverändert.\n", 0444},
        {"a read-only one, another named", "ConfigFile=/data/a.ini\r\n", wxS("/data/a.ini"), wxS("/data/b.ini"), "",
         "Zeigerdatei nicht geschrieben: @ ist schreibgeschützt und bleibt unverändert.\n", 0400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reporter.Clear();
        if (c.bytes.empty())
            ASSERT_EQ(mkdir(pointer.c_str(), 0700), 0);
        else
            WriteBytes(pointer, c.bytes);
        if (c.mode) {
            ASSERT_EQ(chmod(pointer.c_str(), c.mode), 0);
        }

        EXPECT_EQ(ReadSettingsPath(programDir, reporter), c.named);
        EXPECT_EQ(WriteSettingsPath(programDir, c.written, reporter), *c.logged == '\0');
        wxString logged = U8(c.logged);
        logged.Replace(wxS("@"), wxString::FromUTF8(pointer));
        EXPECT_EQ(reporter.log, logged);
        if (c.bytes.empty())
            EXPECT_TRUE(wxFileName::DirExists(wxString::FromUTF8(pointer)));
        else
            EXPECT_EQ(ReadBytes(pointer), c.after.empty() ? c.bytes : c.after);
        if (c.mode) {
            EXPECT_EQ(Mode(pointer), static_cast<unsigned>(c.mode));
        }
        wxFileName::Rmdir(wxString::FromUTF8(pointer));
        unlink(pointer.c_str());
    }
}

} // namespace

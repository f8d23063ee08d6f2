/*
 * Tests the whole report run, which draws the charts first and then writes every page. Status and
 * log go to a RecordingReporter, and at the end a SiteWindow gets the preview and upload calls,
 * recorded here by RecordingWindow. The SiteRun fixture switches every option on and adds total
 * and inverter readings. The tests cover the full file list, economy windows, well-formed
 * windows-1252 pages checked by xmllint, and links that resolve in the output folder. They also
 * cover how a missing folder, an unwritable file or a missing start date change the log, the final
 * status and the upload.
 */
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <wx/file.h>
#include <wx/filename.h>

#include "../support/RecordingReporter.h"
#include "../support/TestEnvironment.h"
#include "SiteFixture.h"
#include "report/Charts.h"
#include "report/EditorAddress.h"
#include "report/SiteRun.h"

namespace {

// It records each preview path and counts upload requests, so tests can ask for exactly one
// preview of index.html and one or zero uploads.
class RecordingWindow : public SiteWindow {
public:
    void ShowPreview(const wxString& path) override { previews.push_back(path); }
    void QueueUpload() override { ++uploads; }
    std::vector<wxString> previews;
    int uploads = 0;
};

// A site with every option on: daily readings, best days, inverters, diary.
class SiteRun : public testing::Test {
public:
    SiteRun() { EveryOption(fx); }

    static void EveryOption(SiteFixture& fx)
    {
        Settings& s = fx.settings;
        // The chained assignment sets all four flags to true.
        s.Daily = s.Top = s.Expert = s.AutoFTP = true;
        s.Quelle = 1;
        s.Bild = wxS("http://home.example/foto.jpg");
        // The non-ASCII name lets the encoding test check that é is written as a single
        // windows-1252 byte.
        s.Name = U8("Caf\u00e9 Zon");
        s.Meta = wxS("<meta name=\"keywords\" content=\"zon\" />");
        s.Angaben.Add(wxS("Modules"));
        s.Angaben.Add(wxS("20 x 250 Wp"));
        s.Kommentare.Add(wxS("02.01.2009\tNieuwjaar"));
        s.Kommentare.Add(wxS("03.03.2009\tOmvormer <b>vervangen</b>"));
        // 1 February has total readings only, so it gets a day chart but no day page. 10 March is
        // today, and its last reading becomes the current power, 4.0.
        for (const wxDateTime& day : {Date(1, 2, 2009), Date(3, 3, 2009), Date(10, 3, 2009)})
            Append(fx.model.totalPoints, SiteFixture::Curve(day, 6, 4));
        // Both inverters have readings on 3 and 10 March. Those are the days that get a day page
        // and a second chart ending in _ in WholeSite.
        fx.model.inverterCount = 2;
        fx.model.inverterPoints.resize(2);
        for (const wxDateTime& day : {Date(3, 3, 2009), Date(10, 3, 2009)})
            for (PointArray& list : fx.model.inverterPoints)
                Append(list, SiteFixture::Curve(day, 6, 2));
    }
    static void Append(PointArray& to, const PointArray& from) { to.insert(to.end(), from.begin(), from.end()); }

    // The report run: charts first, then the site.
    bool Run()
    {
        // Mkdir may fail on an existing folder, so an existing folder is also accepted.
        EXPECT_TRUE(wxFileName::Mkdir(fx.settings.OutputDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) ||
                    wxFileName::DirExists(fx.settings.OutputDir));
        return DrawChartsAndWriteSite(fx.settings, fx.model, fx.now, reporter, window);
    }
    wxString Out(const char* name) const { return fx.Out(wxS("site/") + wxString::FromAscii(name)); }

    SiteFixture fx;
    RecordingReporter reporter;
    RecordingWindow window;
};

// It keeps file names that end in .html and are longer than the bare suffix.
std::vector<std::string> Pages(const wxString& dir)
{
    std::vector<std::string> pages;
    for (const std::string& name : ListFiles(dir))
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0)
            pages.push_back(name);
    return pages;
}

// Every file of the fixture's site, sorted.
std::vector<std::string> WholeSite()
{
    std::vector<std::string> files = {
        "2008.html", "2008.png", "2009.html", "2009.png",
        "200811.html", "200811.png", "200812.html", "200812.png", "200901.html", "200901.png",
        "200902.html", "200902.png", "200903.html", "200903.png",
        "20090201.png", "20090303.html", "20090303.png", "20090303_.png",
        "20090310.html", "20090310.png", "20090310_.png",
        "CO2.png", "archiv.html", "archiv.png", "banner.png", "css.css", "index.html", "months.js",
        "tagebuch.html", "top12.html", "top12.png"};
    // The list is sorted, so the comparison with ListFiles does not depend on the order written
    // above.
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(SiteRun, WritesTheWholeSiteThenQueuesTheUpload)
{
    ASSERT_TRUE(Run()) << reporter.log;
    EXPECT_EQ(ListFiles(fx.settings.OutputDir), WholeSite());
    EXPECT_EQ(reporter.status, wxS("Die Ausgabedateien wurden erzeugt"));
    ASSERT_EQ(window.previews.size(), 1u);
    EXPECT_EQ(window.previews[0], Out("index.html"));
    EXPECT_EQ(window.uploads, 1);
    EXPECT_TRUE(reporter.boxes.empty());
    // css.css is copied from the fixture's style sheet byte for byte.
    EXPECT_EQ(ReadBytes(Out("css.css")), "body { color: black; }\n");
    // The end steps come in order.
    const wxString& log = reporter.log;
    EXPECT_NE(log.Find(wxS("months.js erzeugen.\n")), wxNOT_FOUND);
    // Find returns a position, so the 10 March day line must appear before the months.js step.
    EXPECT_LT(log.Find(wxS("Gemaakt dag  overzicht van  10.03.2009 .\n")), log.Find(wxS("months.js erzeugen.\n")));
    // Best days were brought up to date: February's is its 20 kWh day.
    EXPECT_EQ(fx.model.topDay[1], Date(1, 2, 2009));
    // Today's last reading became the current power.
    EXPECT_DOUBLE_EQ(fx.model.currentPower, 4.0);
}

// An economy window longer than the installation's life draws and writes
// what the whole life gives, nothing from before the start date: every
// chart and page is named for a day, month or year from it on.
TEST_F(SiteRun, EconomyWindowNeverReachesBeforeTheStartDate)
{
    fx.settings.Spar = true;
    // The values run from just past the installation's life up to MaxSpartage and beyond. Each one
    // must still keep the window at or after the start date.
    for (const int spartage : {115, 100000, MaxSpartage, 2000000000}) {
        SCOPED_TRACE(spartage);
        // The folder is removed for each value, and Run makes it again, so the listing shows only
        // this value's output.
        wxFileName::Rmdir(fx.settings.OutputDir, wxPATH_RMDIR_RECURSIVE);
        fx.settings.Spartage = spartage;
        ASSERT_TRUE(Run()) << reporter.log;
        // In economy mode only the current year's page is written.
        std::vector<std::string> expected = WholeSite();
        expected.erase(std::find(expected.begin(), expected.end(), "2008.html"));
        EXPECT_EQ(ListFiles(fx.settings.OutputDir), expected);
    }
}

// The pages use &euro;, which the XHTML DTD declares. A stand-in DTD with that
// declaration, found through a catalog, lets xmllint resolve it offline;
// any other undeclared entity still fails.
std::string XmlLintCommand(const SiteFixture& fx)
{
    // Both files go outside the site folder, so they are neither linted nor listed as pages.
    const wxString dtd = fx.Out(wxS("xhtml1-strict.dtd"));
    const wxString catalog = fx.Out(wxS("catalog.xml"));
    std::ofstream(dtd.utf8_string()) << "<!ENTITY euro \"&#38;#8364;\">\n";
    std::ofstream(catalog.utf8_string())
        << "<?xml version=\"1.0\"?>\n"
           "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">"
           "<system systemId=\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\" uri=\"file://"
        << dtd.utf8_string() << "\"/></catalog>\n";
    // XML_CATALOG_FILES applies to this command only. --nonet forbids fetching the DTD, so it can
    // only come through the catalog, and --loaddtd makes xmllint read it to resolve entities.
    return "XML_CATALOG_FILES='" + catalog.utf8_string() + "' xmllint --noout --nonet --loaddtd ";
}

TEST_F(SiteRun, EveryPageIsWellFormedWindows1252)
{
    ASSERT_TRUE(Run()) << reporter.log;
    const std::string xmllint = XmlLintCommand(fx);
    for (const std::string& name : Pages(fx.settings.OutputDir)) {
        std::string path = fx.Out(wxS("site/") + wxString::FromUTF8(name)).utf8_string();
        std::string linted = path;
        // The index's rollover picture is written as the design gives it,
        // its img element left open; closed in a copy, the rest is linted.
        if (name == "index.html") {
            std::string page = ReadBytes(wxString::FromUTF8(path));
            const std::string open = "src=\"20090310.png\"></a></p>";
            ASSERT_NE(page.find(open), std::string::npos);
            page.replace(page.find(open), open.size(), "src=\"20090310.png\" /></a></p>");
            // The closed copy is kept outside the site folder, so it never shows up as a page.
            linted = fx.Out(wxS("index-closed.html")).utf8_string();
            std::ofstream(linted, std::ios::binary) << page;
        }
        // stderr is merged into the pipe, so every xmllint message lands in output.
        const std::string command = xmllint + "'" + linted + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        // A zero exit status and empty output are both required, which catches warnings as well as
        // errors.
        EXPECT_EQ(pclose(pipe), 0) << name << "\n" << output;
        EXPECT_EQ(output, "") << name;

        const std::string bytes = ReadBytes(wxString::FromUTF8(path));
        // Each page must split into exactly five lines ending in CR LF.
        EXPECT_EQ(CrLfLines(bytes).size(), 5u) << name;
        EXPECT_EQ(bytes.find("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"), 0u) << name;
        EXPECT_EQ(bytes.find("nan"), std::string::npos) << name;
        EXPECT_EQ(bytes.find("inf"), std::string::npos) << name;
    }
    // The name's é is one byte.
    const std::string index = ReadBytes(Out("index.html"));
    // \xE9 is é as one windows-1252 byte. Finding the two-byte UTF-8 form would mean the name was
    // not converted.
    EXPECT_NE(index.find("<h1>Opbrengsten  Caf\xE9 Zon</h1>"), std::string::npos);
    EXPECT_EQ(index.find("Caf\xC3\xA9"), std::string::npos);
    EXPECT_NE(index.find(std::string("<p>Bewerkt door <a href=\"") + wxString(EditorAddress).utf8_string()),
              std::string::npos);
}

// Whatever the dates, the mode and the folder held before, every picture and
// link of every page names a file the run wrote or that was there.
TEST_F(SiteRun, EveryRelativeLinkResolvesInTheOutputDirectory)
{
    struct Case {
        const char* what;
        std::function<void(SiteFixture&)> prepare;
    };
    // The helper sets the start date and the clock, resizes the day yields to that span and fills
    // them with 10 kWh.
    const auto startOn = [](SiteFixture& f, const wxDateTime& start, const wxDateTime& now) {
        f.settings.Inbetriebnahme = start;
        f.now = now;
        ResetDayYields(f.model, start, now);
        std::fill(f.model.dayYields.begin(), f.model.dayYields.end(), 10.0);
    };
    const Case cases[] = {
        {"every option on", [](SiteFixture&) {}},
        {"started today, the 1st of January, without daily charts",
         [&](SiteFixture& f) {
             startOn(f, Date(1, 1, 2009), Date(1, 1, 2009, 9, 30));
             f.settings.Daily = false;
         }},
        {"started today, the 1st of January, with daily charts",
         [&](SiteFixture& f) { startOn(f, Date(1, 1, 2009), Date(1, 1, 2009, 9, 30)); }},
        {"started today, mid-month, without daily charts",
         [&](SiteFixture& f) {
             startOn(f, Date(10, 3, 2009), Date(10, 3, 2009, 9, 30));
             f.settings.Daily = false;
         }},
        {"a start date still to come",
         [&](SiteFixture& f) { startOn(f, Date(1, 4, 2009), Date(10, 3, 2009, 9, 30)); }},
        {"economy mode in a new folder",
         [](SiteFixture& f) {
             f.settings.Spar = true;
             f.settings.Spartage = 7;
         }},
        {"diary entries of months without a page",
         [](SiteFixture& f) {
             f.settings.Kommentare.Add(wxS("02.01.2007\tvoor de start"));
             f.settings.Kommentare.Add(wxS("01.01.2010\tgepland"));
         }},
        {"a day page without the day's chart, and no chart of today",
         [](SiteFixture& f) {
             f.model.totalPoints.clear();
             Append(f.model.totalPoints, SiteFixture::Curve(Date(3, 3, 2009), 2, 4));
         }},
    };
    // Group 2 takes quoted href or src values, allowing one space on either side of =, as the
    // pages write them. Group 3 takes the single-quoted src inside the rollover's mouse handlers.
    const std::regex reference("(href|src) ?= ?\"([^\"]*)\"|src='([^']*)'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own fixture, settings and folder, so no case sees another's files.
        SiteFixture site;
        EveryOption(site);
        c.prepare(site);
        RecordingReporter quiet;
        RecordingWindow window;
        ASSERT_TRUE(wxFileName::Mkdir(site.settings.OutputDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        // The result is not checked. This test judges only the links the run left behind.
        DrawChartsAndWriteSite(site.settings, site.model, site.now, quiet, window);
        std::set<std::string> checked;
        for (const std::string& name : Pages(site.settings.OutputDir)) {
            const std::string bytes = ReadBytes(site.Out(wxS("site/") + wxString::FromUTF8(name)));
            for (std::sregex_iterator it(bytes.begin(), bytes.end(), reference), end; it != end; ++it) {
                const std::string target = (*it)[2].matched ? (*it)[2].str() : (*it)[3].str();
                // rfind at position 0 is a prefix test. External links such as the homepage and
                // photo URL are not files in the folder.
                if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0)
                    continue;
                checked.insert(target);
                EXPECT_TRUE(wxFileName::FileExists(site.Out(wxS("site/") + wxString::FromUTF8(target))))
                    << name << " refers to " << target;
            }
        }
        // The scan did see the kinds of link the site has.
        EXPECT_TRUE(checked.count("index.html") && checked.count("archiv.html"));
        // The literals are compared as pointers, which is true only for the first case's own
        // entry.
        if (c.what == cases[0].what) {
            for (const char* target : {"css.css", "index.html", "archiv.html", "top12.html", "tagebuch.html",
                                       "200903.html", "2009.html", "20090310_.png", "20090303.html", "CO2.png"})
                EXPECT_TRUE(checked.count(target)) << target;
        }
    }
}

TEST_F(SiteRun, AMissingOutputDirectoryIsCreated)
{
    // Two parent levels are missing, and the run must create the full path.
    fx.settings.OutputDir = fx.Out(wxS("a/b/site"));
    EXPECT_TRUE(DrawChartsAndWriteSite(fx.settings, fx.model, fx.now, reporter, window)) << reporter.log;
    EXPECT_TRUE(wxFileName::FileExists(fx.Out(wxS("a/b/site/index.html"))));
}

TEST_F(SiteRun, AnOutputDirectoryThatCannotBeMadeStopsTheRun)
{
    // A plain file stands where a parent folder must go, so making the output folder fails.
    wxFile().Create(fx.Out(wxS("plain")));
    fx.settings.OutputDir = fx.Out(wxS("plain/site"));
    TestLog().text.clear();
    EXPECT_FALSE(DrawChartsAndWriteSite(fx.settings, fx.model, fx.now, reporter, window));
    EXPECT_TRUE(reporter.log.Contains(wxS("Ausgabeverzeichnis ") + fx.settings.OutputDir +
                                      wxS(" kann nicht angelegt werden.\n")))
        << reporter.log;
    EXPECT_NE(reporter.status, wxS("Die Ausgabedateien wurden erzeugt"));
    EXPECT_EQ(window.uploads, 0);
    EXPECT_TRUE(window.previews.empty());
}

// The run goes on after a file that cannot be written and still queues the
// upload (the file keeps its older copy); only the status says incomplete.
TEST_F(SiteRun, AFileThatCannotBeWrittenIsLoggedAndTheUploadStillFollows)
{
    // Most cases make a folder with the target file's name, so saving that one file fails while
    // everything else can still be written.
    struct Case {
        const char* name;
        std::function<void(SiteRun&)> breakIt;
        const char* logLine;
    };
    const Case cases[] = {
        {"page", [](SiteRun& t) { wxFileName::Mkdir(t.Out("archiv.html")); },
         "Fehler beim Schreiben von archiv.html\n"},
        {"day page", [](SiteRun& t) { wxFileName::Mkdir(t.Out("20090310.html")); },
         "Fehler beim Schreiben von 20090310.html\n"},
        {"day chart", [](SiteRun& t) { wxFileName::Mkdir(t.Out("20090303.png")); },
         "Fehler beim Speichern von 20090303.png\n"},
        {"comparison chart", [](SiteRun& t) { wxFileName::Mkdir(t.Out("20090303_.png")); },
         "Fehler beim Speichern von 20090303_.png\n"},
        {"style sheet", [](SiteRun& t) { t.fx.settings.CSSFile = t.fx.Out(wxS("missing.css")); },
         "Fehler beim Kopieren des Stylesheets "},
        {"style sheet is a named pipe",
         [](SiteRun& t) {
             t.fx.settings.CSSFile = t.fx.Out(wxS("pipe.css"));
             // The named pipe has no writer, and the case expects the same log line as a missing
             // style sheet.
             mkfifo(t.fx.settings.CSSFile.fn_str(), 0600);
         },
         "Fehler beim Kopieren des Stylesheets "},
        {"month script", [](SiteRun& t) { wxFileName::Mkdir(t.Out("months.js")); },
         "Fehler beim Erzeugen von months.js\n"},
    };
    for (const Case& c : cases) {
        wxFileName::Rmdir(fx.settings.OutputDir, wxPATH_RMDIR_RECURSIVE);
        wxFileName::Mkdir(fx.settings.OutputDir);
        // CSSFile is saved here and restored at the end of the loop, because the two style sheet
        // cases change it.
        const wxString css = fx.settings.CSSFile;
        reporter.Clear();
        window.uploads = 0;
        // An older css.css is written first, so a failed copy can be shown to leave it untouched.
        std::ofstream(Out("css.css").utf8_string()) << "older copy\n";
        c.breakIt(*this);
        TestLog().text.clear();
        EXPECT_FALSE(DrawChartsAndWriteSite(fx.settings, fx.model, fx.now, reporter, window)) << c.name;
        EXPECT_TRUE(reporter.log.Contains(wxString::FromAscii(c.logLine))) << c.name << reporter.log;
        EXPECT_EQ(reporter.status, wxString::FromUTF8("Die Ausgabedateien wurden nicht vollständig erzeugt"))
            << c.name;
        EXPECT_EQ(window.uploads, 1) << c.name;
        // The run still reached its end.
        EXPECT_TRUE(wxFileName::FileExists(Out("banner.png"))) << c.name;
        // Only the style sheet cases change CSSFile, so only they check the kept copy and remove
        // their file.
        if (fx.settings.CSSFile != css) {
            EXPECT_EQ(ReadBytes(Out("css.css")), "older copy\n") << c.name << ": kept whole";
            wxRemoveFile(fx.settings.CSSFile);
        }
        fx.settings.CSSFile = css;
    }
}

// One verdict at the end: the status says "written" only when every chart
// and file was, and never before the last file is written.
TEST_F(SiteRun, TheStatusSaysOnceAtTheEndWhetherEverythingWasWritten)
{
    const wxString written = wxS("Die Ausgabedateien wurden erzeugt");
    const wxString incomplete = U8("Die Ausgabedateien wurden nicht vollständig erzeugt");
    struct Case {
        const char* name;
        std::function<void(SiteRun&)> breakIt;
    };
    const Case cases[] = {
        {"nothing broken", [](SiteRun&) {}},
        {"month chart", [](SiteRun& t) { wxFileName::Mkdir(t.Out("200903.png")); }},
        {"page", [](SiteRun& t) { wxFileName::Mkdir(t.Out("archiv.html")); }},
        {"banner", [](SiteRun& t) { wxFileName::Mkdir(t.Out("banner.png")); }},
    };
    for (const Case& c : cases) {
        wxFileName::Rmdir(fx.settings.OutputDir, wxPATH_RMDIR_RECURSIVE);
        wxFileName::Mkdir(fx.settings.OutputDir);
        reporter.Clear();
        c.breakIt(*this);
        TestLog().text.clear();
        // The log is cleared before and after the run, so this case's output does not carry into
        // the next.
        const bool complete = Run();
        TestLog().text.clear();
        const bool broken = c.name != std::string("nothing broken");
        EXPECT_EQ(complete, !broken) << c.name;
        ASSERT_FALSE(reporter.statuses.empty()) << c.name;
        EXPECT_EQ(reporter.statuses.back(), broken ? incomplete : written) << c.name;
        // Across the status history, exactly one of the two final verdicts appears, once. On
        // failure the incomplete verdict is also the last log line.
        EXPECT_EQ(std::count(reporter.statuses.begin(), reporter.statuses.end(), written), broken ? 0 : 1)
            << c.name;
        EXPECT_EQ(std::count(reporter.statuses.begin(), reporter.statuses.end(), incomplete), broken ? 1 : 0)
            << c.name;
        EXPECT_EQ(reporter.log.EndsWith(incomplete + wxS("\n")), broken) << c.name;
        // Even a broken run queues the upload, so the count is reset for the next case.
        EXPECT_EQ(window.uploads, 1) << c.name;
        window.uploads = 0;
    }
}

// With no output directory set nothing is drawn: not even into the
// working directory.
TEST_F(SiteRun, WithoutAnOutputDirectoryNothingIsDrawn)
{
    fx.settings.OutputDir.clear();
    // The working folder is switched to the fixture folder, so a chart drawn there would change
    // the listing. It is switched back before any check can stop the test.
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(fx.dir.Path()));
    const std::vector<std::string> before = ListFiles(fx.dir.Path());
    const bool complete = DrawChartsAndWriteSite(fx.settings, fx.model, fx.now, reporter, window);
    wxSetWorkingDirectory(cwd);
    EXPECT_FALSE(complete);
    // The log must hold exactly these two lines and nothing drawn or written in between.
    EXPECT_EQ(reporter.log, wxS("Kein Ausgabeverzeichnis eingestellt.\n") +
                                U8("Die Ausgabedateien wurden nicht vollständig erzeugt\n"));
    EXPECT_EQ(reporter.statuses, std::vector<wxString>{U8("Die Ausgabedateien wurden nicht vollständig erzeugt")});
    EXPECT_EQ(ListFiles(fx.dir.Path()), before);
    EXPECT_EQ(window.uploads, 0);
}

// The charts are drawn before the site run stores today's yield in its slot:
// the month chart shows the imported value, the pages today's yield.
TEST_F(SiteRun, TheChartsSeeTodaysImportedValueThePagesTodaysYield)
{
    // A copy is taken before the run, because the run changes fx.model.
    const YieldModel imported = fx.model;
    // The two values must differ, or the chart comparison below would prove nothing.
    ASSERT_NE(imported.dayYields.back(), imported.todayYield);
    ASSERT_TRUE(Run()) << reporter.log;
    EXPECT_EQ(fx.model.dayYields.back(), fx.model.todayYield);
    EXPECT_TRUE(ReadPage(Out("index.html")).Contains(wxS("<td>99,7 kWh</td>")));   // 92,5 + 7,2

    // It draws only the charts, with MakeCharts, into a separate folder and returns that month
    // chart's bytes.
    auto chartOf = [&](const YieldModel& model, const wxString& folder) {
        Settings s = fx.settings;
        s.OutputDir = fx.Out(folder);
        wxFileName::Mkdir(s.OutputDir);
        RecordingReporter quiet;
        EXPECT_TRUE(MakeCharts(s, model, fx.now, quiet)) << quiet.log;
        return ReadBytes(s.OutputDir + wxS("/200903.png"));
    };
    YieldModel stored = imported;
    stored.dayYields.back() = stored.todayYield;
    // The run's chart matches one drawn from the imported model and differs from one drawn with
    // today's slot filled. So the charts were drawn before the slot was written.
    EXPECT_EQ(ReadBytes(Out("200903.png")), chartOf(imported, wxS("imported")));
    EXPECT_NE(ReadBytes(Out("200903.png")), chartOf(stored, wxS("stored")));
}

TEST_F(SiteRun, WithoutAStartDateNothingIsWritten)
{
    // A default wxDateTime is invalid, so it counts as having no start date. WriteSite is called
    // on its own, without charts.
    fx.settings.Inbetriebnahme = wxDateTime();
    EXPECT_FALSE(WriteSite(fx.settings, fx.model, fx.now, reporter, window));
    EXPECT_EQ(reporter.log, wxS("Kein Inbetriebnahmedatum: keine Ausgabedateien erzeugt.\n"));
    EXPECT_NE(reporter.status, wxS("Die Ausgabedateien wurden erzeugt"));
    EXPECT_EQ(window.uploads, 0);
    EXPECT_TRUE(ListFiles(fx.settings.OutputDir).empty());
}

TEST_F(SiteRun, WithoutAutoFtpNothingIsQueued)
{
    fx.settings.AutoFTP = false;
    ASSERT_TRUE(Run()) << reporter.log;
    EXPECT_EQ(window.uploads, 0);
    EXPECT_EQ(reporter.status, wxS("Die Ausgabedateien wurden erzeugt"));
}

TEST_F(SiteRun, AnEmptyModelStillGivesASite)
{
    // A default model with zero rated power leaves nothing to read and nothing to divide by.
    fx.model = YieldModel();
    fx.settings.Nennleistung = 0;
    ASSERT_TRUE(Run()) << reporter.log;
    for (const std::string& name : Pages(fx.settings.OutputDir)) {
        const std::string bytes = ReadBytes(fx.Out(wxS("site/") + wxString::FromUTF8(name)));
        EXPECT_EQ(bytes.find("nan"), std::string::npos) << name;
        EXPECT_EQ(bytes.find("inf"), std::string::npos) << name;
    }
    // No best day is read from an empty model.
    EXPECT_NE(ReadPage(Out("top12.html")).Find(wxS("<td><b>Januar</b></td><td>n/a</td>")), wxNOT_FOUND);
}

} // namespace

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <sys/resource.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/wfstream.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "DamagedBytes.h"
#include "ProgramTempDir.h"
#include "TestEnvironment.h"
#include "app/PictureSize.h"
#include "yield/Encoding.h"

// Last: Xlib defines macros (None, Bool) that clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Sends the window manager's close request (WM_DELETE_WINDOW) to every
// top-level window of the process that takes it, as a click on the close box
// does; true when there was one.
bool CloseWindowsOf(pid_t pid)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", 0);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", 0);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", 0);
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    bool sent = false;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* value = nullptr;
            const bool ours = XGetWindowProperty(display, children[i], pidAtom, 0, 1, 0, XA_CARDINAL, &type, &format,
                                                 &items, &after, &value) == Success &&
                              value && items == 1 && *reinterpret_cast<unsigned long*>(value) == static_cast<unsigned long>(pid);
            if (value)
                XFree(value);
            Atom* offered = nullptr;
            int offeredCount = 0;
            bool takesClose = false;
            if (ours && XGetWMProtocols(display, children[i], &offered, &offeredCount)) {
                for (int k = 0; k < offeredCount; ++k)
                    takesClose = takesClose || offered[k] == deleteWindow;
                XFree(offered);
            }
            if (!takesClose)
                continue;
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = children[i];
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            sent = XSendEvent(display, children[i], 0, NoEventMask, &event) != 0 || sent;
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return sent;
}

// The program itself, started like a user starts it, in a home folder of its
// own, with a file-size limit (ulimit -f) when one is given; killed at the
// end.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::string& home, rlim_t fileSizeLimit = RLIM_INFINITY,
                   const std::string& argument = std::string())
    {
        // Everything the child needs is made before the fork: the test
        // process has threads, so the child only calls what is safe there.
        std::vector<std::string> env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"};
        for (char** e = environ; *e; ++e)
            if (strncmp(*e, "HOME=", 5) != 0 && strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0)
                env.push_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program.c_str()), argument.empty() ? nullptr : const_cast<char*>(argument.c_str()),
                        nullptr};
        const int log = open((home + "/program-output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(home.c_str()) != 0)
                _exit(126);
            if (log >= 0) {
                dup2(log, 1);
                dup2(log, 2);
            }
            if (fileSizeLimit != RLIM_INFINITY) {
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = fileSizeLimit < limit.rlim_max ? fileSizeLimit : limit.rlim_max;
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    _exit(125);
            }
            // As a shell leaves it, whatever the test process set.
            signal(SIGXFSZ, SIG_DFL);
            execve(program.c_str(), argv, envp.data());
            _exit(127);
        }
        if (log >= 0)
            close(log);
    }
    ~RunningProgram() { Stop(); }

    bool Started() const { return pid_ > 0; }
    // True while the program runs.
    bool Alive()
    {
        if (pid_ <= 0)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            ended_ = status;
            return false;
        }
        return true;
    }
    // How it ended by itself, as waitpid tells it; -1 while it runs or when stopped.
    int Ended() const { return ended_; }
    // Closes the program's windows as their close boxes do; false when it
    // has none (yet).
    bool Close() { return pid_ > 0 && CloseWindowsOf(pid_); }
    // Closes them once it has some, and waits for the program to end;
    // Ended() then tells how.
    void CloseAndWait()
    {
        for (wxStopWatch closing; !Close() && closing.Time() < 60000;)
            wxMilliSleep(200);
        for (wxStopWatch closing; Alive() && closing.Time() < 60000;)
            wxMilliSleep(200);
    }
    void Stop()
    {
        if (!Alive())
            return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 50 && Alive(); ++i)
            wxMilliSleep(100);
        if (Alive()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int ended_ = -1;
};

wxString Ymd(const wxDateTime& d, const char* format)
{
    return d.Format(wxString::FromUTF8(format));
}

// How the text of a settings file (lines ended by "\n") is written to disk.
using SettingsForm = std::function<std::string(const wxString& text)>;

// As the tests write their files: UTF-8, LF.
std::string AsTheTestsWriteIt(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// A home folder for the program: the demo workbooks of 76 days ending
// yesterday (readings on the last three) and settings that run the report at
// start, found through the pointer file. Removed at the end.
struct DemoHome {
    // moreSettings: lines added to the settings file; name: the
    // installation's; form: how the settings file is written.
    explicit DemoHome(const wxString& moreSettings = wxString(), const wxString& name = wxS("Testdak"),
                      const SettingsForm& form = AsTheTestsWriteIt)
    {
        home = wxString::FromUTF8(NewTempFolder("e2e"));
        input = home + wxS("/input");
        output = home + wxS("/output");
        end = wxDateTime::Today() - wxDateSpan::Day();
        start = end - wxDateSpan::Days(75);
        const std::string tool = std::string("/usr/bin/python3 '") + HELIOVANE_SOURCE_DIR +
                                 "/tools/make-demo-workbooks.py' --power-days 3 --out '" +
                                 std::string(input.utf8_str()) + "' --start " +
                                 std::string(start.FormatISODate().utf8_str()) + " --end " +
                                 std::string(end.FormatISODate().utf8_str());
        EXPECT_EQ(system(tool.c_str()), 0);

        const wxString settings = home + wxS("/anlage.ini");
        const std::string bytes =
            form(wxS("Name=") + name + wxS("\nAutoreport=1\nQuelle=0\nDaily=1\nTop=1\nExpert=1\n"
                                         "Sheet=Summe\nSerienWR=2100000001\\n2100000002\nNennleistung=4.8\nTimer=0\n"
                                         "InputDir=") +
                 input + wxS("\nOutputDir=") + output + wxS("\nInbetriebnahme=") +
                 Ymd(start - wxDateSpan::Day(), "%d.%m.%Y") + wxS("\n") + moreSettings);
        wxFFile file(settings, wxS("wb"));
        EXPECT_EQ(file.Write(bytes.data(), bytes.size()), bytes.size());
        wxFFile pointer(home + wxS("/Heliovane.ini"), wxS("wb"));
        EXPECT_TRUE(pointer.Write(wxS("ConfigFile=") + settings + wxS("\n")));
    }
    ~DemoHome()
    {
        if (!home.empty())
            wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
    }
    std::string Home() const { return std::string(home.utf8_str()); }
    bool Has(const wxString& name) const { return wxFileName::FileExists(output + wxS("/") + name); }
    // Every file of the output folder, hidden ones too, with its size: a
    // line each.
    wxString Listing() const
    {
        wxArrayString names;
        wxDir::GetAllFiles(output, &names, wxString(), wxDIR_FILES | wxDIR_HIDDEN);
        names.Sort();
        wxString text;
        for (const wxString& name : names)
            text << wxFileName(name).GetFullName() << wxS(" ") << wxFileName::GetSize(name).ToString() << wxS("\n");
        return text;
    }

    // The bytes of a file below home.
    std::string Bytes(const wxString& name) const
    {
        wxFFile file(home + wxS("/") + name, wxS("rb"));
        std::string bytes(file.IsOpened() ? static_cast<size_t>(file.Length()) : 0, '\0');
        if (!bytes.empty() && file.Read(&bytes[0], bytes.size()) != bytes.size())
            bytes.clear();
        return bytes;
    }

    wxString home, input, output;
    wxDateTime start, end;
};

// The width of the picture at path; 0 when there is none.
int PictureWidth(const wxString& path)
{
    wxFFileInputStream in(path);
    int width = 0, height = 0;
    return in.IsOk() && ReadPictureSize(in, width, height) ? width : 0;
}

const std::string kProgram = std::string(HELIOVANE_BIN_DIR) + "/heliovane";

// Starts the program in demo's home, waits for the last file of its report
// run at start (the banner) and closes it as its close box does. False, with
// a failure, when it ended by itself.
bool RunReportAndClose(const DemoHome& demo)
{
    RunningProgram program(kProgram, demo.Home());
    if (!program.Started()) {
        ADD_FAILURE() << "not started";
        return false;
    }
    wxStopWatch watch;
    while (!demo.Has(wxS("banner.png")) && program.Alive() && watch.Time() < 300000)
        wxMilliSleep(200);
    if (!program.Alive()) {
        ADD_FAILURE() << "the program ended by itself, status " << program.Ended();
        return false;
    }
    program.CloseAndWait();
    EXPECT_EQ(program.Ended(), 0) << "waitpid status";
    return true;
}

// With the automatic report on, the first start imports the workbooks of the
// input folder and writes the whole site, with no one at the keyboard.
TEST(EndToEnd, FirstStartWritesTheWholeSite)
{
    DemoHome demo;
    ASSERT_FALSE(demo.home.empty());
    const wxDateTime start = demo.start, end = demo.end;
    std::vector<wxString> expected = {wxS("index.html"), wxS("archiv.html"), wxS("archiv.png"),
                                      wxS("top12.html"), wxS("top12.png"),   wxS("CO2.png"),
                                      wxS("css.css"),    wxS("months.js"),   wxS("banner.png")};
    for (wxDateTime m = start; !m.IsLaterThan(end); m += wxDateSpan::Month()) {
        expected.push_back(Ymd(m, "%Y%m.html"));
        expected.push_back(Ymd(m, "%Y%m.png"));
    }
    expected.push_back(Ymd(end, "%Y%m.html"));
    expected.push_back(Ymd(end, "%Y.png"));
    for (int back = 0; back < 3; ++back) {
        const wxDateTime day = end - wxDateSpan::Days(back);
        for (const char* f : {"%Y%m%d.png", "%Y%m%d_.png", "%Y%m%d.html"})
            expected.push_back(Ymd(day, f));
    }
    auto missing = [&] {
        std::vector<wxString> gone;
        for (const wxString& name : expected)
            if (!demo.Has(name))
                gone.push_back(name);
        return gone;
    };

    RunningProgram program(kProgram, demo.Home());
    ASSERT_TRUE(program.Started());
    wxStopWatch watch;
    while (!missing().empty() && program.Alive() && watch.Time() < 300000)
        wxMilliSleep(200);
    wxMilliSleep(500);   // the last file may still be being written
    const bool alive = program.Alive();
    program.Stop();

    EXPECT_EQ(missing(), std::vector<wxString>()) << "after " << watch.Time() << " ms";
    EXPECT_TRUE(alive) << "the program ended by itself";
    EXPECT_NE(demo.Bytes(wxS("output/index.html")).find("Testdak"), std::string::npos);
}

// Under a file-size limit (ulimit -f) a write beyond it fails as on a full
// disk: the program goes on to its run's end and stays, and no temporary
// file is left behind.
TEST(EndToEnd, AFileSizeLimitFailsTheWritesBeyondIt)
{
    DemoHome demo;
    ASSERT_FALSE(demo.home.empty());
    RunningProgram program(kProgram, demo.Home(), 2048);
    ASSERT_TRUE(program.Started());
    // months.js is small, and written after the charts and pages; the
    // banner follows. The run is over once the folder stays as it is.
    wxStopWatch watch;
    while (!demo.Has(wxS("months.js")) && program.Alive() && watch.Time() < 300000)
        wxMilliSleep(200);
    for (wxString before, now = demo.Listing(); program.Alive() && watch.Time() < 300000 &&
                                                (before != now || before.empty());) {
        before = now;
        wxMilliSleep(3000);
        now = demo.Listing();
    }
    const bool alive = program.Alive();
    program.Stop();

    EXPECT_TRUE(alive) << "the program ended by itself, status " << program.Ended();
    EXPECT_TRUE(demo.Has(wxS("months.js")));
    EXPECT_FALSE(demo.Has(wxS("archiv.html"))) << "a page beyond the limit";
    EXPECT_FALSE(demo.Has(wxS("CO2.png"))) << "a chart beyond the limit";
    EXPECT_FALSE(demo.Listing().Contains(wxS(".tmp "))) << "left behind:\n" << demo.Listing();
}

// A chart size beyond what can be drawn, and a chart of that size that an
// earlier run left in the output folder, shown by the start page: the
// program starts (the preview leaves the picture out), runs at the default
// size, which redraws the chart, and closes normally, started shown or
// hidden alike.
TEST(EndToEnd, AHugeChartSizeAndChartDoNotEndTheProgram)
{
    for (const char* argument : {"", "-t"}) {
        SCOPED_TRACE(argument);
        DemoHome demo(wxS("ImageWidth=40000\n"));
        ASSERT_FALSE(demo.home.empty());
        ASSERT_TRUE(wxFileName::Mkdir(demo.output));
        const wxString chartName = Ymd(demo.end, "%Y%m.png");
        const wxString chart = demo.output + wxS("/") + chartName;
        ASSERT_TRUE(wxImage(40000, 400).SaveFile(chart, wxBITMAP_TYPE_PNG));
        wxFFile index(demo.output + wxS("/index.html"), wxS("wb"));
        ASSERT_TRUE(index.Write(wxS("<html><body><p>Vorige Seite</p><img src=\"") + chartName +
                                wxS("\"></body></html>\n")));
        index.Close();

        RunningProgram program(kProgram, demo.Home(), RLIM_INFINITY, argument);
        ASSERT_TRUE(program.Started());
        wxStopWatch watch;
        while ((PictureWidth(chart) != 600 || !demo.Has(wxS("banner.png"))) && program.Alive() &&
               watch.Time() < 300000)
            wxMilliSleep(200);
        wxMilliSleep(1000);   // the run's last steps
        ASSERT_TRUE(program.Alive()) << "the program ended by itself, status " << program.Ended();
        EXPECT_EQ(PictureWidth(chart), 600);

        program.CloseAndWait();
        EXPECT_EQ(program.Ended(), 0) << "waitpid status";
        const std::string saved = demo.Bytes(wxS("anlage.ini"));
        EXPECT_NE(saved.find("ImageWidth=600\r\n"), std::string::npos) << saved;
    }
}

// The settings file in the forms editors save it: the program reads each
// whole (the name stands right on the start page, in the pages' Windows-1252)
// and saves it at its close in the usual Windows-1252 CR LF form, with a key
// the file lacked (a damaged file would be left as it is).
TEST(EndToEnd, SettingsFilesAsEditorsSaveThemAreReadAndSavedAtClose)
{
    const std::string name = "M\xFCller-Stra\xDF" "e \x80 Anlage";
    const auto crLf = [](const wxString& text) {
        std::string bytes;
        for (const char c : ToCp1252(text)) {
            if (c == '\n')
                bytes += '\r';
            bytes += c;
        }
        return bytes;
    };
    const struct {
        const char* what;
        SettingsForm form;
    } forms[] = {
        {"Windows-1252, CR LF", crLf},
        {"Windows-1252, CR LF, ending in 0x1A",
         [&](const wxString& text) {
             const std::string bytes = crLf(text);
             return bytes.substr(0, bytes.size() - 2) + "\x1A";
         }},
        {"Windows-1252, CR LF, a line end, then 0x1A", [&](const wxString& text) { return crLf(text) + "\x1A"; }},
        {"a line of a form feed",
         [&](const wxString& text) { return WithBefore(crLf(text), "Autoreport=", "\f\r\n"); }},
        {"UTF-8, LF", [](const wxString& text) { return Utf8(ToCp1252(text)); }},
        {"UTF-8, CR LF, with its byte-order mark", [&](const wxString& text) { return Utf8(crLf(text), true); }},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.what);
        DemoHome demo(wxString(), FromCp1252(name), f.form);
        ASSERT_FALSE(demo.home.empty());
        ASSERT_EQ(demo.Bytes(wxS("anlage.ini")).find("BackupDirFTP"), std::string::npos);
        if (!RunReportAndClose(demo))
            continue;

        EXPECT_NE(demo.Bytes(wxS("output/index.html")).find(name), std::string::npos);
        const std::string saved = demo.Bytes(wxS("anlage.ini"));
        EXPECT_EQ(saved.compare(0, 5 + name.size() + 2, "Name=" + name + "\r\n"), 0) << saved;
        EXPECT_NE(saved.find("\r\nBackupDirFTP=backup\r\n"), std::string::npos) << saved;
        EXPECT_EQ(saved.find_first_of("\x1A\f"), std::string::npos) << saved;
        for (size_t at = saved.find('\n'); at != std::string::npos; at = saved.find('\n', at + 1))
            EXPECT_TRUE(at > 0 && saved[at - 1] == '\r') << "a line end at " << at;
    }
}

// Files the user keeps as they are: a pointer file saved as UTF-8 that names
// a settings file in a folder whose name Windows-1252 lacks letters of, one
// that names the settings by a path relative to the home folder, one made
// read-only, and a settings file made read-only. The program finds and uses
// the settings (their name stands on the start page), and after its close
// each file holds the bytes it held before (a read-only one its mode too).
TEST(EndToEnd, PointerAndSettingsFilesTheUserKeepsStayAsTheyWere)
{
    const auto modeOf = [](const DemoHome& demo, const wxString& name) {
        struct stat st {};
        const std::string path = std::string((demo.home + wxS("/") + name).utf8_str());
        return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    const struct {
        const char* what;
        // Readies the home folder; gives the file below it that must stay as it is.
        std::function<wxString(const DemoHome&)> prepare;
    } cases[] = {
        {"a pointer file in UTF-8 naming a folder \"Łódź\"",
         [](const DemoHome& demo) {
             const std::string folder = demo.Home() + "/\xC5\x81\xC3\xB3" "d\xC5\xBA";
             EXPECT_EQ(mkdir(folder.c_str(), 0700), 0);
             EXPECT_EQ(rename((demo.Home() + "/anlage.ini").c_str(), (folder + "/anlage.ini").c_str()), 0);
             std::ofstream(demo.Home() + "/Heliovane.ini", std::ios::binary)
                 << "ConfigFile=" << folder << "/anlage.ini\n";
             return wxS("Heliovane.ini");
         }},
        {"a settings file of mode 0444",
         [](const DemoHome& demo) {
             EXPECT_EQ(chmod((demo.Home() + "/anlage.ini").c_str(), 0444), 0);
             return wxS("anlage.ini");
         }},
        {"a pointer file naming the settings relative to the home folder",
         [](const DemoHome& demo) {
             std::ofstream(demo.Home() + "/Heliovane.ini", std::ios::binary) << "ConfigFile=anlage.ini\n";
             return wxS("Heliovane.ini");
         }},
        // The program starts in the home folder: default.ini there holds the settings.
        {"a pointer file of mode 0444 holding only a comment",
         [](const DemoHome& demo) {
             EXPECT_EQ(rename((demo.Home() + "/anlage.ini").c_str(), (demo.Home() + "/default.ini").c_str()), 0);
             std::ofstream(demo.Home() + "/Heliovane.ini", std::ios::binary) << "; Einstellungen: default.ini\n";
             EXPECT_EQ(chmod((demo.Home() + "/Heliovane.ini").c_str(), 0444), 0);
             return wxS("Heliovane.ini");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DemoHome demo;
        ASSERT_FALSE(demo.home.empty());
        const wxString kept = c.prepare(demo);
        const std::string before = demo.Bytes(kept);
        const unsigned mode = modeOf(demo, kept);
        const bool hadDefault = wxFileName::Exists(demo.home + wxS("/default.ini"), wxFILE_EXISTS_ANY);
        ASSERT_FALSE(before.empty());
        if (!RunReportAndClose(demo))
            continue;
        EXPECT_NE(demo.Bytes(wxS("output/index.html")).find("Testdak"), std::string::npos) << "the settings used";
        EXPECT_EQ(demo.Bytes(kept), before);
        EXPECT_EQ(modeOf(demo, kept), mode);
        EXPECT_EQ(wxFileName::Exists(demo.home + wxS("/default.ini"), wxFILE_EXISTS_ANY), hadDefault);
    }
}

} // namespace

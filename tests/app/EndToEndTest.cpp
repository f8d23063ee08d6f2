#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "TestEnvironment.h"

namespace {

// The program itself, started like a user starts it, in a home folder of its
// own; killed at the end.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::string& home)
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
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        const int log = open((home + "/program-output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(home.c_str()) != 0)
                _exit(126);
            if (log >= 0) {
                dup2(log, 1);
                dup2(log, 2);
            }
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
            return false;
        }
        return true;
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
};

wxString Ymd(const wxDateTime& d, const char* format)
{
    return d.Format(wxString::FromUTF8(format));
}

// With the automatic report on, the first start imports the workbooks of the
// input folder and writes the whole site, with no one at the keyboard.
TEST(EndToEnd, FirstStartWritesTheWholeSite)
{
    char pattern[] = "/tmp/heliovane-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const wxString home = wxString::FromUTF8(pattern);
    const wxString input = home + wxS("/input"), output = home + wxS("/output");

    wxDateTime end = wxDateTime::Today() - wxDateSpan::Day();
    const wxDateTime start = end - wxDateSpan::Days(75);
    const std::string tool = std::string("/usr/bin/python3 '") + HELIOVANE_SOURCE_DIR +
                             "/tools/make-demo-workbooks.py' --power-days 3 --out '" +
                             std::string(input.utf8_str()) + "' --start " +
                             std::string(start.FormatISODate().utf8_str()) + " --end " +
                             std::string(end.FormatISODate().utf8_str());
    ASSERT_EQ(system(tool.c_str()), 0);

    const wxString settings = home + wxS("/anlage.ini");
    {
        wxFFile file(settings, wxS("wb"));
        ASSERT_TRUE(file.Write(wxS("Name=Testdak\nAutoreport=1\nQuelle=0\nDaily=1\nTop=1\nExpert=1\n"
                                   "Sheet=Summe\nSerienWR=2100000001\\n2100000002\nNennleistung=4.8\nTimer=0\n"
                                   "InputDir=") + input + wxS("\nOutputDir=") + output +
                               wxS("\nInbetriebnahme=") + Ymd(start - wxDateSpan::Day(), "%d.%m.%Y") +
                               wxS("\n")));
        wxFFile pointer(home + wxS("/Heliovane.ini"), wxS("wb"));
        ASSERT_TRUE(pointer.Write(wxS("ConfigFile=") + settings + wxS("\n")));
    }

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
            if (!wxFileName::FileExists(output + wxS("/") + name))
                gone.push_back(name);
        return gone;
    };

    RunningProgram program(std::string(HELIOVANE_BIN_DIR) + "/heliovane", pattern);
    ASSERT_TRUE(program.Started());
    wxStopWatch watch;
    while (!missing().empty() && program.Alive() && watch.Time() < 300000)
        wxMilliSleep(200);
    wxMilliSleep(500);   // the last file may still be being written
    const bool alive = program.Alive();
    program.Stop();

    EXPECT_EQ(missing(), std::vector<wxString>()) << "after " << watch.Time() << " ms";
    EXPECT_TRUE(alive) << "the program ended by itself";
    wxFFile index(output + wxS("/index.html"), wxS("rb"));
    wxString page;
    ASSERT_TRUE(index.ReadAll(&page, wxConvISO8859_1));
    EXPECT_TRUE(page.Contains(wxS("Testdak")));
    wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
}

} // namespace

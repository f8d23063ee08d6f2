#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "ProgramTempDir.h"
#include "TestEnvironment.h"
#include "app/Launcher.h"

extern char** environ;

namespace {

// The launcher is tried in a child copy of this program with a desktop of
// its own (desktop entries, mimeapps.list): GLib reads the XDG folders once
// per process. In the child this variable names the file for its answer.
const char kChildAnswer[] = "HELIOVANE_LAUNCHER_ANSWER";
const char kChildPath[] = "HELIOVANE_LAUNCHER_PATH";

wxString ReadAll(const wxString& path)
{
    wxFFile file(path, wxS("rb"));
    wxString text;
    if (file.IsOpened())
        file.ReadAll(&text, wxConvUTF8);
    return text;
}

bool WriteAll(const wxString& path, const wxString& text)
{
    wxFFile file(path, wxS("wb"));
    return file.IsOpened() && file.Write(text, wxConvUTF8) && file.Close();
}

// Polls until the file exists; false after the bound.
bool WaitForFile(const wxString& path, int seconds)
{
    wxStopWatch watch;
    while (!wxFileName::FileExists(path)) {
        if (watch.Time() > seconds * 1000)
            return false;
        wxMilliSleep(50);
    }
    return true;
}

class DesktopLauncherTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = wxString::FromUTF8(NewTempFolder("desktop"));
        for (const char* sub : {"data/applications", "config", "system-data", "system-config", "sheets"})
            ASSERT_TRUE(wxFileName::Mkdir(dir + wxS("/") + wxString::FromUTF8(sub), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    }
    void TearDown() override { wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE); }

    // A text program that writes its arguments, one a line, after their
    // count; registered as the default for plain text.
    void RegisterEditor()
    {
        const wxString script = dir + wxS("/editor.sh");
        ASSERT_TRUE(WriteAll(script, wxS("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > ") +
                                         dir + wxS("/args.tmp\nmv ") + dir + wxS("/args.tmp ") + dir +
                                         wxS("/args.txt\n")));
        ASSERT_TRUE(wxFileName(script).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_WRITE |
                                                      wxPOSIX_USER_EXECUTE));
        ASSERT_TRUE(WriteAll(dir + wxS("/data/applications/heliovane-test-editor.desktop"),
                             wxS("[Desktop Entry]\nType=Application\nName=Test editor\nExec=") + script +
                                 wxS(" %f\nMimeType=text/plain;\n")));
        ASSERT_TRUE(WriteAll(dir + wxS("/config/mimeapps.list"),
                             wxS("[Default Applications]\ntext/plain=heliovane-test-editor.desktop\n")));
    }

    // Runs OpenAsText(path) in the child; its result, or "" when the child
    // failed or did not end in time.
    wxString OpenInChild(const wxString& path)
    {
        const std::string d(dir.utf8_str());
        std::vector<std::string> env = {
            "XDG_DATA_HOME=" + d + "/data",
            "XDG_DATA_DIRS=" + d + "/system-data",
            "XDG_CONFIG_HOME=" + d + "/config",
            "XDG_CONFIG_DIRS=" + d + "/system-config",
            "HOME=" + d,
            // No session bus: nothing to find, nothing started to find one.
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + d + "/no-bus",
            std::string(kChildAnswer) + "=" + d + "/answer.txt",
            std::string(kChildPath) + "=" + std::string(path.utf8_str()),
        };
        for (char** var = environ; *var; ++var) {
            const std::string entry(*var);
            const std::string name = entry.substr(0, entry.find('='));
            if (name.rfind("XDG_", 0) != 0 && name != "HOME" && name != "DBUS_SESSION_BUS_ADDRESS")
                env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        std::string self = "/proc/self/exe";
        std::string filter = std::string("--gtest_filter=") +
                             testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
        char* argv[] = {self.data(), filter.data(), nullptr};
        // The child's own test report goes to a file, not into ours.
        const std::string childLog = d + "/child.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, childLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t child = -1;
        const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return wxString();
        int status = 0;
        wxStopWatch watch;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (watch.Time() > 60000) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return wxString();
            }
            wxMilliSleep(50);
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ADD_FAILURE() << "the child failed:\n" << ReadAll(dir + wxS("/child.log"));
            return wxString();
        }
        return ReadAll(dir + wxS("/answer.txt"));
    }

    // True in the child: do the one call and write its result.
    static bool ActAsChild()
    {
        const char* answer = std::getenv(kChildAnswer);
        if (!answer)
            return false;
        DesktopLauncher launcher;
        const bool found = launcher.OpenAsText(wxString::FromUTF8(std::getenv(kChildPath)));
        EXPECT_TRUE(WriteAll(wxString::FromUTF8(answer), found ? wxS("found") : wxS("none")));
        return true;
    }

    wxString dir;
};

// The path reaches the program as its one argument, with its blanks, quotes
// and shell characters as they stand: no shell split or expanded it.
TEST_F(DesktopLauncherTest, TextFileOpensInTheTextProgramWithThePathAsOneArgument)
{
    if (ActAsChild())
        return;
    RegisterEditor();
    const wxString sheet = dir + wxS("/sheets/my style; echo $HOME 'x' \"y\" #.css");
    ASSERT_TRUE(WriteAll(sheet, wxS("body {}\n")));
    ASSERT_EQ(OpenInChild(sheet), wxS("found"));
    ASSERT_TRUE(WaitForFile(dir + wxS("/args.txt"), 30)) << "the text program was not started";
    EXPECT_EQ(ReadAll(dir + wxS("/args.txt")), wxS("1\n") + sheet + wxS("\n"));
}

TEST_F(DesktopLauncherTest, NoTextProgramIsNoneFound)
{
    if (ActAsChild())
        return;
    EXPECT_EQ(OpenInChild(dir + wxS("/sheets/css.css")), wxS("none"));
}

} // namespace

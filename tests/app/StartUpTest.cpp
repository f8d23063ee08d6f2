/*
 * Checks the start-up helpers: the window title built from a settings file path, the tray flag
 * read from the command line, and the folder of the running program. The table-driven tests run
 * every case through the function and tag each failure with its input.
 */
#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "app/StartUp.h"

namespace {

TEST(WindowTitle, NamesTheSettingsFileWithoutFolderAndExtension)
{
    // The cases strip both backslash and slash folders and only the last extension
    // ("my.settings.ini" gives "my.settings"). A name without an extension stays whole, and
    // non-ASCII names must survive the UTF-8 conversion.
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"D:\\x\\my.settings.ini", "Heliovane - my.settings"},
        {"C:\\Daten\\anlage.ini", "Heliovane - anlage"},
        {"D:/x/my.settings.ini", "Heliovane - my.settings"},
        {"/home/user/default.ini", "Heliovane - default"},
        {"/srv/site.d/plain", "Heliovane - plain"},
        {"anlage.ini", "Heliovane - anlage"},
        {"/tmp/Zürich Dach.ini", "Heliovane - Zürich Dach"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowTitle(U8(c.path)), U8(c.title)) << c.path;
}

// An empty list gives an empty array, which the last StartsHidden case uses to stand for no
// arguments at all.
wxArrayString Args(std::initializer_list<const char*> list)
{
    wxArrayString args;
    for (const char* s : list)
        args.Add(U8(s));
    return args;
}

TEST(StartsHidden, LooksOnlyAtTheFirstArgument)
{
    // The expected flag is true exactly when the entry after the program name contains "-t",
    // case-sensitively. A "-t" further along does not count.
    const struct {
        std::initializer_list<const char*> args;
        bool hidden;
    } cases[] = {
        {{"heliovane"}, false},
        {{"heliovane", "-t"}, true},
        {{"heliovane", "x-tx"}, true},
        {{"heliovane", "--tray"}, true},
        {{"heliovane", "-T"}, false},
        {{"heliovane", "t"}, false},
        {{"heliovane", ""}, false},
        {{"heliovane", "-x", "-t"}, false},
        {{"heliovane", "-t", "-x"}, true},
        {{}, false},
    };
    for (const auto& c : cases) {
        const wxArrayString args = Args(c.args);
        EXPECT_EQ(StartsHidden(args), c.hidden) << wxJoin(args, ' ').utf8_str().data();
    }
}

TEST(ProgramDirectory, IsTheFolderOfTheRunningTestProgram)
{
    // HELIOVANE_BIN_DIR comes from the build, so this only holds for the test binary run from its
    // build folder.
    const wxString dir = ProgramDirectory();
    EXPECT_EQ(dir, wxString::FromUTF8(HELIOVANE_BIN_DIR));
    EXPECT_FALSE(dir.EndsWith(wxS("/")));
}

} // namespace

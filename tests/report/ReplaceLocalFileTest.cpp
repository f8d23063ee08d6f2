#include <sys/stat.h>
#include <unistd.h>
#include <wx/file.h>
#include <wx/filename.h>

#include "ChartTestSupport.h"
#include "SiteFixture.h"
#include "yield/ReplaceLocalFile.h"

namespace {

void Write(const wxString& path, const std::string& bytes)
{
    wxFile file(path, wxFile::write);
    ASSERT_TRUE(file.IsOpened());
    ASSERT_TRUE(WriteAll(file, bytes));
}

int Mode(const wxString& path)
{
    struct stat st {};
    EXPECT_EQ(0, stat(path.fn_str(), &st));
    return int(st.st_mode & 07777);
}

TEST(ReplaceLocalFile, ReplacesTheFileAndKeepsItsPermissions)
{
    TempDir dir;
    const wxString path = dir.File(wxS("index.html"));
    Write(path, "old");
    ASSERT_EQ(0, chmod(path.fn_str(), 0640));
    EXPECT_TRUE(ReplaceLocalFile(path, "new page"));
    EXPECT_EQ("new page", ReadBytes(path));
    EXPECT_EQ(0640, Mode(path));
    EXPECT_EQ(std::vector<wxString>{wxS("index.html")}, dir.Files());
}

TEST(ReplaceLocalFile, ALeftOverTemporaryLinkIsNotFollowed)
{
    TempDir dir;
    const wxString victim = dir.File(wxS("victim"));
    Write(victim, "keep me");
    ASSERT_EQ(0, symlink(victim.fn_str(), dir.File(wxS(".chart.png.tmp")).fn_str()));
    EXPECT_TRUE(ReplaceLocalFile(dir.File(wxS("chart.png")), "png"));
    EXPECT_EQ("keep me", ReadBytes(victim));
    EXPECT_EQ("png", ReadBytes(dir.File(wxS("chart.png"))));
    EXPECT_EQ((std::vector<wxString>{wxS("chart.png"), wxS("victim")}), dir.Files());
}

// A full disk, or a folder that cannot be written: false, the old file as it
// was, and no temporary file left.
TEST(ReplaceLocalFile, FailureLeavesTheOldFileWhole)
{
    TempDir dir;
    const wxString path = dir.File(wxS("chart.png"));
    Write(path, "old chart");
    {
        FileSizeLimit full(100);
        EXPECT_FALSE(ReplaceLocalFile(path, std::string(1000, 'x')));
    }
    EXPECT_EQ("old chart", ReadBytes(path));
    EXPECT_EQ(std::vector<wxString>{wxS("chart.png")}, dir.Files());

    TestLog().text.clear();
    EXPECT_FALSE(ReplaceLocalFile(dir.Path() + wxS("/missing/chart.png"), "png"));
    EXPECT_TRUE(TestLog().text.Contains(wxS("missing/chart.png")));
    // The temporary was never made: nothing to remove, nothing more to tell.
    EXPECT_FALSE(TestLog().text.Contains(wxS("removed"))) << TestLog().text;
}

// Writes to the full device itself fail; nothing is taken as written.
TEST(WriteAll, FailsOnTheFullDevice)
{
    wxFile full(wxS("/dev/full"), wxFile::write);
    ASSERT_TRUE(full.IsOpened());
    EXPECT_FALSE(WriteAll(full, std::string(100000, 'x')));
}

} // namespace

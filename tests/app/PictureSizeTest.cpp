#include <gtest/gtest.h>
#include <string>
#include <wx/image.h>
#include <wx/mstream.h>

#include "app/PictureSize.h"

namespace {

std::string Encoded(const wxImage& image, wxBitmapType type)
{
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, type));
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

bool SizeOf(const std::string& bytes, int& width, int& height)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return ReadPictureSize(in, width, height);
}

// Each format the toolkit writes, read back from its header; content that
// is no picture of these, or a header cut short, tells no size.
TEST(PictureSize, ReadFromTheHeaderAlone)
{
    wxImage image(123, 45);
    std::string jpegWithSegments = Encoded(image, wxBITMAP_TYPE_JPEG);
    // A long segment (as EXIF data is) before the frame header.
    const std::string comment = "\xFF\xFE" + std::string("\x80\x02", 2) + std::string(0x8000, 'x');
    jpegWithSegments.insert(2, comment);
    const struct {
        const char* what;
        std::string bytes;
        bool read;
    } cases[] = {
        {"PNG", Encoded(image, wxBITMAP_TYPE_PNG), true},
        {"JPEG", Encoded(image, wxBITMAP_TYPE_JPEG), true},
        {"JPEG with a long segment first", jpegWithSegments, true},
        // The toolkit writes GIF only from a palette: the screen descriptor by hand.
        {"GIF", std::string("GIF89a\x7b\x00\x2d\x00\xf7\x00\x00", 13) + std::string(3 * 256, '\0') + ";", true},
        {"BMP", Encoded(image, wxBITMAP_TYPE_BMP), true},
        {"PNG cut in its header", Encoded(image, wxBITMAP_TYPE_PNG).substr(0, 20), false},
        {"JPEG cut before its frame", jpegWithSegments.substr(0, 1000), false},
        {"text", "<html>no picture</html>", false},
        {"nothing", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int width = 0, height = 0;
        ASSERT_EQ(SizeOf(c.bytes, width, height), c.read);
        if (c.read) {
            EXPECT_EQ(width, 123);
            EXPECT_EQ(height, 45);
        }
    }
}

} // namespace

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "report/ChartKit.h"
#include "report/PngEncoder.h"

namespace {

// Drawn as the charts are: a memory DC on a new bitmap.
wxBitmap DrawnBitmap(int width, int height)
{
    wxBitmap bitmap(width, height);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(255, 255, 224)));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(0, 255, 0), 1, wxPENSTYLE_DOT));
    for (int y = 10; y < height; y += 37)
        dc.DrawLine(0, y, width, y);
    dc.SetBrush(wxBrush(wxColour(199, 21, 133)));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(width / 4, height / 3, width / 5 + 1, height / 2);
    dc.SetPen(wxPen(wxColour(0, 0, 255), 2));
    for (int x = 0; x + 7 < width; x += 7)
        dc.DrawLine(x, height - 1 - (x * 13) % height, x + 7, height - 1 - ((x + 7) * 13) % height);
    dc.SetFont(ChartKit::BodyFont());
    dc.DrawText(wxS("Dag  verloop 21.06.2026 Tot: 31,42 kWh"), 3, 2);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxImage NoiseImage(int width, int height, unsigned seed, int levels)
{
    wxImage image(width, height, false);
    std::mt19937 random(seed);
    unsigned char* data = image.GetData();
    for (int i = 0; i < width * height * 3; ++i)
        data[i] = static_cast<unsigned char>(random() % unsigned(levels) * (255 / (levels - 1)));
    return image;
}

// What the toolkit's PNG handler writes for the bitmap's image.
std::string ToolkitPng(const wxBitmap& bitmap)
{
    std::string bytes;
    EXPECT_TRUE(EncodePng(bitmap.ConvertToImage(), bytes));
    return bytes;
}

TEST(EncodePng, WritesTheToolkitsBytesForEveryKindOfPicture)
{
    struct Case {
        const char* what;
        wxBitmap bitmap;
    };
    Case cases[] = {
        {"a chart", DrawnBitmap(600, 400)},
        {"a banner", DrawnBitmap(200, 120)},
        {"a narrow strip", DrawnBitmap(1, 300)},
        {"a flat line", DrawnBitmap(599, 3)},
        {"a large chart (several compressed blocks)", DrawnBitmap(2000, 1500)},
        {"one pixel", wxBitmap(NoiseImage(1, 1, 7, 256))},
        {"noise that does not compress", wxBitmap(NoiseImage(613, 409, 1, 256))},
        {"few colours (every filter wins somewhere)", wxBitmap(NoiseImage(300, 200, 2, 3))},
        {"one colour", wxBitmap(wxImage(64, 48, true))},
    };
    for (Case& c : cases) {
        ASSERT_TRUE(c.bitmap.IsOk()) << c.what;
        const std::string expected = ToolkitPng(c.bitmap);
        std::string bytes;
        ASSERT_TRUE(EncodePng(c.bitmap, bytes)) << c.what;
        EXPECT_EQ(bytes.size(), expected.size()) << c.what;
        EXPECT_TRUE(bytes == expected) << c.what;
    }
}

TEST(EncodePng, PicturesWithAlphaOrAMaskGoTheToolkitsWay)
{
    wxImage withAlpha = NoiseImage(40, 30, 3, 256);
    withAlpha.InitAlpha();
    withAlpha.SetAlpha(5, 5, 17);
    wxBitmap alpha(withAlpha);
    wxBitmap masked(NoiseImage(40, 30, 4, 2));
    masked.SetMask(new wxMask(masked, *wxBLACK));
    for (wxBitmap* bitmap : {&alpha, &masked}) {
        std::string bytes;
        ASSERT_TRUE(EncodePng(*bitmap, bytes));
        EXPECT_TRUE(bytes == ToolkitPng(*bitmap));
    }
}

TEST(EncodePng, NothingFromAnInvalidPicture)
{
    wxBitmap none;
    std::string bytes = "old";
    EXPECT_FALSE(EncodePng(none, bytes));
    EXPECT_FALSE(EncodePng(wxImage(), bytes));
}

} // namespace

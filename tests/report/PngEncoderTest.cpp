/*
 * Checks that EncodePng writes byte for byte the same PNG as wxImage's own handler, whether it
 * starts from a drawing DC, a wxImage or raw RGB rows. For raw RGB it also checks that the
 * encoder's own choice of row filter equals libpng's rule. Pictures with alpha or a mask must come
 * out as the handler writes them, and a DC or image without a picture gives false.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "report/ChartKit.h"
#include "report/PngEncoder.h"

namespace {

using Drawing = std::function<void(wxDC&, int width, int height)>;

// Lines, a bar and text, as the charts draw them.
void DrawChartLike(wxDC& dc, int width, int height)
{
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
}

wxImage NoiseImage(int width, int height, unsigned seed, int levels)
{
    // The data is not cleared, because the loop below sets every byte.
    wxImage image(width, height, false);
    std::mt19937 random(seed);
    unsigned char* data = image.GetData();
    for (int i = 0; i < width * height * 3; ++i)
        data[i] = static_cast<unsigned char>(random() % unsigned(levels) * (255 / (levels - 1)));
    return image;
}

Drawing Noise(unsigned seed, int levels)
{
    // Seed and levels are captured by value, so each call draws the same noise.
    return [=](wxDC& dc, int width, int height) {
        dc.DrawBitmap(wxBitmap(NoiseImage(width, height, seed, levels)), 0, 0);
    };
}

// Draws into a new bitmap and encodes it from the drawing DC, as the charts
// do; expected is what the toolkit's handler writes for the bitmap.
void Encode(const Drawing& draw, wxBitmap& bitmap, std::string& bytes, std::string& expected)
{
    {
        // The DC lives in its own scope, so the bitmap is no longer selected into it when
        // ConvertToImage reads it.
        wxMemoryDC dc(bitmap);
        draw(dc, bitmap.GetWidth(), bitmap.GetHeight());
        // A failing ASSERT here only returns from Encode; the caller then compares the unfilled
        // strings and fails too.
        ASSERT_TRUE(EncodePng(dc, bytes));
    }
    ASSERT_TRUE(EncodePng(bitmap.ConvertToImage(), expected));
}

TEST(EncodePng, WritesTheToolkitsBytesForEveryKindOfPicture)
{
    const struct {
        const char* what;
        int width, height;
        Drawing draw;
    } cases[] = {
        {"a chart", 600, 400, DrawChartLike},
        {"a banner", 200, 120, DrawChartLike},
        {"a narrow strip", 1, 300, DrawChartLike},
        {"a flat line", 599, 3, DrawChartLike},
        {"a large chart (many compressed blocks)", 2000, 1500, DrawChartLike},
        {"one pixel", 1, 1, Noise(7, 256)},
        {"noise that does not compress", 613, 409, Noise(1, 256)},
        {"few colours (every row filter wins somewhere)", 300, 200, Noise(2, 3)},
        {"nothing drawn", 64, 48, [](wxDC&, int, int) {}},
    };
    for (const auto& c : cases) {
        wxBitmap bitmap(c.width, c.height);
        std::string bytes, expected;
        Encode(c.draw, bitmap, bytes, expected);
        // Sizes are compared first so a length mismatch shows plainly, and EXPECT_TRUE on the
        // whole strings keeps large byte strings out of the failure message.
        EXPECT_EQ(bytes.size(), expected.size()) << c.what;
        EXPECT_TRUE(bytes == expected) << c.what;
    }
}

// Each row's filter chosen by the encoder gives libpng's own bytes; should a
// libpng pick its filters by another rule, this fails before the charts change.
TEST(EncodePng, ChoosesEachRowsFilterAsLibpngDoes)
{
    using Pixels = std::function<unsigned char(int x, int y, int channel)>;
    // A fixed seed makes each case repeatable, and since both noise functions draw from the one
    // generator, the pixel order below, row by row, then x, then channel, fixes the values.
    std::mt19937 random(11);
    const auto noise = [&random](int, int, int) { return static_cast<unsigned char>(random()); };
    const auto fewLevels = [&random](int, int, int) { return static_cast<unsigned char>(random() % 3 * 127); };
    const struct {
        const char* what;
        int width, height;
        Pixels pixel;
    } cases[] = {
        {"noise", 257, 64, noise},
        {"noise of three levels", 300, 80, fewLevels},
        {"flat", 600, 40, [](int, int, int) { return 200; }},
        {"black (rows of zeros)", 33, 20, [](int, int, int) { return 0; }},
        {"horizontal stripes", 101, 90, [](int, int y, int c) { return (y / 7) % 2 ? 0 : 40 * c + 9; }},
        {"vertical stripes", 99, 30, [](int x, int, int c) { return (x / 3) % 2 ? 255 : 128 + c; }},
        {"a gradient", 255, 255, [](int x, int y, int c) { return c == 0 ? x : c == 1 ? y : (x + y) / 2; }},
        {"a diagonal gradient, odd width", 301, 77, [](int x, int y, int c) { return (x * 3 + y * 5 + c) % 256; }},
        {"bars on a background", 600, 400,
         [](int x, int y, int c) { return x % 50 < 30 && y > 100 + x % 200 ? 60 * c : 250 - c; }},
        {"one pixel", 1, 1, noise},
        {"one pixel wide", 1, 50, [&random](int, int y, int) { return y % 9 ? static_cast<unsigned char>(random()) : 0; }},
        {"one pixel high", 77, 1, noise},
        {"two pixels", 2, 2, noise},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> rgb;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int channel = 0; channel < 3; ++channel)
                    rgb.push_back(c.pixel(x, y, channel));
        std::string chosen, libpngs;
        // Both filter modes must produce identical bytes for the same rows.
        ASSERT_TRUE(EncodePng(rgb.data(), c.width, c.height, RowFilters::Chosen, chosen)) << c.what;
        ASSERT_TRUE(EncodePng(rgb.data(), c.width, c.height, RowFilters::Libpng, libpngs)) << c.what;
        EXPECT_TRUE(chosen == libpngs) << c.what;
        // And the toolkit's handler agrees on the same picture.
        std::string toolkit;
        // static_data true leaves rgb owned by the vector, which outlives the image.
        ASSERT_TRUE(EncodePng(wxImage(c.width, c.height, rgb.data(), true), toolkit)) << c.what;
        EXPECT_TRUE(chosen == toolkit) << c.what;
    }
}

TEST(EncodePng, PicturesWithAlphaOrAMaskGoTheToolkitsWay)
{
    // Both pictures go to the handler's path, so the bytes must equal the handler's even though
    // nothing is drawn over them.
    wxImage withAlpha = NoiseImage(40, 30, 3, 256);
    withAlpha.InitAlpha();
    withAlpha.SetAlpha(5, 5, 17);
    wxBitmap alpha(withAlpha);
    wxBitmap masked(NoiseImage(40, 30, 4, 2));
    masked.SetMask(new wxMask(masked, *wxBLACK));
    for (wxBitmap* bitmap : {&alpha, &masked}) {
        std::string bytes, expected;
        Encode([](wxDC&, int, int) {}, *bitmap, bytes, expected);
        EXPECT_TRUE(bytes == expected);
    }
}

TEST(EncodePng, NothingWithoutAPicture)
{
    // A default wxMemoryDC has no bitmap selected, and wxImage() is not a valid image, so both
    // calls give false.
    wxMemoryDC none;
    std::string bytes;
    EXPECT_FALSE(EncodePng(none, bytes));
    EXPECT_FALSE(EncodePng(wxImage(), bytes));
}

} // namespace

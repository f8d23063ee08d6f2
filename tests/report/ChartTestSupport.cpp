/*
 * Helpers for chart tests: a temporary output folder, a fixed chart configuration, a date builder,
 * and pixel probes over the PNG images the charts write. All pixel reads go through PixelAt, which
 * returns an invalid colour outside the image, so callers can pass rectangles that reach past the
 * edges. InkBox, DiffBox and TextInk share one bounding-box scan, and the four counters share one
 * clipped pixel loop. TextSize and TextInk render with the Swiss font into memory bitmaps, so
 * expected text extents can be compared with ink found in a chart.
 */
#include "ChartTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/filefn.h>

TempDir::TempDir()
{
    // CreateTempFileName creates a unique empty file. Removing it and making a directory under the
    // same name turns that unique path into a folder only the owner can access.
    wxString base = wxFileName::CreateTempFileName(wxS("charts"));
    wxRemoveFile(base);
    wxFileName::Mkdir(base, 0700);
    path_ = base;
}

TempDir::~TempDir()
{
    // Recursive removal also deletes any subfolders a test created.
    wxFileName::Rmdir(path_, wxPATH_RMDIR_RECURSIVE);
}

std::vector<wxString> TempDir::Files() const
{
    std::vector<wxString> names;
    wxDir dir(path_);
    wxString name;
    // wxDIR_FILES leaves out subdirectories. Sorting afterwards makes the result independent of
    // the order the file system returns.
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

Settings ChartSettings(const wxString& outputDir, const wxDateTime& start)
{
    Settings s;
    s.OutputDir = outputDir;
    s.ImageWidth = 600;
    s.ImageHeight = 400;
    s.Grafikhintergrund = ChartBackground;
    s.Hintergrund = wxColour(0, 0, 128);
    s.Vordergrund = *wxWHITE;
    s.BBreite = 200;
    s.BHoehe = 120;
    s.Nennleistung = 5;
    s.Inbetriebnahme = start;
    s.Name = wxS("Dak");
    s.PLZ = wxS("1234");
    for (int m = 0; m < 12; ++m)
        s.Sollwert[m] = 2 + m % 6;
    return s;
}

wxDateTime Date(int day, int month, int year, int hour, int minute)
{
    // The month argument is 1-based and is converted to wxDateTime's 0-based Month enum, so
    // Date(1, 5, 2010) is the first of May 2010.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1),
                      year, static_cast<wxDateTime::wxDateTime_t>(hour),
                      static_cast<wxDateTime::wxDateTime_t>(minute));
}

wxImage LoadPng(const wxString& path)
{
    wxImage image;
    // EXPECT rather than ASSERT lets the test go on. A missing or unreadable file leaves an
    // invalid image, and every PixelAt on it returns an invalid colour.
    EXPECT_TRUE(wxFileName::FileExists(path)) << path;
    EXPECT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_PNG)) << path;
    return image;
}

wxColour PixelAt(const wxImage& image, int x, int y)
{
    // Off the image, or on an invalid image, an invalid wxColour is returned, so probes around
    // edges need no bounds checks of their own.
    if (!image.IsOk() || x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return wxColour();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

bool ColourNear(const wxImage& image, int x, int y, const wxColour& colour, int radius)
{
    // Scans the square of side 2·radius+1 around (x, y), which is 25 pixels for radius 2, and
    // stops at the first exact match.
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (PixelAt(image, x + dx, y + dy) == colour)
                return true;
    return false;
}

wxSize TextSize(const wxString& text, int points, bool bold)
{
    // The bitmap only gives the DC something to measure against; its 10 x 10 size does not limit
    // the returned extent.
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                      bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false));
    return dc.GetTextExtent(text);
}

wxColour Named(const char* name)
{
    // Find returns an invalid colour for an unknown name, and the expectation reports that name.
    const wxColour colour = wxTheColourDatabase->Find(wxString::FromAscii(name));
    EXPECT_TRUE(colour.IsOk()) << name;
    return colour;
}

namespace {

// The smallest rectangle within r holding every pixel for which differs(x, y).
template <typename Differs>
wxRect BoxWhere(const wxRect& r, Differs differs)
{
    // Starts from an inverted box with left past right, so the first hit shrinks it. If no pixel
    // differs, right stays below left and an empty wxRect is returned.
    int left = r.GetRight() + 1, right = r.GetLeft() - 1, top = r.GetBottom() + 1, bottom = r.GetTop() - 1;
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            if (differs(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return wxRect();
    // Built from two corner points, so right and bottom are inclusive: a single differing pixel at
    // (5, 7) gives a 1 x 1 rectangle.
    return wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

} // namespace

wxRect InkBox(const wxImage& image, const wxRect& within, const wxColour& background)
{
    // Clipping to the image keeps the scan inside its bounds.
    const wxRect r = within.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    return BoxWhere(r, [&](int x, int y) { return PixelAt(image, x, y) != background; });
}

wxRect DiffBox(const wxImage& a, const wxImage& b)
{
    // Only a's bounds are scanned; b is read through PixelAt, which reads outside b's bounds as
    // invalid.
    const wxRect r(0, 0, a.GetWidth(), a.GetHeight());
    return BoxWhere(r, [&](int x, int y) { return PixelAt(a, x, y) != PixelAt(b, x, y); });
}

wxRect TextInk(const wxString& text, int points, bool bold)
{
    const wxSize size = TextSize(text, points, bold);
    // The 4-pixel margin leaves room for glyph ink that reaches past the measured extent.
    wxBitmap bitmap(size.x + 4, size.y + 4);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                          bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false));
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(text, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    // Returns the box of non-white pixels for text drawn at (0, 0), so its width is the visible
    // ink rather than the advance that TextSize reports.
    return InkBox(image, wxRect(0, 0, image.GetWidth(), image.GetHeight()), *wxWHITE);
}

namespace {

template <typename Test>
int CountPixels(const wxImage& image, const wxRect& rect, Test test)
{
    int n = 0;
    // After intersecting with the image every read is in bounds, and a rectangle wholly outside
    // the image counts zero.
    const wxRect r = rect.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            n += test(PixelAt(image, x, y)) ? 1 : 0;
    return n;
}

} // namespace

int CountColour(const wxImage& image, const wxRect& rect, const wxColour& colour)
{
    return CountPixels(image, rect, [&](const wxColour& c) { return c == colour; });
}

int CountOther(const wxImage& image, const wxRect& rect, const wxColour& colour)
{
    return CountPixels(image, rect, [&](const wxColour& c) { return c != colour; });
}

int CountDark(const wxImage& image, const wxRect& rect)
{
    // A pixel counts as dark when its channels sum below 300 out of 765. Black sums to 0 and
    // counts; ChartBackground sums to 710 and does not.
    return CountPixels(image, rect, [](const wxColour& c) { return c.Red() + c.Green() + c.Blue() < 300; });
}

int CountNear(const wxImage& image, const wxRect& rect, const wxColour& colour, int tolerance)
{
    return CountPixels(image, rect, [&](const wxColour& c) {
        // IsOk rejects invalid colours. Each channel must then lie within tolerance, so a
        // tolerance of 40 accepts (215, 0, 0) for pure red.
        return c.IsOk() && std::abs(c.Red() - colour.Red()) <= tolerance &&
               std::abs(c.Green() - colour.Green()) <= tolerance &&
               std::abs(c.Blue() - colour.Blue()) <= tolerance;
    });
}

#pragma once
#include <gtest/gtest.h>
#include <vector>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/string.h>

#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "yield/Settings.h"
#include "yield/YieldModel.h"

// A fresh output folder per test, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const wxString& Path() const { return path_; }
    wxString File(const wxString& name) const { return wxFileName(path_, name).GetFullPath(); }
    // Names of the files in the folder, hidden ones included, sorted.
    std::vector<wxString> Files() const;

private:
    wxString path_;
};

// Background of the test charts: a colour no chart element uses.
inline const wxColour ChartBackground(255, 250, 205);

// Settings of a 600 x 400 chart installation started on start.
Settings ChartSettings(const wxString& outputDir, const wxDateTime& start);

wxDateTime Date(int day, int month, int year, int hour = 0, int minute = 0);

// A loaded PNG; fails the test when the file is missing or no PNG.
wxImage LoadPng(const wxString& path);

wxColour PixelAt(const wxImage& image, int x, int y);

// True when some pixel within radius of (x, y) has the colour.
bool ColourNear(const wxImage& image, int x, int y, const wxColour& colour, int radius = 1);

// Pixels of the colour inside rect (edges included, clipped to the image).
int CountColour(const wxImage& image, const wxRect& rect, const wxColour& colour);
// Pixels inside rect within tolerance of the colour in every channel; dotted
// lines are drawn with soft dot ends and come out slightly blended.
int CountNear(const wxImage& image, const wxRect& rect, const wxColour& colour, int tolerance = 40);
// Pixels inside rect that differ from the colour.
int CountOther(const wxImage& image, const wxRect& rect, const wxColour& colour);
// Pixels inside rect much darker than the background (text strokes).
int CountDark(const wxImage& image, const wxRect& rect);

// Text extent in the charts' 10 pt body font (or another size / weight).
wxSize TextSize(const wxString& text, int points = 10, bool bold = false);

// Named colour of the toolkit's colour database (not GTK's colour names).
wxColour Named(const char* name);

// Bounding box of the pixels inside within that differ from background; an
// empty rectangle when there are none.
wxRect InkBox(const wxImage& image, const wxRect& within, const wxColour& background);
// Bounding box of the pixels where two images of one size differ.
wxRect DiffBox(const wxImage& a, const wxImage& b);
// The ink of text drawn at (0, 0) in the charts' font of that size.
wxRect TextInk(const wxString& text, int points = 10, bool bold = false);

inline void PrintTo(const wxSize& size, std::ostream* os)
{
    *os << size.x << " x " << size.y;
}

inline ::testing::AssertionResult SameColour(const wxColour& expected, const wxColour& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << expected.GetAsString(wxC2S_CSS_SYNTAX).utf8_str().data() << ", got "
           << actual.GetAsString(wxC2S_CSS_SYNTAX).utf8_str().data();
}

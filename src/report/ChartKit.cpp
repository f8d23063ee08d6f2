#include "report/ChartKit.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/region.h>

#include "report/EditorAddress.h"
#include "report/PngEncoder.h"
#include "yield/ReplaceLocalFile.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

namespace {

// Far outside any bitmap, yet safe for the toolkit's integer coordinates.
constexpr double PixelLimit = 1e6;

// Grid lines per chart stay few; the cap only guards against a broken step.
constexpr int MaxGridLines = 1000;

// Text sizes measured before, by font and text. The toolkit lays a text out
// afresh for every measurement, and chart after chart measures the same day
// numbers, units and grid labels. A kit's DC is a fresh, unscaled memory DC,
// so a size depends on nothing but the font, the resolution and the text,
// which make the key; the cache is emptied when full (each day chart's
// title is new).
class TextExtents {
public:
    wxSize Get(wxDC& dc, const wxString& text, const wxFont& font)
    {
        const wxSize ppi = dc.GetPPI();
        const wxString key = wxString::Format(wxS("%s|%d|%d|%dx%d\n"), font.GetNativeFontInfoDesc(),
                                              int(font.GetUnderlined()), int(font.GetStrikethrough()),
                                              ppi.x, ppi.y) +
                             text;
        const auto known = sizes_.find(key);
        if (known != sizes_.end())
            return known->second;
        if (sizes_.size() >= MaxTexts)
            sizes_.clear();
        wxCoord width = 0, height = 0;
        dc.GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
        return sizes_[key] = wxSize(width, height);
    }

private:
    static constexpr size_t MaxTexts = 4096;
    std::unordered_map<wxString, wxSize> sizes_;
};

TextExtents& KnownExtents()
{
    static TextExtents extents;
    return extents;
}

} // namespace

int Trunc(double x)
{
    if (!std::isfinite(x))
        return 0;
    return static_cast<int>(std::clamp(x, -PixelLimit, PixelLimit));
}

double Finite(double x)
{
    return std::isfinite(x) ? x : 0.0;
}

double GridStep(double maximum)
{
    if (!(maximum > 0) || !std::isfinite(maximum))
        return 0;
    const double x = maximum / 1.5;
    // floor(log10(x)), corrected so that exact powers of ten are not lost to rounding.
    double e = std::floor(std::log10(x));
    if (std::pow(10.0, e + 1) <= x)
        e += 1;
    else if (std::pow(10.0, e) > x)
        e -= 1;
    double s = std::pow(10.0, e);
    if (maximum < 4 * s)
        s /= 2;
    if (maximum < 4 * s)
        s /= 2;
    return s;
}

wxColour NamedColour(const wxString& name)
{
    const wxColour colour = wxTheColourDatabase->Find(name);
    return colour.IsOk() ? colour : *wxBLACK;
}

std::function<wxString(double)> KilowattPeakAxis(double nennleistung)
{
    if (!(nennleistung > 0) || !std::isfinite(nennleistung))
        return {};
    return [nennleistung](double g) { return FormatNumber(g / nennleistung, 1); };
}

static_assert(MinChartSide > 2 * ChartKit::Margin, "the smallest chart the settings allow has a plot frame");

bool ChartSizeFits(int width, int height, const wxString& path, Reporter* reporter)
{
    if (width > 2 * ChartKit::Margin && height > 2 * ChartKit::Margin)
        return true;
    if (reporter)
        reporter->Log(wxS("Grafik ") + path + wxS(" nicht erstellt: ") +
                      wxString::Format(wxS("%d x %d"), width, height) +
                      wxS(" Pixel sind zu klein.\n"));
    return false;
}

wxString ChartFile(const wxString& dir, const wxString& name)
{
    return wxFileName(dir, name).GetFullPath();
}

wxFont ChartKit::BodyFont()
{
    return wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false);
}

wxFont ChartKit::CreditFont()
{
    return wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false);
}

ChartKit::ChartKit(int width, int height, const wxColour& background, CreditPlace credit,
                   const wxString& rightUnit)
    : w_(width), h_(height)
{
    if (width <= 2 * Margin || height <= 2 * Margin)
        return;
    bitmap_.Create(width, height);
    if (!bitmap_.IsOk())
        return;
    dc_.SelectObject(bitmap_);
    if (!dc_.IsOk())
        return;
    ok_ = true;
    dc_.SetFont(BodyFont());
    const wxBrush brush(background, wxBRUSHSTYLE_SOLID);
    dc_.SetBrush(brush);
    dc_.SetBackground(brush);
    dc_.Clear();
    dc_.SetPen(*wxBLACK_PEN);
    dc_.SetTextForeground(*wxBLACK);
    creditBox_ = CreditBox(credit, rightUnit);
    // Whatever the values, nothing runs into the credit line's place.
    if (reserved_) {
        wxRegion open(0, 0, w_, h_);
        open.Subtract(creditBox_);
        dc_.SetDeviceClippingRegion(open);
    }
    dc_.DrawRectangle(Margin, Margin, w_ - 2 * Margin, h_ - 2 * Margin);
}

ChartKit::~ChartKit()
{
    if (dc_.IsOk())
        dc_.SelectObject(wxNullBitmap);
}

int ChartKit::BarHeight(double v, double maximum) const
{
    if (!(maximum > 0) || !std::isfinite(maximum))
        return 0;
    return Trunc(v * (h_ - 2 * Margin) / maximum);
}

int ChartKit::Row(double v, double maximum) const
{
    return ZeroRow() - BarHeight(v, maximum);
}

wxSize ChartKit::Extent(const wxString& text)
{
    return Extent(text, dc_.GetFont());
}

wxSize ChartKit::Extent(const wxString& text, const wxFont& font)
{
    return KnownExtents().Get(dc_, text, font);
}

void ChartKit::DrawValueGrid(double maximum, const std::function<wxString(double)>& right)
{
    const double s = GridStep(maximum);
    if (s <= 0)
        return;
    dc_.SetPen(wxPen(NamedColour(wxS("green")), 1, wxPENSTYLE_DOT));
    double g = s;
    for (int n = 0; g < maximum && n < MaxGridLines; ++n, g += s) {
        const int y = Row(g, maximum);
        const wxString label = FormatDouble("%g", g);
        const wxSize e = Extent(label);
        dc_.DrawText(label, 37 - e.x, y - e.y / 2);
        dc_.DrawLine(Margin, y, Right(), y);
        if (right) {
            const wxString value = right(g);
            if (!value.empty())
                dc_.DrawText(value, w_ - 38, y - e.y / 2);
        }
    }
}

void ChartKit::DrawLeftUnit(const wxString& text, int lift)
{
    const wxSize e = Extent(text);
    dc_.DrawText(text, Margin - e.x / 2, Margin - e.y - lift);
}

void ChartKit::DrawRightUnit(const wxString& text, int lift)
{
    const wxSize e = Extent(text);
    dc_.DrawText(text, w_ - e.x / 2 - Margin, Margin - e.y - lift);
}

void ChartKit::DrawAxisLabel(const wxString& text, double centreX)
{
    const wxSize e = Extent(text);
    dc_.DrawText(text, Trunc(centreX - e.x / 2), h_ - 36);
}

void ChartKit::DrawCentred(const wxString& text, int y)
{
    const wxSize e = Extent(text);
    dc_.DrawText(text, w_ / 2 - e.x / 2, y);
}

wxRect ChartKit::CreditBox(CreditPlace place, const wxString& rightUnit)
{
    const wxSize e = Extent(wxString(EditorAddress), CreditFont());
    switch (place) {
    case CreditPlace::TopRight:
        return wxRect(w_ - 2 - e.x, 0, e.x, e.y);
    case CreditPlace::BottomRight:
        return wxRect(w_ - 2 - e.x, h_ - e.y, e.x, e.y);
    case CreditPlace::BelowTitle: {
        // The title's row: one line of the body font at the top edge.
        const int titleHeight = Extent(wxString(EditorAddress), BodyFont()).y;
        const int unitLeft = rightUnit.empty() ? w_ - Margin
                                               : w_ - Extent(rightUnit, BodyFont()).x / 2 - Margin;
        return wxRect(unitLeft - 4 - e.x, titleHeight, e.x, e.y);
    }
    }
    return wxRect();
}

void ChartKit::CreditLine()
{
    if (!ok_)
        return;
    dc_.DestroyClippingRegion();
    if (!shown_)
        return;
    dc_.SetFont(CreditFont());
    dc_.SetTextForeground(*wxBLACK);
    dc_.DrawText(wxString(EditorAddress), creditBox_.x, creditBox_.y);
}

bool ChartKit::Save(const wxString& path)
{
    return ok_ && SavePng(dc_, path);
}

bool SavePng(wxMemoryDC& dc, const wxString& path)
{
    // The caller reports a failure in its own words; no toolkit box as well.
    wxLogNull quiet;
    // Encoded in memory: saving to the file itself reports success on a full disk.
    std::string bytes;
    return EncodePng(dc, bytes) && ReplaceLocalFile(path, bytes);
}

#pragma once
#include <functional>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/string.h>

class Reporter;

// Where a chart kind has room for the credit line. Each place holds none of
// that kind's fixed texts; bars, lines and value texts that would run into
// it (a value or an expectation beyond the scale, a negative value) are kept
// out of it. The credit line test measures it with varied inputs.
enum class CreditPlace {
    // The top rows: the day and cumulative charts set their titles 20 px down.
    TopRight,
    // Below the x labels, right of the centred bottom title (month chart).
    BottomRight,
    // Just below the title row, left of the right unit (year charts): their
    // title and legend can fill the top and bottom rows.
    BelowTitle,
};

// Drawing conventions shared by the month, year, cumulative and day charts:
// a W x H bitmap with the plot frame at 40 px from every edge, whose bottom
// edge is the zero line and whose top edge is the chart maximum.
class ChartKit {
public:
    static constexpr int Margin = 40;

    // Set-up: bitmap, body font, background brush, cleared surface, plot frame.
    // Check IsOk() before drawing: a size without room for the plot frame, or
    // a bitmap the toolkit refuses, gives a kit that draws nothing. The credit
    // line's place is kept free from then on: nothing drawn reaches it until
    // CreditLine. BelowTitle stands left of rightUnit, the chart's right unit.
    ChartKit(int width, int height, const wxColour& background, CreditPlace credit,
             const wxString& rightUnit = wxString());
    ~ChartKit();
    ChartKit(const ChartKit&) = delete;
    ChartKit& operator=(const ChartKit&) = delete;

    bool IsOk() const { return ok_; }
    int Width() const { return w_; }
    int Height() const { return h_; }
    int Right() const { return w_ - Margin; }     // right edge of the plot area
    int ZeroRow() const { return h_ - Margin; }   // y of the value 0
    wxDC& Dc() { return dc_; }

    // Row of value v on a chart of maximum M. Without a scale (M not above 0)
    // every value lies on the zero line.
    int Row(double v, double maximum) const;
    // Pixel height of v on that scale (0 without a scale).
    int BarHeight(double v, double maximum) const;

    // Size of text in the DC's current font.
    wxSize Extent(const wxString& text);
    // The dotted green value grid with "%g" labels left and, when right gives
    // a text, values on the right axis. Nothing without a scale.
    void DrawValueGrid(double maximum, const std::function<wxString(double)>& right);
    // Units centred over the frame's left or right edge, lift px above the frame.
    void DrawLeftUnit(const wxString& text, int lift = 0);
    void DrawRightUnit(const wxString& text, int lift = 0);
    // Text centred on x with its top 4 px below the zero line.
    void DrawAxisLabel(const wxString& text, double centreX);
    // Text centred on the chart's width with its top at y.
    void DrawCentred(const wxString& text, int y);
    // The editor's address, small and black, in the place kept free for it
    // (see CreditPlace), whole at every size down to 400 x 300. Draw it last.
    void CreditLine();
    // Writes the PNG (replacing the file); false when that failed.
    bool Save(const wxString& path);

    static wxFont BodyFont();
    static wxFont CreditFont();

    // While one of these lives, charts have no credit line: tests look at
    // what the charts themselves put where it goes.
    class CreditLineOff {
    public:
        CreditLineOff() { shown_ = false; }
        ~CreditLineOff() { shown_ = true; }
    };
    // While one of these lives, the credit line's place is not kept free:
    // tests see where a chart's values would reach.
    class CreditPlaceOpen {
    public:
        CreditPlaceOpen() { reserved_ = false; }
        ~CreditPlaceOpen() { reserved_ = true; }
    };

private:
    wxSize Extent(const wxString& text, const wxFont& font);

    // Where the credit line goes, for the place and right unit of the chart.
    wxRect CreditBox(CreditPlace place, const wxString& rightUnit);

    static inline bool shown_ = true;
    static inline bool reserved_ = true;
    int w_, h_;
    wxRect creditBox_;    // kept free for the credit line
    bool ok_ = false;
    wxBitmap bitmap_;
    wxMemoryDC dc_;
};

// Step of the value grid for a chart maximum M; 0 when M is not above 0.
double GridStep(double maximum);

// A floating pixel value truncated toward zero; non-finite values give 0 and
// huge ones are held within the range a drawing call can take.
int Trunc(double x);

// A value safe to draw with: non-finite numbers count as 0.
double Finite(double x);

// A colour of the toolkit's colour database ("green" is 0,255,0; GTK's own
// names differ); the lookup ignores case. Black for an unknown name.
wxColour NamedColour(const wxString& name);

// Right-axis values in kWh/kWp (grid value / nominal power); none without a
// nominal power.
std::function<wxString(double)> KilowattPeakAxis(double nennleistung);

// Log line for a chart whose size leaves no room for the plot frame; true
// when the size is big enough.
bool ChartSizeFits(int width, int height, const wxString& path, Reporter* reporter);

// Writes the picture drawn in dc (a memory DC with its bitmap selected) as
// PNG at path the way pages are written (ReplaceLocalFile): an old file stays
// whole when the new one cannot be written. False on failure; the caller
// reports it in its own words.
bool SavePng(wxMemoryDC& dc, const wxString& path);

// name inside dir, joined with the platform's separator.
wxString ChartFile(const wxString& dir, const wxString& name);

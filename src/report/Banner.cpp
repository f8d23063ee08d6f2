/*
 * Draws banner.png at BBreite × BHoehe: a framed background, today's power as a yellow curve
 * scaled to the nominal power, and the lines of BannerLines centred one under the other, the first
 * in bold. A size of zero or less, a bitmap that cannot be made or a failed save each log the same
 * message and return false.
 */
#include <wx/dcmemory.h>

#include "report/Banner.h"
#include "report/ChartKit.h"
#include "report/Charts.h"
#include "yield/Reporter.h"
#include "yield/Settings.h"
#include "yield/TextHelpers.h"

namespace {

wxFont BannerFont(bool bold)
{
    return wxFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                  bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false);
}

// Today's power over the whole width, the nominal power at the top edge. No
// curve without a time span or a nominal power to scale by.
void DrawTodayCurve(wxDC& dc, int w, int h, const PointArray& points, double nennleistung)
{
    // At least three points and a positive nominal power; a NaN nominal power fails the > test
    // too.
    if (points.size() <= 2 || !(nennleistung > 0))
        return;
    const double first = points.front().minuteOfDay;
    const double span = double(points.back().minuteOfDay) - first;
    if (span <= 0)
        return;
    // The first point maps to x 0 and the last to w; a value of half the nominal power lands
    // halfway up, e.g. 2.5 of 5 on h 100 gives y 50.
    auto x = [&](const Point& p) { return Trunc(w * (p.minuteOfDay - first) / span); };
    auto y = [&](const Point& p) { return h - Trunc(Finite(p.value) * h / nennleistung); };
    dc.SetPen(wxPen(NamedColour(wxS("Yellow")), 1, wxPENSTYLE_SOLID));
    for (size_t j = 1; j < points.size(); ++j)
        dc.DrawLine(x(points[j - 1]), y(points[j - 1]), x(points[j]), y(points[j]));
}

} // namespace

// The figures relative to the nominal power are left out when it is 0.
wxArrayString BannerLines(const Settings& settings, const YieldModel& model, const wxDateTime& now)
{
    const double kwp = Finite(settings.Nennleistung);
    const bool perKwp = kwp > 0;
    const double power = Finite(model.currentPower);
    const double today = Finite(model.todayYield);

    // Above 1 kW in kW, otherwise in W: 0.5 kW shows as 500 W.
    wxString actual = wxS("Actueel: ") + (power > 1 ? FormatNumber(power, 2) + wxS(" kW")
                                                   : FormatNumber(power * 1000, 2) + wxS(" W"));
    if (perKwp)
        actual += wxS(" - ") + FormatNumber(power * 100 / kwp, 1) + wxS(" %");
    wxString yield = wxS("Vandaag") + FormatNumber(today, 2) + wxS(" kWh");
    if (perKwp)
        yield += wxS(" - ") + FormatNumber(today / kwp, 1) + wxS(" kWh/kWp");

    wxArrayString lines;
    lines.Add(settings.Name);
    lines.Add(FormatNumber(kwp, 1) + wxS(" kWp in ") + settings.PLZ);
    lines.Add(actual);
    lines.Add(yield);
    // An invalid time gives an empty stamp.
    lines.Add(wxS("Stand: ") + (now.IsValid() ? now.Format(kDateTimeFormat) : wxString()));
    lines.Add(wxS("Klik HIER voor de site  "));
    return lines;
}

bool DrawBanner(const Settings& settings, const YieldModel& model, const wxDateTime& now,
                Reporter& reporter)
{
    const wxString path = ChartFile(settings.OutputDir, wxS("banner.png"));
    const int w = settings.BBreite, h = settings.BHoehe;
    wxBitmap bitmap;
    // A non-positive size leaves the bitmap uncreated, so the IsOk check below logs and returns.
    if (w > 0 && h > 0)
        bitmap.Create(w, h);
    if (!bitmap.IsOk()) {
        reporter.Log(wxS("Fehler beim erstellen Der Datei.\n"));
        return false;
    }
    bool saved = false;
    {
        wxMemoryDC dc(bitmap);
        // Unset colours fall back to a white background and black text.
        dc.SetBrush(wxBrush(settings.Hintergrund.IsOk() ? settings.Hintergrund : *wxWHITE));
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(0, 0, w, h);

        PointArray today;
        // today holds the points SelectDayPoints takes from model.totalPoints for now.
        SelectDayPoints(model.totalPoints, now, today);
        DrawTodayCurve(dc, w, h, today, settings.Nennleistung);

        dc.SetTextForeground(settings.Vordergrund.IsOk() ? settings.Vordergrund : *wxBLACK);
        const wxArrayString lines = BannerLines(settings, model, now);
        // The first line starts 5 px down; each next one goes below the last by its height plus 2
        // px.
        int y = 5;
        for (size_t i = 0; i < lines.size(); ++i) {
            dc.SetFont(BannerFont(i == 0));
            const wxSize e = dc.GetTextExtent(lines[i]);
            dc.DrawText(lines[i], (w - e.x) / 2, y);
            y += e.y + 2;
        }
        // Saved while the DC still holds the bitmap; the DC is released at the end of the block.
        saved = SavePng(dc, path);
    }
    if (!saved) {
        reporter.Log(wxS("Fehler beim erstellen Der Datei.\n"));
        return false;
    }
    return true;
}

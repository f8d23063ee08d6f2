/*
 * Builds the shared site installation described in the header and provides helpers that read test
 * output back. The constructor fills the settings and day yields that the report tests compare
 * against, while ReadBytes, CrLfLines, Between and ListFiles turn written files into values a test
 * can check.
 */
#include "SiteFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <wx/dir.h>
#include <wx/filename.h>

#include "yield/Encoding.h"

SiteFixture::SiteFixture()
{
    now = Date(10, 3, 2009, 9, 30);
    Settings& s = settings;
    s.OutputDir = Out(wxS("site"));
    s.Name = wxS("Dak Oost");
    s.Homepage = wxS("http://home.example/");
    s.PLZ = wxS("1234 AB Zon");
    s.Nennleistung = 5;
    s.EVUVerg = 0.4;
    s.Inbetriebnahme = Date(15, 11, 2008);
    s.ImageWidth = 600;
    s.ImageHeight = 400;
    s.BBreite = 200;
    s.BHoehe = 120;
    s.Grafikhintergrund = wxColour(255, 255, 255);
    s.Hintergrund = wxColour(255, 255, 255);
    s.Vordergrund = wxColour(0, 0, 0);
    // The monthly expected values, January first, copied into the settings array.
    const double sollwert[12] = {5, 8, 10, 12, 14, 15, 15, 13, 11, 8, 4, 3};
    std::copy(std::begin(sollwert), std::end(sollwert), s.Sollwert);
    // The style sheet is written into the temporary directory itself, outside the site output
    // directory, so it exists before any page is built.
    s.CSSFile = dir.File(wxS("style.css"));
    std::ofstream(s.CSSFile.utf8_string()) << "body { color: black; }\n";

    // The day yields are sized from the start date to now, then every day is set to 10 before the
    // two days looked up by DayIndex from the start date are overwritten.
    ResetDayYields(model, s.Inbetriebnahme, now);
    std::fill(model.dayYields.begin(), model.dayYields.end(), 10.0);
    model.dayYields[static_cast<size_t>(DayIndex(Date(1, 2, 2009), s.Inbetriebnahme))] = 20;
    model.dayYields[static_cast<size_t>(DayIndex(Date(3, 3, 2009), s.Inbetriebnahme))] = 12.5;
    model.todayYield = 7.2;
    model.currentPower = 1.5;
}

PointArray SiteFixture::Curve(const wxDateTime& day, int n, double peak)
{
    PointArray points;
    for (int k = 0; k < n; ++k) {
        Point p;
        // Date takes the month counting from 1 while wxDateTime's GetMonth counts from 0, hence +
        // 1. Reading k falls at 8:00 plus k half-hours: 8:00, 8:30, 9:00, and so on.
        p.when = Date(day.GetDay(), day.GetMonth() + 1, day.GetYear(), 8 + k / 2, (k % 2) * 30);
        // The values rise evenly to peak: with n = 4 they are a quarter, a half, three quarters
        // and all of peak.
        p.value = peak * (k + 1) / n;
        points.push_back(p);
    }
    return points;
}

std::string ReadBytes(const wxString& path)
{
    // Binary mode keeps CR LF as written; a file that cannot be opened gives an empty string.
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

wxString ReadPage(const wxString& path)
{
    return FromCp1252(ReadBytes(path));
}

std::vector<std::string> CrLfLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Each piece before a CR LF becomes an item: "a\r\nb\r\n" gives "a", "b" and "", and empty
    // input gives one empty item.
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    lines.push_back(bytes.substr(start));
    return lines;
}

wxString Between(const wxString& text, const wxString& start, const wxString& end)
{
    const size_t a = text.find(start);
    if (a == wxString::npos)
        return wxString();
    // The search for end starts after the whole start text, so an end that overlaps start is not
    // found inside it.
    const size_t b = text.find(end, a + start.length());
    if (b == wxString::npos)
        return wxString();
    return text.substr(a, b + end.length() - a);
}

std::vector<std::string> ListFiles(const wxString& dir)
{
    std::vector<std::string> names;
    wxDir d(dir);
    wxString name;
    // A directory that cannot be opened gives an empty list; only files are listed, not folders,
    // and sorting makes the order fixed for comparisons.
    for (bool more = d.IsOpened() && d.GetFirst(&name, wxString(), wxDIR_FILES); more;
         more = d.GetNext(&name))
        names.push_back(name.utf8_string());
    std::sort(names.begin(), names.end());
    return names;
}

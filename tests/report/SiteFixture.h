#pragma once
// A small installation for the site tests: started 15.11.2008, 5 kWp,
// 10 kWh every day except 01.02.2009 (20 kWh) and 03.03.2009 (12,5 kWh),
// seen at 10.03.2009 09:30.
#include <string>
#include <vector>
#include <wx/datetime.h>
#include <wx/string.h>

#include "ChartTestSupport.h"
#include "yield/Settings.h"
#include "yield/YieldModel.h"

struct SiteFixture {
    SiteFixture();

    TempDir dir;
    Settings settings;
    YieldModel model;
    wxDateTime now;

    // A path below the test directory; name may hold sub-folders.
    wxString Out(const wxString& name) const { return dir.Path() + wxS("/") + name; }
    // A power curve of n readings from 08:00 every 30 minutes.
    static PointArray Curve(const wxDateTime& day, int n, double peak);
};

// The bytes of a file; empty when it cannot be read.
std::string ReadBytes(const wxString& path);
// A file of Windows-1252 text as wxString.
wxString ReadPage(const wxString& path);
// The file's lines, split at CR LF; the text after the last CR LF is the last item.
std::vector<std::string> CrLfLines(const std::string& bytes);
// The text between the first start and the first following end, both included.
wxString Between(const wxString& text, const wxString& start, const wxString& end);
// Names of the files in dir, sorted.
std::vector<std::string> ListFiles(const wxString& dir);

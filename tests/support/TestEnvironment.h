#pragma once
#include <wx/log.h>
#include <wx/string.h>

// Collects toolkit log messages during a test instead of showing boxes.
class CapturingLog : public wxLog {
public:
    wxString text;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { text << msg << '\n'; }
};

// Routes wx asserts to test failures and installs a CapturingLog.
void InstallTestHandlers();
CapturingLog& TestLog();

#include <ostream>

// Readable wxString values in test failures.
inline void PrintTo(const wxString& s, std::ostream* os)
{
    *os << '"' << s.utf8_str().data() << '"';
}

// Test literals are UTF-8 source text.
inline wxString U8(const char* s)
{
    return wxString::FromUTF8(s);
}

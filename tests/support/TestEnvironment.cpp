#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <wx/debug.h>

namespace {

void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assert in " << func.utf8_str().data() << ": " << cond.utf8_str().data() << " "
        << msg.utf8_str().data();
}

CapturingLog* g_log = nullptr;

} // namespace

void InstallTestHandlers()
{
    wxSetAssertHandler(AssertToFailure);
    g_log = new CapturingLog;
    delete wxLog::SetActiveTarget(g_log);
    wxLog::SetTimestamp(wxString());
}

CapturingLog& TestLog()
{
    return *g_log;
}

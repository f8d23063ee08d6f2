#pragma once
#include <chrono>
#include <wx/arrstr.h>
#include <wx/datetime.h>

#include "yield/ImportResult.h"

class Reporter;
class wxDir;
struct Settings;
struct YieldModel;

// Waits before a workbook that could not be read is tried again: one that
// the export tool is still writing reads as a broken workbook until it is
// whole.
class LoadRetry {
public:
    virtual ~LoadRetry() = default;
    // Waits a moment and returns true; false, without waiting, once the
    // import's time for waiting is spent.
    virtual bool Wait() = 0;
};

// The program's waits: pauses of the given length, count of them in all for
// one import (about five seconds by default), so that a workbook broken for
// good, or many, cannot hold a run up for longer. Meanwhile the toolkit's
// event loop, when one runs, handles what is pending (the window repaints,
// its close box is heard), as it does while the network is waited on.
class PausingLoadRetry final : public LoadRetry {
public:
    explicit PausingLoadRetry(int count = 10,
                              std::chrono::milliseconds pause = std::chrono::milliseconds(500));
    bool Wait() override;

private:
    int left_;
    std::chrono::milliseconds pause_;
};

// Imports the workbooks that the inverters' PC software exports into
// settings.InputDir, their names matched in any case (WorkbookNameMatches):
// the day yields of every SDT_??.xls, read in byte order of the names, and,
// when settings.Daily is on, the power readings of the SDM_????.xls workbooks
// (the installation total and, in expert mode, one list per serial number of
// settings.SerienWR) and today's yield. now is the run's one reading of the
// clock. A workbook that cannot be read is tried again while retry waits.
// Failed when the input directory cannot be opened, when no day-yield
// workbook could be read, or when one holds more than one worksheet; the
// model is then left exactly as it was. Incomplete when a workbook could
// still not be read: the days it may hold (those no other workbook gave
// now) keep the values and readings of the model before the import. Gaps
// when the model before had no value for some of them (or no readings on
// any day a power workbook may hold). A workbook may hold the days of the
// year (SDT_YY) or month (SDM_YYMM) its name tells, any day for another
// name, never one before the start date or after today, nor one after the
// day after its last change where that change lies within its days (an
// earlier time is a wrong clock or a copy's). Only regular files are opened.
ImportResult ImportSdcWorkbooks(const Settings& settings, YieldModel& model, const wxDateTime& now,
                                Reporter& reporter, LoadRetry& retry);

// Whether name is one that pattern ("SDT_??.xls", each "?" one character)
// names. Letters match whatever their case, as the directory lister of the
// system the workbooks come from matches them: sdt_26.xls is SDT_26.xls.
bool WorkbookNameMatches(const wxString& name, const wxString& pattern);

// Names of the files in dir that pattern matches (WorkbookNameMatches), in
// ascending byte order of the names as they stand. Hidden files and folders
// are left out.
wxArrayString ListWorkbooks(wxDir& dir, const wxString& pattern);

// Whether the workbook at path loads now, as the import loads it (no retry).
bool WorkbookLoads(const wxString& path);

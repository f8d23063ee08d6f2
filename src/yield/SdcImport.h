#pragma once
#include <wx/datetime.h>

class Reporter;
struct Settings;
struct YieldModel;

// Imports the workbooks that the inverters' PC software exports into
// settings.InputDir: the day yields of every SDT_??.xls and, when
// settings.Daily is on, the power readings of the SDM_????.xls workbooks
// (the installation total and, in expert mode, one list per serial number of
// settings.SerienWR) and today's yield. now is the run's one reading of the
// clock.
// False when the input directory cannot be opened, when no day-yield
// workbook could be read, or when one holds more than one worksheet; the
// model is then left exactly as it was. Only regular files are opened.
bool ImportSdcWorkbooks(const Settings& settings, YieldModel& model, const wxDateTime& now,
                        Reporter& reporter);

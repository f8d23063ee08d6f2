#pragma once
#include <wx/datetime.h>

#include "yield/ImportResult.h"

class HttpFetcher;
class Reporter;
struct Settings;
struct YieldModel;

// The data sources of settings.Quelle.
enum DataSource { SourceSdcWorkbooks = 0, SourceSolarLog = 1 };

// True when quelle names a source that can be imported from.
bool HasDataSource(int quelle);

// Imports from the source that settings.Quelle names: the workbooks of the
// input directory (a workbook that cannot be read is tried again for a few
// seconds), or the data logger through fetcher. Failed when the import
// failed or Quelle names no source. The data logger may change the start
// date and the expert switch in settings.
ImportResult ImportData(Settings& settings, YieldModel& model, const wxDateTime& now,
                        Reporter& reporter, HttpFetcher& fetcher);

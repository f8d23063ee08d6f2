#include "yield/ImportData.h"

#include "yield/SdcImport.h"
#include "yield/Settings.h"
#include "yield/SolarLogImport.h"

bool HasDataSource(int quelle)
{
    return quelle == SourceSdcWorkbooks || quelle == SourceSolarLog;
}

bool ImportData(Settings& settings, YieldModel& model, const wxDateTime& now, Reporter& reporter,
                HttpFetcher& fetcher)
{
    switch (settings.Quelle) {
    case SourceSdcWorkbooks:
        return ImportSdcWorkbooks(settings, model, now, reporter);
    case SourceSolarLog:
        return ImportSolarLog(settings, model, now, reporter, fetcher);
    default:
        return false;
    }
}

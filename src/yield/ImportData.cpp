/*
 * Sends an import to the workbook reader or the data logger reader, chosen by settings.Quelle.
 * Workbook imports get a PausingLoadRetry made here, and the logger's true or false becomes
 * Complete or Failed.
 */
#include "yield/ImportData.h"

#include "yield/SdcImport.h"
#include "yield/Settings.h"
#include "yield/SolarLogImport.h"

bool HasDataSource(int quelle)
{
    return quelle == SourceSdcWorkbooks || quelle == SourceSolarLog;
}

ImportResult ImportData(Settings& settings, YieldModel& model, const wxDateTime& now,
                        Reporter& reporter, HttpFetcher& fetcher)
{
    switch (settings.Quelle) {
    case SourceSdcWorkbooks: {
        PausingLoadRetry retry;
        return ImportSdcWorkbooks(settings, model, now, reporter, retry);
    }
    case SourceSolarLog:
        return ImportSolarLog(settings, model, now, reporter, fetcher) ? ImportResult::Complete
                                                                       : ImportResult::Failed;
    default:
        return ImportResult::Failed;
    }
}

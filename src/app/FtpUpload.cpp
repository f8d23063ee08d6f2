/*
 * Builds a CurlFtpClient from the settings' account, its waits bounded by waitSeconds and watched
 * by cancel and abandon, then lets UploadSiteAndBackup send the site and backup, with
 * WorkbookLoads judging each workbook.
 */
#include "app/FtpUpload.h"

#include "yield/SdcImport.h"
#include "yield/Settings.h"

UploadOutcome UploadByFtp(Settings& settings, const wxDateTime& now, Reporter& reporter,
                          CancelSignal& cancel, int waitSeconds, const std::atomic<bool>* abandon)
{
    CurlFtpClient client(FtpAccount{settings.Server, settings.FtpPort, settings.User,
                                    settings.Password},
                         waitSeconds, abandon, &cancel);
    return UploadSiteAndBackup(settings, now, reporter, cancel, client, WorkbookLoads);
}

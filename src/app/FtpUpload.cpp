#include "app/FtpUpload.h"

#include <wx/utils.h>

#include "yield/Clock.h"
#include "yield/Settings.h"

bool EscapeKey::Cancelled()
{
    return wxGetKeyState(WXK_ESCAPE);
}

bool UploadByFtp(Settings& settings, const Clock& clock, Reporter& reporter, CancelSignal& cancel,
                 int waitSeconds)
{
    CurlFtpClient client(FtpAccount{settings.Server, settings.FtpPort, settings.User,
                                    settings.Password},
                         waitSeconds);
    return UploadSiteAndBackup(settings, clock.Now(), reporter, cancel, client);
}

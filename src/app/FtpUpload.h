#pragma once
#include "net/CurlFtpClient.h"
#include "net/UploadPolicy.h"

class Clock;
class Reporter;
struct Settings;

// The Escape key held down at this moment.
class EscapeKey final : public CancelSignal {
public:
    bool Cancelled() override;
};

// The upload command: the site and the due backup to the FTP server of the
// settings (passive mode, port FtpPort), every wait for the server bounded by
// waitSeconds. See UploadSiteAndBackup for the order and what a failure
// leaves. True only when everything that was due went up.
bool UploadByFtp(Settings& settings, const Clock& clock, Reporter& reporter, CancelSignal& cancel,
                 int waitSeconds = CurlFtpClient::kDefaultWaitSeconds);

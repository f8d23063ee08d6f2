#pragma once
#include <atomic>

#include "net/CurlFtpClient.h"
#include "net/UploadPolicy.h"

class Reporter;
struct Settings;

// The upload command's work: the site and the due backup to the FTP server
// of the settings (passive mode, port FtpPort), each reply awaited at most
// waitSeconds, a workbook backed up only when it loads as the import loads
// it. See UploadSiteAndBackup for the order and what a failure leaves.
// libcurl's waits block: the window runs this on UploadWorker's thread.
// cancel is asked between files and between the commands of a file;
// abandon: see CurlFtpClient.
UploadOutcome UploadByFtp(Settings& settings, const wxDateTime& now, Reporter& reporter,
                          CancelSignal& cancel,
                          int waitSeconds = CurlFtpClient::kDefaultWaitSeconds,
                          const std::atomic<bool>* abandon = nullptr);

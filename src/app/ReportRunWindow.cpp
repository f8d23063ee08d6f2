/*
 * Routes site-run hooks to MainFrame: the preview through ShowPage, the upload as a posted
 * command.
 */
#include "app/ReportRunWindow.h"

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Preview.h"

void FrameSiteWindow::ShowPreview(const wxString& indexPath)
{
    if (frame_.htmlWindow)
        ShowPage(*frame_.htmlWindow, indexPath);
}

void FrameSiteWindow::QueueUpload()
{
    frame_.PostCommand(ID_FTP_UPLOAD);
}

#pragma once
#include "report/SiteRun.h"

class MainFrame;

// The main window's side of a site run: the preview shows the new start
// page, and the upload is queued on the frame, to run after the run ends.
class FrameSiteWindow final : public SiteWindow {
public:
    explicit FrameSiteWindow(MainFrame& frame) : frame_(frame) {}
    void ShowPreview(const wxString& indexPath) override;
    void QueueUpload() override;

private:
    MainFrame& frame_;
};

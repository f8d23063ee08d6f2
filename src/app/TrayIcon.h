#pragma once
#include <wx/taskbar.h>

class wxTopLevelWindow;

// The notification-area icon. A left double click brings the main window
// back; there is no pop-up menu.
class TrayIcon final : public wxTaskBarIcon {
public:
    TrayIcon();

private:
    void OnLeftDoubleClick(wxTaskBarIconEvent& event);
};

// Hides the window to the notification area. Where the desktop has none
// (no tray, as under Xvfb) the window is minimised instead, so it can
// always be brought back.
void HideToTray(wxTopLevelWindow& window);
// Shows the window again, restoring it when it was minimised.
void ShowFromTray(wxTopLevelWindow& window);

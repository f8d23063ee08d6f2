/*
 * Brings the application's top window back from the tray on a double click, and hides it there, or
 * minimises it where no tray exists.
 */
#include "app/TrayIcon.h"

#include <wx/app.h>
#include <wx/toplevel.h>

TrayIcon::TrayIcon()
{
    Bind(wxEVT_TASKBAR_LEFT_DCLICK, &TrayIcon::OnLeftDoubleClick, this);
}

void TrayIcon::OnLeftDoubleClick(wxTaskBarIconEvent&)
{
    if (auto* window = wxDynamicCast(wxTheApp->GetTopWindow(), wxTopLevelWindow))
        ShowFromTray(*window);
}

void HideToTray(wxTopLevelWindow& window)
{
    if (wxTaskBarIcon::IsAvailable())
        window.Hide();
    else
        window.Iconize(true);
}

void ShowFromTray(wxTopLevelWindow& window)
{
    window.Show(true);
    // Show alone leaves a minimised window minimised.
    if (window.IsIconized())
        window.Iconize(false);
}

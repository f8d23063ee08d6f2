#include "app/Launcher.h"

#include <wx/utils.h>

bool DesktopLauncher::Open(const wxString& path)
{
    return wxLaunchDefaultApplication(path);
}

bool DesktopLauncher::Browse(const wxString& url)
{
    return wxLaunchDefaultBrowser(url);
}

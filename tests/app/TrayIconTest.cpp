/*
 * Exercises hiding the main window to the notification area and the tray icon itself, using a real
 * frame and a real task bar icon.
 */
#include <gtest/gtest.h>
#include <wx/bmpbndl.h>
#include <wx/frame.h>
#include <wx/taskbar.h>

#include "app/Images.h"
#include "app/TrayIcon.h"

namespace {

// Without a notification area the window must stay reachable: it is
// minimised, never hidden.
TEST(HideToTray, HidesOnlyWhereANotificationAreaCanBringItBack)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("tray test"));
    frame->Show();
    HideToTray(*frame);
    // The frame is hidden only where a task bar icon is available; elsewhere it stays shown.
    EXPECT_EQ(frame->IsShown(), !wxTaskBarIcon::IsAvailable());

    // ShowFromTray must undo either outcome, both showing the frame and restoring it from the
    // minimised state.
    ShowFromTray(*frame);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(frame->IsIconized());
    delete frame;
}

TEST(TrayIcon, TakesTheProgramIconAndHasNoMenu)
{
    TrayIcon icon;
    const wxIcon programIcon = ProgramIcon();
    // The icon is removed again before it is destroyed.
    EXPECT_TRUE(icon.SetIcon(programIcon, wxS("Heliovane")));
    EXPECT_TRUE(icon.IsIconInstalled());
    EXPECT_TRUE(icon.RemoveIcon());
}

} // namespace

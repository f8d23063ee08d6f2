#pragma once
#include <wx/bitmap.h>
#include <wx/icon.h>

// The program's own 32 x 32 images, each with one transparent colour.
enum class AppImage {
    Program,
    OpenSettings,
    SaveSettingsAs,
    Settings,
    MakeReport,
    ManualDataEntry,
    FtpUpload,
    ViewInBrowser,
    HideWindow,
    Help,
};

const AppImage kAllAppImages[] = {
    AppImage::Program,         AppImage::OpenSettings, AppImage::SaveSettingsAs, AppImage::Settings,
    AppImage::MakeReport,      AppImage::ManualDataEntry, AppImage::FtpUpload,   AppImage::ViewInBrowser,
    AppImage::HideWindow,      AppImage::Help,
};

wxBitmap AppBitmap(AppImage image);
// The program icon, for the window and the notification area.
wxIcon ProgramIcon();

/*
 * Maps each AppImage to the XPM data compiled in from the images folder and turns that data into a
 * toolkit bitmap or icon. The XPM arrays are static, so each call builds a fresh wxBitmap or
 * wxIcon from the same data.
 */
#include "app/Images.h"

#include "app/images/ftp_upload.xpm"
#include "app/images/help.xpm"
#include "app/images/hide_window.xpm"
#include "app/images/make_report.xpm"
#include "app/images/manual_data_entry.xpm"
#include "app/images/open_settings.xpm"
#include "app/images/program.xpm"
#include "app/images/save_settings_as.xpm"
#include "app/images/settings.xpm"
#include "app/images/view_in_browser.xpm"

namespace {

const char* const* Xpm(AppImage image)
{
    switch (image) {
    case AppImage::Program: return program_xpm;
    case AppImage::OpenSettings: return open_settings_xpm;
    case AppImage::SaveSettingsAs: return save_settings_as_xpm;
    case AppImage::Settings: return settings_xpm;
    case AppImage::MakeReport: return make_report_xpm;
    case AppImage::ManualDataEntry: return manual_data_entry_xpm;
    case AppImage::FtpUpload: return ftp_upload_xpm;
    case AppImage::ViewInBrowser: return view_in_browser_xpm;
    case AppImage::HideWindow: return hide_window_xpm;
    case AppImage::Help: return help_xpm;
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer; such a
    // value gets the program image.
    return program_xpm;
}

} // namespace

wxBitmap AppBitmap(AppImage image)
{
    return wxBitmap(Xpm(image));
}

wxIcon ProgramIcon()
{
    return wxIcon(program_xpm);
}

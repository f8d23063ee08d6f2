/*
 * Builds the main window's toolbar from one fixed table. Each entry pairs a command id with a
 * stored label, a tool tip, a status-bar text and an image. AddMainTools adds the entries in table
 * order, converting every text from UTF-8 so the table may hold non-ASCII bytes. It then sets the
 * image size and spacing and realises the bar.
 */
#include "app/MainToolBar.h"

#include <wx/toolbar.h>

#include "app/CommandIds.h"
#include "app/Images.h"

namespace {

// One tool as the table gives it: id is the command its click sends, and an empty longHelp gives
// the tool no status-bar text.
struct ToolSpec {
    int id;
    const char* label;      // UTF-8; stored with the tool, not shown
    const char* shortHelp;  // the tool tip
    const char* longHelp;   // shown in the status bar
    AppImage image;
};

// Table order is the order of the tools on the bar.
const ToolSpec kTools[] = {
    {ID_TOOL_OPEN_SETTINGS, "Öffnen", "Configuratie openen ", "Configuratie openen ", AppImage::OpenSettings},
    {ID_TOOL_SAVE_SETTINGS_AS, "WxToolButton2", "Configuratie opslaan als     ", "Configuratie opslaan   ",
     AppImage::SaveSettingsAs},
    {ID_TOOL_SETTINGS, "WxToolButton3", "Instellingen ", "Instellingen ", AppImage::Settings},
    {ID_TOOL_MAKE_REPORT, "WxToolButton4", "Rapport maken  ", "Rapport maken  ", AppImage::MakeReport},
    {ID_TOOL_MANUAL_DATA_ENTRY, "WxToolButton9", "Handmatig data ingave", "", AppImage::ManualDataEntry},
    {ID_TOOL_FTP_UPLOAD, "WxToolButton5", "FTP-Overdracht ", "FTP-Overdracht ", AppImage::FtpUpload},
    {ID_TOOL_VIEW_IN_BROWSER, "WxToolButton6", "Rapport in Browser Bekijken ", "Browser-Vorschau",
     AppImage::ViewInBrowser},
    {ID_TOOL_HIDE_WINDOW, "WxToolButton8", "Venster verbergen ", "", AppImage::HideWindow},
    {ID_TOOL_HELP, "WxToolButton7", "Help ", "Help ", AppImage::Help},
};

} // namespace

void AddMainTools(wxToolBar* toolBar)
{
    // wxNullBitmap: the tool gets no separate image for its disabled state.
    for (const ToolSpec& tool : kTools)
        toolBar->AddTool(tool.id, wxString::FromUTF8(tool.label), AppBitmap(tool.image), wxNullBitmap,
                         wxITEM_NORMAL, wxString::FromUTF8(tool.shortHelp), wxString::FromUTF8(tool.longHelp));
    // Set before Realize, which lays the bar out with this image size and spacing.
    toolBar->SetToolBitmapSize(wxSize(32, 32));
    toolBar->SetToolSeparation(20);
    toolBar->Realize();
}

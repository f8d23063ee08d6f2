/*
 * Builds the main menu bar from the table kMenus: one menu per spec, in table order, with each
 * entry appended as an EntryItem whose UTF-8 label and help become wxStrings. Labels pass through
 * MenuLabelWithAccelerator, so the accelerator after the tab loses the padding spaces the table
 * carries. The ids come from CommandIds, where MainFrame binds its handlers to them.
 */
#include "app/MainMenuBar.h"

#include <wx/menu.h>

#include "app/CommandIds.h"

namespace {

struct MenuEntry {
    int id;
    const char* label;  // UTF-8; the part after the tab names the accelerator
    const char* help;   // UTF-8; shown in the status bar
};

struct MenuSpec {
    const char* title;
    std::initializer_list<MenuEntry> entries;
};

// 5000, 5004 and 5006 are the toolkit's stock ids, for which it fills an
// empty help text with an English one of its own; an entry keeps its own.
class EntryItem : public wxMenuItem {
public:
    EntryItem(wxMenu* menu, int id, const wxString& label, const wxString& help)
        : wxMenuItem(menu, id, label, help, wxITEM_NORMAL)
    {
        // The help is set again after the base constructor, so an empty help on a stock id stays
        // empty instead of taking the toolkit's English text.
        m_help = help;
    }
};

const MenuSpec kMenus[] = {
    {"Bestand ",
     {{ID_MENU_OPEN_SETTINGS, "Configuratie openen\tF3 ", "Öffnet eine vorhandene Konfigurationsdatei"},
      {ID_MENU_SAVE_SETTINGS_AS, "Configuratie opslaan als\tF2   ",
       "Speichert die Konfiguration unter einem anderen Namen"},
      {ID_MENU_CLOSE, "Sluiten\tALT-X", ""}}},
    {"Instellingen ",
     {{ID_MENU_SETTINGS, "Instellingen \tF4", "Hier werden alle Einstellungen getätigt"},
      {ID_MENU_MANUAL_DATA_ENTRY, "Manuele Data ingave  ", "Excel öffnen für manuelle Eingabe"},
      {ID_MENU_OPEN_INPUT_DIR, "Bron directory openen    ", ""},
      {ID_MENU_OPEN_OUTPUT_DIR, "output directory openen  ", ""},
      {ID_MENU_HIDE_WINDOW, "Venster verbergen ", ""}}},
    {"Raport",
     {{ID_MAKE_REPORT, "Maken   \tF5", "Erzeugen der Reports"},
      {ID_MENU_VIEW_IN_BROWSER, "In Browser bekijken  \tF9", "Anzeigen der Reports in externem Browser"},
      {ID_MENU_VIEW_BANNER, "Bannerbekijken", ""}}},
    {"FTP", {{ID_FTP_UPLOAD, "Manueel uploaden  \tF10", "Startet die FTP-Übertragung"}}},
    {"Help ", {{ID_MENU_ABOUT, "Info", "Info"}, {ID_MENU_HELP, "Help \tF1", ""}}},
};

} // namespace

// Only the text after the first tab is trimmed; the label before it keeps its spaces. Example:
// "Configuratie opslaan als\tF2   " becomes "Configuratie opslaan als\tF2", while "Bron directory
// openen    " has no tab and comes back unchanged.
wxString MenuLabelWithAccelerator(const wxString& label)
{
    const int tab = label.Find('\t');
    if (tab == wxNOT_FOUND)
        return label;
    wxString accelerator = label.Mid(tab + 1);
    accelerator.Trim(true).Trim(false);
    return label.Left(tab + 1) + accelerator;
}

wxMenuBar* CreateMainMenuBar()
{
    auto* menuBar = new wxMenuBar;
    for (const MenuSpec& spec : kMenus) {
        auto* menu = new wxMenu;
        for (const MenuEntry& entry : spec.entries)
            menu->Append(new EntryItem(menu, entry.id, MenuLabelWithAccelerator(wxString::FromUTF8(entry.label)),
                                       wxString::FromUTF8(entry.help)));
        menuBar->Append(menu, wxString::FromUTF8(spec.title));
    }
    return menuBar;
}

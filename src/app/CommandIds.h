#pragma once

// Ids of the main window's windows, menu entries, tools and timer. Menu
// entries and tools that do the same thing keep separate ids; both are bound
// to the one handler.
enum CommandId {
    ID_MAIN_FRAME = 1,

    // Menu "Bestand " (the toolkit's wxID_OPEN, wxID_SAVEAS, wxID_EXIT)
    ID_MENU_OPEN_SETTINGS = 5000,
    ID_MENU_SAVE_SETTINGS_AS = 5004,
    ID_MENU_CLOSE = 5006,

    // Menu "Instellingen "
    ID_MENU_SETTINGS = 1005,
    ID_MENU_MANUAL_DATA_ENTRY = 1043,
    ID_MENU_OPEN_INPUT_DIR = 1045,
    ID_MENU_OPEN_OUTPUT_DIR = 1046,
    ID_MENU_HIDE_WINDOW = 1047,

    // Menu "Raport"
    ID_MAKE_REPORT = 1007,
    ID_MENU_VIEW_IN_BROWSER = 1009,
    ID_MENU_VIEW_BANNER = 1038,

    // Menu "FTP"
    ID_FTP_UPLOAD = 1015,

    // Menu "Help "
    ID_MENU_ABOUT = 1031,
    ID_MENU_HELP = 1034,

    // Tools, in toolbar order
    ID_TOOL_OPEN_SETTINGS = 1019,
    ID_TOOL_SAVE_SETTINGS_AS = 1020,
    ID_TOOL_SETTINGS = 1023,
    ID_TOOL_MAKE_REPORT = 1025,
    ID_TOOL_MANUAL_DATA_ENTRY = 1044,
    ID_TOOL_FTP_UPLOAD = 1028,
    ID_TOOL_VIEW_IN_BROWSER = 1029,
    ID_TOOL_HIDE_WINDOW = 1040,
    ID_TOOL_HELP = 1036,

    // Windows of the main frame
    ID_STATUS_BAR = 1017,
    ID_TOOL_BAR = 1018,
    ID_SPLITTER = 1049,
    ID_HTML_WINDOW = 1054,
    ID_MEMO_LOG = 1055,

    // The one-minute timer of the automatic runs
    ID_TIMER = 1039,
};

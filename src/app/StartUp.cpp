/*
 * Derives the window title, the hidden start and the program's folder from start-up inputs.
 */
#include "app/StartUp.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>


wxString WindowTitle(const wxString& settingsPath)
{
    wxString path = settingsPath;
    // wxPATH_UNIX splits only at "/", so "C:\cfg\home.ini" becomes "C:/cfg/home.ini" and yields
    // "home".
    path.Replace(wxS("\\"), wxS("/"));
    return wxS("Heliovane - ") + wxFileName(path, wxPATH_UNIX).GetName();
}

bool StartsHidden(const wxArrayString& args)
{
    return args.size() >= 2 && args[1].Contains(wxS("-t"));
}

wxString ProgramDirectory()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    exe.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    return exe.GetPath(wxPATH_GET_VOLUME);
}

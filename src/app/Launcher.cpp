#include "app/Launcher.h"

#include <memory>
#include <wx/log.h>
#include <wx/utils.h>

// Last: GLib's headers define macros of their own.
#include <gio/gio.h>

namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

} // namespace

bool DesktopLauncher::Open(const wxString& path)
{
    return wxLaunchDefaultApplication(path);
}

bool DesktopLauncher::Browse(const wxString& url)
{
    return wxLaunchDefaultBrowser(url);
}

bool DesktopLauncher::OpenAsText(const wxString& path)
{
    // GIO knows the desktop's defaults (mimeapps.list) and starts the
    // program from its desktop entry without a shell, the file in place of
    // the entry's file code.
    std::unique_ptr<GAppInfo, GObjectUnref> program(g_app_info_get_default_for_type("text/plain", FALSE));
    if (!program)
        return false;
    std::unique_ptr<GFile, GObjectUnref> file;
    GList* files = nullptr;
    if (!path.empty()) {
        file.reset(g_file_new_for_path(path.fn_str()));
        files = g_list_append(files, file.get());
    }
    GError* error = nullptr;
    if (!g_app_info_launch(program.get(), files, nullptr, &error)) {
        wxLogError(wxS("%s: %s"), wxString::FromUTF8(g_app_info_get_name(program.get())),
                   wxString::FromUTF8(error ? error->message : ""));
        g_clear_error(&error);
    }
    g_list_free(files);
    return true;
}

#include "yield/SettingsStore.h"

#include <cerrno>
#include <cstring>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include "yield/Encoding.h"
#include "yield/RegularFile.h"
#include "yield/ReplaceFile.h"

namespace {

// Windows-1252 both ways, total over all 256 bytes. wxCSConv refuses the five
// undefined bytes (which would make the whole file read as empty) and fails
// the whole write for one character the code page lacks; here such a
// character is stored as "?" and the rest of the settings survive.
class Cp1252Conv final : public wxMBConv {
public:
    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src,
                   size_t srcLen = wxNO_LEN) const override
    {
        if (srcLen == wxNO_LEN)
            srcLen = std::strlen(src) + 1;
        if (dst) {
            if (dstLen < srcLen)
                return wxCONV_FAILED;
            const wxString text = FromCp1252(src, srcLen);
            for (size_t i = 0; i < srcLen; ++i)
                dst[i] = static_cast<wchar_t>(text[i].GetValue());
        }
        return srcLen;
    }

    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src,
                     size_t srcLen = wxNO_LEN) const override
    {
        if (srcLen == wxNO_LEN)
            srcLen = std::wcslen(src) + 1;
        if (dst) {
            if (dstLen < srcLen)
                return wxCONV_FAILED;
            for (size_t i = 0; i < srcLen; ++i)
                dst[i] = ToCp1252(wxUniChar(src[i]));
        }
        return srcLen;
    }

    wxMBConv* Clone() const override { return new Cp1252Conv; }
};

wxString Env(const char* name)
{
    wxString value;
    wxGetEnv(wxString::FromAscii(name), &value);
    return value;
}

} // namespace

wxString UserHomeDir()
{
    wxString home = Env("HOME");
    if (home.empty()) {
        wxString homePath = Env("HOMEPATH");
        if (homePath == wxS("\\"))
            homePath.clear();
        if (!homePath.empty())
            home = Env("HOMEDRIVE") + homePath;
    }
    if (home.empty())
        home = Env("USERPROFILE");
    return wxExpandEnvVars(home);
}

wxString ResolveSettingsPath(const wxString& path)
{
    wxString unixPath(path);
    unixPath.Replace(wxS("\\"), wxS("/"));
    wxFileName name(unixPath);
    if (!name.IsAbsolute()) {
        const wxString home = UserHomeDir();
        name.MakeAbsolute(home.empty() ? wxGetHomeDir() : home);
    }
    return name.GetFullPath();
}

StoreFile ReadStoreFile(const wxString& path, std::string& bytes)
{
    if (ReadRegularFile(path, bytes)) {
        static const std::string kByteOrderMark = "\xEF\xBB\xBF";
        if (bytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
            bytes.erase(0, kByteOrderMark.size());
        return StoreFile::Read;
    }
    bytes.clear();
    return errno == ENOENT || errno == ENOTDIR ? StoreFile::Missing : StoreFile::Unreadable;
}

std::unique_ptr<wxFileConfig> StoreOf(const std::string& bytes)
{
    // Without any content: a store with no file behind it (the stream
    // constructor is not meant for empty input).
    if (bytes.empty())
        return std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxEmptyString,
                                              wxEmptyString, 0, Cp1252Conv());
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return std::make_unique<wxFileConfig>(in, Cp1252Conv());
}

bool WriteStoreFile(wxFileConfig& store, const wxString& path)
{
    wxMemoryOutputStream out;
    if (!store.Save(out, Cp1252Conv()))
        return false;
    std::string lines(out.GetLength(), '\0');
    out.CopyTo(&lines[0], lines.size());
    // The store ends its lines as the platform does; values hold no line
    // break of their own (the store escapes them).
    std::string text;
    text.reserve(lines.size() + lines.size() / 16);
    for (const char c : lines) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return ReplaceFile(path, text, wxPOSIX_USER_READ | wxPOSIX_USER_WRITE);
}

#include "yield/SettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include "excel/Windows1252.h"
#include "yield/Encoding.h"
#include "yield/RegularFile.h"
#include "yield/ReplaceLocalFile.h"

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

// What stands for bytes of UTF-16 that are no character.
const wxUniChar kNoCharacter(0xFFFD);

// The bytes as text: UTF-16 after its byte-order mark (an unpaired surrogate
// or an odd last byte read as kNoCharacter, which no file keeps), else each
// line UTF-8 or Windows-1252 (after a UTF-8 byte-order mark, if there is
// one).
wxString DecodedText(const std::string& bytes)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const bool little = bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
    const bool big = bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
    if (!little && !big) {
        static const std::string kUtf8Mark = "\xEF\xBB\xBF";
        const size_t start = bytes.compare(0, kUtf8Mark.size(), kUtf8Mark) == 0 ? kUtf8Mark.size() : 0;
        return FromUtf8OrCp1252(bytes.substr(start));
    }
    wxString text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 2; i < bytes.size(); i += 2) {
        if (i + 1 == bytes.size()) {
            text += kNoCharacter;
            break;
        }
        const unsigned unit = little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1);
        if (unit < 0xD800 || unit > 0xDFFF) {
            text += wxUniChar(unit);
            continue;
        }
        const unsigned low = i + 3 < bytes.size() ? (little ? byte(i + 2) | byte(i + 3) << 8
                                                            : byte(i + 2) << 8 | byte(i + 3))
                                                  : 0;
        if (unit <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
            text += wxUniChar(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
        } else {
            text += kNoCharacter;
        }
    }
    return text;
}

// White space that makes no line a key: a line of it alone is blank.
bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// The text before a DOS end-of-file mark (0x1A; the last record of a CP/M
// file was filled up with more of them). Only where nothing but more marks,
// blanks and line ends follow it: lines behind it would be lost at the next
// save, so such a mark stays a character that is no text, in a damaged line.
wxString BeforeEndOfFileMark(const wxString& text)
{
    const wxUniChar kMark(0x1A);
    const size_t mark = text.find(kMark);
    if (mark == wxString::npos)
        return text;
    for (wxString::const_iterator it = text.begin() + mark; it != text.end(); ++it) {
        if (*it != kMark && *it != '\r' && *it != '\n' && !IsBlank(*it))
            return text;
    }
    return text.Left(mark);
}

// Calls each with every line of text, without its end (CR LF, LF or CR).
template <typename Each>
void ForEachLine(const wxString& text, Each each)
{
    wxString line;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && it + 1 != text.end() && *(it + 1) == '\n')
            ++it;
        each(line);
        line.clear();
    }
    if (!line.empty())
        each(line);
}

// A character that is text: no control character but the tab.
bool IsTextCharacter(wxUniChar c)
{
    const wxUint32 code = c.GetValue();
    return (code >= 0x20 || code == '\t') && code != 0x7F;
}

// A character the file's form keeps: for Windows-1252, one it has (its five
// undefined bytes read as themselves); none is kept that stands for a
// character the bytes did not hold.
bool Kept(wxUniChar c, FileCharacters keeps)
{
    return keeps == FileCharacters::Any ? c != kNoCharacter : Cp1252Byte(c.GetValue()) >= 0;
}

// Blank, a comment, a section "[name]" (a comment may follow), or a key and
// its value: the lines the store reads without a complaint.
bool IsStoreLine(const wxString& line)
{
    const wxString content = wxString(line).Trim(false);
    if (content.empty() || content[0] == ';' || content[0] == '#')
        return true;
    if (content[0] == '[') {
        // The store skips the escapes of a name, as here.
        size_t end = 1;
        while (end < content.length() && content[end] != ']')
            end += content[end] == '\\' ? 2 : 1;
        if (end >= content.length())
            return false;
        const wxString rest = content.Mid(end + 1).Trim(false);
        return rest.empty() || rest[0] == ';' || rest[0] == '#';
    }
    size_t equals = 0;
    while (equals < content.length() && content[equals] != '=')
        equals += content[equals] == '\\' ? 2 : 1;
    return equals < content.length() && !content.Left(equals).Trim().empty();
}

// The key a damaged line names, read past what is no text: empty when it
// has no "=".
wxString KeyNamed(const wxString& line)
{
    if (!line.Contains(wxS("=")))
        return wxString();
    wxString key;
    for (const wxUniChar c : line.BeforeFirst('='))
        if (IsTextCharacter(c))
            key += c;
    return key.Trim().Trim(false);
}

// Why line cannot be read; false when it can.
bool Damaged(const wxString& line, FileCharacters keeps, DamagedLine& damage)
{
    const auto bad = std::find_if(line.begin(), line.end(),
                                  [&](wxUniChar c) { return !IsTextCharacter(c) || !Kept(c, keeps); });
    if (bad != line.end()) {
        damage.character = *bad;
        damage.why = IsTextCharacter(*bad) ? DamagedLine::Why::NotKept : DamagedLine::Why::ControlCharacter;
    } else if (!IsStoreLine(line)) {
        damage.why = DamagedLine::Why::NoKey;
    } else {
        return false;
    }
    damage.key = KeyNamed(line);
    return true;
}

wxString Describe(const DamagedLine& line)
{
    const wxString where = wxString::Format(wxS("Zeile %d: "), line.number);
    const wxUint32 code = line.character.GetValue();
    switch (line.why) {
    case DamagedLine::Why::ControlCharacter:
        return where + wxString::Format(wxS("das Steuerzeichen 0x%02X ist kein Text"), code);
    case DamagedLine::Why::NotKept:
        if (line.character == kNoCharacter)
            return where + wxS("Bytes, die kein Zeichen ergeben");
        return where + wxString::FromUTF8("das Zeichen \xE2\x80\x9E") + wxString(line.character) +
               wxString::FromUTF8("\xE2\x80\x9C") + wxString::Format(wxS(" (U+%04X) gibt es in Windows-1252 nicht"), code);
    case DamagedLine::Why::NoKey:
        break;
    }
    return where + wxS("weder Einstellung noch Abschnitt noch Kommentar");
}

wxString Env(const char* name)
{
    wxString value;
    wxGetEnv(wxString::FromAscii(name), &value);
    return value;
}

// The lines the store writes, in the form conv gives them.
bool SavedBytes(wxFileConfig& store, const wxMBConv& conv, std::string& bytes)
{
    wxMemoryOutputStream out;
    if (!store.Save(out, conv))
        return false;
    bytes.assign(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return true;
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
    if (ReadRegularFile(path, bytes))
        return StoreFile::Read;
    bytes.clear();
    return errno == ENOENT || errno == ENOTDIR ? StoreFile::Missing : StoreFile::Unreadable;
}

bool ReadOnlyFile(const wxString& path)
{
    struct stat st;
    const wxCharBuffer native = path.fn_str();
    return stat(native, &st) == 0 && S_ISREG(st.st_mode) && ((st.st_mode & S_IWUSR) == 0 || access(native, W_OK) != 0);
}

StoreText ReadableText(const std::string& bytes, FileCharacters keeps)
{
    StoreText text;
    int number = 0;
    ForEachLine(BeforeEndOfFileMark(DecodedText(bytes)), [&](const wxString& line) {
        DamagedLine damage;
        damage.number = ++number;
        if (std::all_of(line.begin(), line.end(), IsBlank))
            text.lines += '\n';
        else if (Damaged(line, keeps, damage))
            text.damaged.push_back(damage);
        else
            text.lines += line + wxS("\n");
    });
    return text;
}

wxString DamagedLinesText(const StoreText& text)
{
    constexpr size_t kShown = 3;
    wxString described;
    for (size_t i = 0; i < text.damaged.size() && i < kShown; ++i)
        described += (i ? wxS("; ") : wxString()) + Describe(text.damaged[i]);
    const size_t more = text.damaged.size() - std::min(text.damaged.size(), kShown);
    if (more == 1)
        described += wxS("; und eine weitere Zeile");
    else if (more > 1)
        described += wxString::Format(wxS("; und %d weitere Zeilen"), static_cast<int>(more));
    return described;
}

bool InWindows1252(wxFileConfig& store)
{
    std::string utf8;
    if (!SavedBytes(store, wxConvUTF8, utf8))
        return false;
    const wxString text = wxString::FromUTF8(utf8.data(), utf8.size());
    return std::all_of(text.begin(), text.end(), [](wxUniChar c) { return Cp1252Byte(c.GetValue()) >= 0; });
}

std::unique_ptr<wxFileConfig> StoreOf(const wxString& lines)
{
    // Without any content: a store with no file behind it (the stream
    // constructor is not meant for empty input).
    if (lines.empty())
        return std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxEmptyString,
                                              wxEmptyString, 0, Cp1252Conv());
    const wxScopedCharBuffer utf8 = lines.utf8_str();
    wxMemoryInputStream in(utf8.data(), utf8.length());
    // The lines are ones the store reads; what it would still warn of is a
    // key written twice (the later holds), which is no reason for a box.
    wxLogNull quiet;
    return std::make_unique<wxFileConfig>(in, wxConvUTF8);
}

wxString ThroughLinks(const wxString& path)
{
    wxString file = path;
    // As the system gives up on a chain (ELOOP).
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (lstat(file.fn_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return file;
        char target[PATH_MAX];
        const ssize_t n = readlink(file.fn_str(), target, sizeof target - 1);
        if (n <= 0)
            return file;
        target[n] = '\0';
        wxFileName next(wxString(target, *wxConvFileName));
        // A relative target lies beside the link.
        if (!next.IsAbsolute())
            next.MakeAbsolute(wxFileName(file).GetPath());
        file = next.GetFullPath();
    }
    return file;
}

bool WriteStoreFile(wxFileConfig& store, const wxString& path)
{
    std::string lines;
    if (!SavedBytes(store, Cp1252Conv(), lines))
        return false;
    // The store ends its lines as the platform does; values hold no line
    // break of their own (the store escapes them).
    std::string text;
    text.reserve(lines.size() + lines.size() / 16);
    for (const char c : lines) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return ReplaceLocalFile(ThroughLinks(path), text, wxPOSIX_USER_READ | wxPOSIX_USER_WRITE);
}

/*
 * Seals a secret with libsodium's secretbox under a 32-byte per-user key kept in a file, and opens
 * it again. Protect loads or creates the key through LoadKey, puts a fresh random nonce before the
 * box and base64-encodes both behind the "enc1:" prefix. Reveal strips the prefix, decodes, checks
 * the length, loads the key without creating it and opens the box. LoadKey refuses a key folder or
 * key file that the effective user does not own or that others may change, so both calls fail
 * rather than use such a key.
 */
#include "yield/SecretBox.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/filename.h>
#include <wx/utils.h>

namespace {

const char kPrefix[] = "enc1:";
const size_t kKeyBytes = crypto_secretbox_KEYBYTES;
static_assert(crypto_secretbox_KEYBYTES == 32, "the key file holds 32 bytes");

// Key material and clear text are wiped when they go out of scope.
struct WipedBytes {
    explicit WipedBytes(size_t n) : bytes(n) {}
    ~WipedBytes() { sodium_memzero(bytes.data(), bytes.size()); }
    std::vector<unsigned char> bytes;
};

bool SodiumReady(wxString& error)
{
    // sodium_init runs once per process; a failure is remembered, and every later call reports it
    // again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        error = wxS("libsodium konnte nicht gestartet werden");
    return ready;
}

wxString Quoted(const wxString& path)
{
    return wxS("\"") + path + wxS("\"");
}

// The folder must belong to us and nobody else may put a key into it.
bool FolderTrusted(const std::string& dir, const wxString& shown, wxString& error)
{
    struct stat st;
    // lstat does not follow links, so a symlink standing where the folder should be counts as a
    // missing folder.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = wxString::FromUTF8("Schlüsselordner fehlt: ") + Quoted(shown);
        return false;
    }
    // 022 tests the group and other write bits: mode 0755 passes, 0775 is refused.
    if (st.st_uid != geteuid() || (st.st_mode & 022) != 0) {
        error = wxString::FromUTF8("Schlüsselordner hat falschen Eigentümer oder Rechte: ") +
                Quoted(shown);
        return false;
    }
    return true;
}

bool CreateKeyFile(const std::string& path)
{
    // O_EXCL makes the open fail when the file already exists, so two instances never both write a
    // key; the caller reads errno EEXIST from this failure. O_NOFOLLOW refuses a link at the path.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    WipedBytes key(kKeyBytes);
    randombytes_buf(key.bytes.data(), kKeyBytes);
    // The umask may have cleared bits of 0600 at creation; fchmod sets the mode exactly.
    const bool ok = fchmod(fd, 0600) == 0 &&
                    write(fd, key.bytes.data(), kKeyBytes) == static_cast<ssize_t>(kKeyBytes) &&
                    fsync(fd) == 0;
    close(fd);
    // A partly written key file is removed, so a later call can create it afresh.
    if (!ok)
        unlink(path.c_str());
    return ok;
}

std::string ToBase64(const std::vector<unsigned char>& bytes)
{
    const int variant = sodium_base64_VARIANT_ORIGINAL;
    // The encoded length counts the terminating NUL, which the resize below trims off.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), variant);
    out.resize(std::strlen(out.c_str()));
    return out;
}

bool FromBase64(const std::string& text, std::vector<unsigned char>& bytes)
{
    if (text.empty())
        return false;
    // Decoding never gives more bytes than the text has characters, so text.size() is enough room.
    bytes.resize(text.size());
    size_t length = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    bytes.resize(length);
    return true;
}

} // namespace

SecretBox::SecretBox(const wxString& keyPath) : keyPath_(keyPath) {}

wxString SecretBox::DefaultKeyPath()
{
    // XDG: a relative XDG_CONFIG_HOME is to be ignored.
    wxString base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path is taken; otherwise a non-empty HOME is used, then wxGetHomeDir, each
    // with .config appended.
    if (xdg && xdg[0] == '/')
        base = wxString::FromUTF8(xdg);
    else {
        const char* home = std::getenv("HOME");
        base = (home && *home) ? wxString::FromUTF8(home) : wxGetHomeDir();
        base = wxFileName(base, wxS(".config")).GetFullPath();
    }
    wxFileName path(base, wxS("secret.key"));
    // AppendDir puts the folder between base and file name: base/heliovane/secret.key.
    path.AppendDir(wxS("heliovane"));
    return path.GetFullPath();
}

bool SecretBox::IsProtected(const wxString& stored)
{
    return stored.StartsWith(wxS("enc1:"));
}

bool SecretBox::LoadKey(bool create, unsigned char* key, wxString& error) const
{
    const wxString dirShown = wxFileName(keyPath_).GetPath();
    const std::string dir(dirShown.fn_str());
    const std::string path(keyPath_.fn_str());
    if (create && !wxFileName::DirExists(dirShown) &&
        !wxFileName::Mkdir(dirShown, 0700, wxPATH_MKDIR_FULL)) {
        error = wxString::FromUTF8("Schlüsselordner kann nicht angelegt werden: ") +
                Quoted(dirShown);
        return false;
    }
    if (!FolderTrusted(dir, dirShown, error))
        return false;

    // O_NOFOLLOW makes a symlink at the key path fail to open.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) {
        // EEXIST means another instance was quicker: use its key.
        if (!CreateKeyFile(path) && errno != EEXIST) {
            error = wxString::FromUTF8("Schlüsseldatei kann nicht angelegt werden: ") +
                    Quoted(keyPath_);
            return false;
        }
        // The second open reads whichever key now exists, this call's or the other instance's.
        fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        error = wxString::FromUTF8("Schlüsseldatei fehlt oder ist nicht lesbar: ") +
                Quoted(keyPath_);
        return false;
    }
    struct stat st;
    // The file mode may not grant group or others any bit at all, which is stricter than the
    // folder check. The file must also be exactly 32 bytes long, so a truncated or padded file
    // counts as damaged.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
              (st.st_mode & 077) == 0;
    if (!ok)
        error = wxString::FromUTF8("Schlüsseldatei hat falschen Eigentümer oder Rechte: ") +
                Quoted(keyPath_);
    else if (st.st_size != static_cast<off_t>(kKeyBytes) ||
             read(fd, key, kKeyBytes) != static_cast<ssize_t>(kKeyBytes)) {
        ok = false;
        error = wxString::FromUTF8("Schlüsseldatei ist beschädigt: ") + Quoted(keyPath_);
    }
    close(fd);
    return ok;
}

bool SecretBox::Protect(const wxString& secret, wxString& stored, wxString& error) const
{
    WipedBytes key(kKeyBytes);
    if (!SodiumReady(error) || !LoadKey(true, key.bytes.data(), error))
        return false;

    const wxScopedCharBuffer utf8 = secret.utf8_str();
    WipedBytes clear(utf8.length());
    std::memcpy(clear.bytes.data(), utf8.data(), utf8.length());
    // Layout: nonce, then MAC and cipher text. An 8-byte secret takes 24 + 16 + 8 = 48 bytes.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                      clear.bytes.size());
    unsigned char* nonce = sealed.data();
    // Each call draws a new nonce, so the same secret gives a different stored text every time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, clear.bytes.data(),
                          clear.bytes.size(), nonce, key.bytes.data());
    stored = wxString::FromAscii(kPrefix) + wxString::FromAscii(ToBase64(sealed).c_str());
    return true;
}

bool SecretBox::Reveal(const wxString& stored, wxString& secret, wxString& error) const
{
    secret.clear();
    if (!IsProtected(stored)) {
        error = wxString::FromUTF8("Passwort ist nicht geschützt gespeichert");
        return false;
    }
    std::vector<unsigned char> sealed;
    const std::string text(stored.Mid(std::strlen(kPrefix)).ToAscii().data());
    if (!FromBase64(text, sealed) ||
        sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        error = wxString::FromUTF8("Gespeichertes Passwort ist beschädigt");
        return false;
    }
    WipedBytes key(kKeyBytes);
    // The key is loaded only after the text has parsed, and with create false, so Reveal never
    // makes a key.
    if (!SodiumReady(error) || !LoadKey(false, key.bytes.data(), error))
        return false;

    const unsigned char* nonce = sealed.data();
    const unsigned char* box = sealed.data() + crypto_secretbox_NONCEBYTES;
    const size_t boxSize = sealed.size() - crypto_secretbox_NONCEBYTES;
    WipedBytes clear(boxSize - crypto_secretbox_MACBYTES);
    // Opening fails when the MAC does not verify, which means another key or an altered text.
    if (crypto_secretbox_open_easy(clear.bytes.data(), box, boxSize, nonce, key.bytes.data()) != 0) {
        error = wxString::FromUTF8(
            "Gespeichertes Passwort passt nicht zum Schlüssel dieses Benutzers");
        return false;
    }
    secret = wxString::FromUTF8(reinterpret_cast<const char*>(clear.bytes.data()),
                                clear.bytes.size());
    // A clear text that is not valid UTF-8 converts to an empty string; an empty clear text is
    // still accepted.
    if (secret.empty() && !clear.bytes.empty()) {
        error = wxString::FromUTF8("Gespeichertes Passwort ist beschädigt");
        return false;
    }
    return true;
}

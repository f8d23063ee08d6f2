#pragma once
#include <wx/string.h>

// Protects a secret (the FTP password) for the current user: a random key in
// a file only the user may read, libsodium's secretbox around the text. The
// protected form is "enc1:" + base64(nonce + box). Secrets never appear in the
// error texts.
class SecretBox {
public:
    // The key lives at keyPath; it is created on first use.
    explicit SecretBox(const wxString& keyPath);

    // $XDG_CONFIG_HOME/heliovane/secret.key, else ~/.config/heliovane/secret.key.
    static wxString DefaultKeyPath();
    static SecretBox ForCurrentUser() { return SecretBox(DefaultKeyPath()); }

    // True for text in the protected form (otherwise it is an older clear text).
    static bool IsProtected(const wxString& stored);

    // The protected form of secret, creating the key if there is none yet.
    // False (and why, in error) when no trustworthy key can be had.
    bool Protect(const wxString& secret, wxString& stored, wxString& error) const;

    // The secret inside a protected text. False (and why, in error) when the
    // key is missing or refused, or the text was not made with this key.
    bool Reveal(const wxString& stored, wxString& secret, wxString& error) const;

private:
    bool LoadKey(bool create, unsigned char* key, wxString& error) const;

    wxString keyPath_;
};

/*
 * Tests a secret box that protects text with a per-user key file and reveals it again. Each test
 * goes through the fixture, which builds a box for the current user and wraps Protect and Reveal.
 * The tests pin down where the key lives and the "enc1:" stored form. They also check that Reveal
 * fails on malformed, tampered or foreign-key input, clearing the output and never echoing
 * content. Finally, they check that keys with loose modes, the wrong size or another owner are
 * refused, and that Reveal never creates a key.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include "SettingsTestHome.h"
#include "TestEnvironment.h"
#include "yield/SecretBox.h"

namespace {

class SecretBoxTest : public TemporaryHome {
protected:
    // A new box is made on every call, so tests that rewrite or chmod the key between calls go
    // through a box built after the change.
    SecretBox Box() const { return SecretBox::ForCurrentUser(); }

    wxString Protected(const wxString& secret)
    {
        wxString stored, error;
        // EXPECT rather than ASSERT, so a failed protection is reported but the test goes on with
        // whatever was stored.
        EXPECT_TRUE(Box().Protect(secret, stored, error)) << error;
        return stored;
    }

    bool Reveals(const wxString& stored, wxString& secret, wxString& error)
    {
        return Box().Reveal(stored, secret, error);
    }
};

TEST_F(SecretBoxTest, KeyLivesUnderXdgConfigHomeElseUnderHomeConfig)
{
    EXPECT_EQ(SecretBox::DefaultKeyPath(), wxString::FromUTF8(KeyPath()));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SecretBox::DefaultKeyPath(),
              wxString::FromUTF8(home_ + "/.config/heliovane/secret.key"));
    // The overwrite flag 1 replaces the value; a relative directory must fall back to
    // home/.config.
    setenv("XDG_CONFIG_HOME", "relative/config", 1); // not absolute: ignored
    EXPECT_EQ(SecretBox::DefaultKeyPath(),
              wxString::FromUTF8(home_ + "/.config/heliovane/secret.key"));
}

TEST_F(SecretBoxTest, ProtectsAndRevealsWithAPrivateKeyFile)
{
    const wxString secret = U8("Gehéim €$1 \"x\"");
    const wxString stored = Protected(secret);

    EXPECT_TRUE(stored.StartsWith(wxS("enc1:"))) << stored;
    EXPECT_FALSE(stored.Contains(wxS("Geh")));
    // Equal output for the same secret would mean a reused nonce.
    EXPECT_NE(Protected(secret), stored) << "every protection draws a new nonce";
    wxString back, error;
    ASSERT_TRUE(Reveals(stored, back, error)) << error;
    EXPECT_EQ(back, secret);

    EXPECT_EQ(ReadBytes(KeyPath()).size(), 32u);
    EXPECT_EQ(Mode(KeyPath()), 0600u);
    EXPECT_EQ(Mode(config_ + "/heliovane"), 0700u);
}

TEST_F(SecretBoxTest, NothingButAnIntactBoxOfThisKeyOpens)
{
    const wxString stored = Protected(wxS("geheim"));
    // Mid(5) drops the five-character "enc1:" prefix, leaving the encoded body.
    wxString body = stored.Mid(5);
    wxString flipped = body;
    // Swaps one body character for another valid base64 letter, so decoding still succeeds and
    // only authentication can reject it.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';

    const wxString cases[] = {
        wxS("geheim"),                // clear text is no protected form
        wxS("enc1:"),                 // empty box
        wxS("enc1:!!!not base64!!!"), // not base64
        wxS("enc1:") + body.Left(20), // cut short
        wxS("enc1:") + flipped,       // tampered
    };
    for (const wxString& c : cases) {
        // Pre-filled to show that a failed Reveal clears the output instead of leaving old text.
        wxString secret = wxS("left over"), error;
        EXPECT_FALSE(Reveals(c, secret, error)) << c;
        EXPECT_TRUE(secret.empty()) << c;
        EXPECT_FALSE(error.empty()) << c;
        EXPECT_FALSE(error.Contains(wxS("geheim"))) << error;
    }
}

TEST_F(SecretBoxTest, AnotherUsersKeyDoesNotOpenTheBox)
{
    const wxString stored = Protected(wxS("geheim"));
    unsigned char other[32];
    randombytes_buf(other, sizeof other);
    // A fresh random key of the right size, so only its content differs from the one used to
    // protect.
    WriteBytes(KeyPath(), std::string(reinterpret_cast<char*>(other), sizeof other));

    wxString secret, error;
    EXPECT_FALSE(Reveals(stored, secret, error));
    EXPECT_TRUE(secret.empty());
    EXPECT_FALSE(error.Contains(stored.Mid(5, 12)));
}

TEST_F(SecretBoxTest, RefusesAKeyOthersCouldReadOrReplace)
{
    struct Case {
        const char* what;
        std::string path;
        mode_t mode;
    };
    const Case cases[] = {
        {"key readable by the group", KeyPath(), 0640},
        {"key readable by all", KeyPath(), 0644},
        {"folder writable by the group", config_ + "/heliovane", 0770},
        {"folder writable by all", config_ + "/heliovane", 0777},
    };
    for (const Case& c : cases) {
        const wxString stored = Protected(wxS("geheim"));
        // Stops the test if the mode cannot be set, since the checks below would mean nothing.
        ASSERT_EQ(chmod(c.path.c_str(), c.mode), 0);

        wxString secret, error, again;
        EXPECT_FALSE(Reveals(stored, secret, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(Box().Protect(wxS("neu"), again, error)) << c.what;
        EXPECT_TRUE(again.empty()) << c.what;

        // Restores the modes each round so the next case protects with a valid key and folder
        // again.
        chmod(KeyPath().c_str(), 0600);
        chmod((config_ + "/heliovane").c_str(), 0700);
    }
}

TEST_F(SecretBoxTest, RefusesAKeyOfAnotherOwnerOrSize)
{
    const wxString stored = Protected(wxS("geheim"));
    wxString secret, error;

    // One byte short of the 32-byte key the round-trip test expects.
    WriteBytes(KeyPath(), std::string(31, 'k'));
    EXPECT_FALSE(Reveals(stored, secret, error)) << "short key";

    // Changing a file's owner needs root, so this case runs only as root.
    if (geteuid() == 0) {
        WriteBytes(KeyPath(), std::string(32, 'k'));
        ASSERT_EQ(chown(KeyPath().c_str(), 65534, 65534), 0);
        EXPECT_FALSE(Reveals(stored, secret, error)) << "foreign owner";
        EXPECT_FALSE(Box().Protect(wxS("neu"), secret, error)) << "foreign owner";
    }
}

TEST_F(SecretBoxTest, OpeningNeverCreatesAKey)
{
    wxString secret, error;
    // No key exists yet here; Reveal must fail without leaving a key file behind.
    EXPECT_FALSE(Reveals(wxS("enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"),
                         secret, error));
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(KeyPath())));
}

} // namespace

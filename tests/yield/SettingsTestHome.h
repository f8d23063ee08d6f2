/*
 * Gives each test its own temporary folder with home and config subfolders, and points HOME and
 * XDG_CONFIG_HOME at them while the test runs. SetUp saves the earlier value of both variables
 * before overriding them. TearDown restores or unsets each one, then deletes the whole folder.
 * Helpers build paths under the root and write, read, split and stat files there.
 */
#pragma once
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <wx/filename.h>

#include "ProgramTempDir.h"

// A private temporary home for one test: HOME and XDG_CONFIG_HOME point into
// it, so the pointer file and the secret key never touch the real ones.
class TemporaryHome : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = NewTempFolder("settings");
        home_ = root_ + "/home";
        config_ = root_ + "/config";
        // Only home is created here; the config folder exists only once something writes under it.
        mkdir(home_.c_str(), 0700);
        // Must run before the setenv calls below, or the saved values would be the test's own
        // folders.
        Remember("HOME");
        Remember("XDG_CONFIG_HOME");
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    }

    void TearDown() override
    {
        // A variable that was unset before the test is unset again, not set to an empty string.
        for (const auto& [name, value] : saved_) {
            if (value.first)
                setenv(name.c_str(), value.second.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        wxFileName::Rmdir(wxString::FromUTF8(root_), wxPATH_RMDIR_RECURSIVE);
    }

    // The key file SecretBox uses under this home.
    std::string KeyPath() const { return config_ + "/heliovane/secret.key"; }
    wxString Path(const std::string& name) const { return wxString::FromUTF8(root_ + "/" + name); }
    std::string Raw(const std::string& name) const { return root_ + "/" + name; }

    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Lines without their line ends.
    static std::vector<std::string> Lines(const std::string& path)
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadBytes(path));
        for (std::string line; std::getline(in, line);) {
            // Drops a trailing CR, so a file with CR LF line ends gives the same lines as one with
            // LF.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    static mode_t Mode(const std::string& path)
    {
        struct stat st {};
        stat(path.c_str(), &st);
        // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so a
        // file created with 0600 compares equal to 0600.
        return st.st_mode & 07777;
    }

    std::string root_, home_, config_;

private:
    void Remember(const std::string& name)
    {
        const char* value = std::getenv(name.c_str());
        // The bool records whether the variable existed at all, because getenv returns null for an
        // unset one.
        saved_.push_back({name, {value != nullptr, value ? value : ""}});
    }
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// This program's own temporary folder, made at the first call below $TMPDIR
// (else /tmp) and removed with everything in it when the program ends, so
// that two programs running side by side (ctest runs suites in parallel, a
// benchmark beside the tests) never share a file and none is left behind.
inline const std::string& ProgramTempDir()
{
    static const struct Folder {
        std::string path;
        Folder()
        {
            const char* base = std::getenv("TMPDIR");
            std::string pattern = std::string(base && *base ? base : "/tmp") + "/heliovane-XXXXXX";
            if (!mkdtemp(pattern.data())) {
                std::perror("no temporary folder");
                std::abort();
            }
            path = pattern;
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

// A new folder of its own inside ProgramTempDir(), named after what it holds
// and made unique (name + "-XXXXXX"), for one test or fixture. Whatever its
// user leaves in it goes with ProgramTempDir() at the end.
inline std::string NewTempFolder(const std::string& name)
{
    std::string pattern = ProgramTempDir() + "/" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("no temporary folder");
        std::abort();
    }
    return pattern;
}

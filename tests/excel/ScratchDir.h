#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ProgramTempDir.h"

// A scratch directory of this test process, removed with its files.
class ScratchDir {
public:
    ScratchDir() : path(NewTempFolder("scratch")) {}
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string File(const char* name) const { return path + "/" + name; }

private:
    std::string path;
};

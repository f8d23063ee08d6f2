#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// A scratch directory of this test process, removed with its files.
class ScratchDir {
public:
    ScratchDir()
    {
        char pattern[] = "/tmp/heliovane-excel-XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string File(const char* name) const { return path + "/" + name; }

private:
    std::string path;
};

#include "ScratchLocales.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

struct LocaleDir {
    std::string path;
    std::vector<std::string> names;

    LocaleDir()
    {
        char pattern[] = "/tmp/heliovane-locale-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        path = pattern;
        const char* sources[][2] = {{"de_DE", "de_DE.UTF-8"}, {"en_US", "en_US.UTF-8"}};
        for (const auto& source : sources) {
            std::string command = std::string("localedef -i ") + source[0] + " -f UTF-8 " + path + "/"
                + source[1] + " >/dev/null 2>&1";
            if (std::system(command.c_str()) == 0)
                names.push_back(source[1]);
        }
        if (!names.empty())
            setenv("LOCPATH", path.c_str(), 1);
    }

    ~LocaleDir()
    {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
};

} // namespace

const std::vector<std::string>& ScratchLocales()
{
    static LocaleDir dir;
    return dir.names;
}

/*
 * Builds UTF-8 locales with localedef into one temporary folder, which is created on first use,
 * named in LOCPATH so setlocale looks there, and removed by the static's destructor at normal
 * exit. Each source is built at most once, and the result is cached by source name. ScratchLocales
 * then keeps whichever of de_DE and en_US could be built.
 */
#include "ScratchLocales.h"

#include <cstdlib>
#include <map>
#include <unistd.h>

#include "ProgramTempDir.h"

namespace {

class LocaleDir {
public:
    LocaleDir() : path(NewTempFolder("locales")) { setenv("LOCPATH", path.c_str(), 1); }

    ~LocaleDir()
    {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }

    std::string Build(const std::string& source)
    {
        // A failed build is cached as "" too, so localedef is not run again for that source.
        auto known = built.find(source);
        if (known != built.end())
            return known->second;
        std::string name = source + ".UTF-8";
        std::string command = "localedef -i " + source + " -f UTF-8 '" + path + "/" + name + "' >/dev/null 2>&1";
        if (path.empty() || std::system(command.c_str()) != 0)
            name.clear();
        built[source] = name;
        return name;
    }

private:
    std::string path;
    std::map<std::string, std::string> built;
};

} // namespace

std::string ScratchLocale(const std::string& source)
{
    static LocaleDir dir;
    return dir.Build(source);
}

const std::vector<std::string>& ScratchLocales()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> built;
        for (const char* source : {"de_DE", "en_US"}) {
            std::string name = ScratchLocale(source);
            if (!name.empty())
                built.push_back(name);
        }
        return built;
    }();
    return names;
}

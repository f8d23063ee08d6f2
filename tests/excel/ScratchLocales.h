#pragma once
// Locales with other date orders and a decimal comma, built on demand into a
// scratch folder (the machine may install none besides C).

#include <string>
#include <vector>

// The name to give setlocale for a locale built from the system's source
// `source` (e.g. "de_DE") in UTF-8, or "" when localedef cannot build it.
// Sets LOCPATH so that setlocale finds it.
std::string ScratchLocale(const std::string& source);

// The names of de_DE.UTF-8 and en_US.UTF-8, as far as they could be built.
const std::vector<std::string>& ScratchLocales();

#pragma once
// Locales with other date orders and a decimal comma, built once per test run
// into a scratch folder (the machine may install none besides C).

#include <string>
#include <vector>

// Names of the locales that could be built (de_DE.UTF-8, en_US.UTF-8); empty
// when localedef is missing. Sets LOCPATH so setlocale finds them.
const std::vector<std::string>& ScratchLocales();

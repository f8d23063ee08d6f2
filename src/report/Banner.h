#pragma once
#include <wx/arrstr.h>
#include <wx/datetime.h>

#include "yield/YieldModel.h"

struct Settings;

// The six text lines of banner.png: name, size and place, current power,
// today's yield, time stamp and the invitation to click.
wxArrayString BannerLines(const Settings& settings, const YieldModel& model, const wxDateTime& now);

/*
 * Gives month names from one fixed table of twelve entries.
 */
#include "yield/MonthNames.h"

namespace {

// A function-local table: usable from any static initialiser.
const wxString* Table()
{
    static const wxString names[12] = {
        wxS("Januar"), wxS("Februar"), wxS("Maar"),    wxS("April"),   wxS("Mei"),      wxS("Juni"),
        wxS("Juli"),   wxS("August"),  wxS("September"), wxS("Oktober"), wxS("November"), wxS("December")};
    return names;
}

} // namespace

const wxString& MonthName(int month)
{
    static const wxString none;
    // A month outside 0 to 11, such as -1 or 12, gets an empty string and never reads past the
    // table.
    return month >= 0 && month < 12 ? Table()[month] : none;
}

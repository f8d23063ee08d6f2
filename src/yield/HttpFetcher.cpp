#include "yield/HttpFetcher.h"

wxString AddressForLog(const wxString& address)
{
    // The credentials end at the last "@" before any query or fragment; a "/"
    // typed into a password must not end the search early.
    const int scheme = address.Find(wxS("://"));
    const size_t start = scheme == wxNOT_FOUND ? 0 : static_cast<size_t>(scheme) + 3;
    size_t end = address.find_first_of(wxS("?#"), start);
    if (end == wxString::npos)
        end = address.length();
    const size_t at = address.substr(start, end - start).rfind('@');
    if (at == wxString::npos)
        return address;
    return address.substr(0, start) + wxS("***") + address.substr(start + at);
}

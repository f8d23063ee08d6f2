/*
 * Maps record ids to names through a table expanded from the record list macro. The table is
 * checked at compile time to be strictly ascending, so that a binary search finds each id.
 */
#include "excel/RecordNames.h"

#include <algorithm>
#include <iterator>

namespace {

struct RecordNameEntry {
    uint16_t id;
    const char* name;
};

constexpr RecordNameEntry recordNames[] = {
#define EXCEL_RECORD_NAME(id, constant, name) {id, name},
    EXCEL_RECORD_IDS(EXCEL_RECORD_NAME)
#undef EXCEL_RECORD_NAME
};

constexpr bool AscendingIds()
{
    for (size_t i = 1; i < std::size(recordNames); ++i)
        if (recordNames[i - 1].id >= recordNames[i].id)
            return false;
    return true;
}
static_assert(AscendingIds(), "the record list must stay ascending by id for the binary search");

} // namespace

const char* RecordName(uint16_t id)
{
    const RecordNameEntry* end = std::end(recordNames);
    const RecordNameEntry* hit = std::lower_bound(
        std::begin(recordNames), end, id,
        [](const RecordNameEntry& entry, uint16_t key) { return entry.id < key; });
    // lower_bound gives the first entry not below id, and that entry names id only when the two
    // are equal.
    return hit != end && hit->id == id ? hit->name : "UNKNOWN";
}

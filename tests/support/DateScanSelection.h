#pragma once
#include <cstdint>
#include <cstdlib>

#include "yield/YieldModel.h"

// A day's readings selected as they were before days had keys: every
// reading's local date compared with the day's (a time-zone conversion per
// reading and day), then sorted by minute. The reference the keyed selection
// must match, and the cost it saves.
inline int SelectByComparingDates(const PointArray& source, const wxDateTime& day, PointArray& out)
{
    out.clear();
    if (!day.IsValid())
        return 0;
    for (const Point& p : source) {
        if (!p.when.IsValid() || !p.when.IsSameDate(day))
            continue;
        Point selected;
        selected.minuteOfDay = static_cast<uint32_t>(p.when.GetHour() * 60 + p.when.GetMinute());
        selected.value = p.value;
        out.push_back(selected);
    }
    if (!out.empty())
        std::qsort(out.data(), out.size(), sizeof(Point), ComparePointsByMinute);
    return static_cast<int>(out.size());
}

/*
 * Computes a grown capacity, refusing any result that would overflow size_t.
 */
#include "excel/Capacity.h"

#include "excel/CException.h"

#include <cstdint>

size_t CapacityFor(size_t n, size_t unitSize, size_t spare)
{
    if (n > SIZE_MAX / 9)
        throw CException("Requested size is too large");
    // For n = 100: 900 / 64 = 14, times 8 is 112, plus 8 gives 120.
    size_t capacity = (9 * n / 64) * 8 + 8;
    if (unitSize == 0 || capacity > (SIZE_MAX - spare) / unitSize)
        throw CException("Requested size is too large");
    return capacity;
}

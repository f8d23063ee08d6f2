/*
 * Keeps a growable block of pointer slots in malloc memory, sized by CapacityFor. Every count
 * change goes through SetCount, which may reallocate and so move every slot; pointers from At or
 * Items last only until the next change. Add, InsertAt and AddAll grow the count, and RemoveAt
 * shifts the tail down before shrinking.
 */
#include "excel/CPointerArray.h"

#include "excel/Capacity.h"
#include "excel/CException.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

CPointerArray::CPointerArray(size_t n) { SetCount(n); }

CPointerArray::~CPointerArray() { std::free(items); }

void CPointerArray::Reallocate(size_t newCapacity)
{
    // realloc on a null block allocates anew; when it fails, the old block stays valid and neither
    // items nor capacity is changed, because the throw comes first.
    void* block = std::realloc(items, newCapacity * sizeof(void*));
    if (!block)
        throw CException("Can't reallocate an array");
    items = static_cast<void**>(block);
    capacity = newCapacity;
}

void CPointerArray::SetCount(size_t n)
{
    size_t newCapacity = CapacityFor(n, sizeof(void*));
    // The null test makes the first call allocate even when CapacityFor yields the capacity
    // already recorded.
    if (newCapacity != capacity || !items)
        Reallocate(newCapacity);
    count = n;
}

void* CPointerArray::Add(void* item)
{
    // Only a full block needs SetCount; otherwise the spare slot is used in place.
    if (count == capacity)
        SetCount(count + 1);
    else
        ++count;
    items[count - 1] = item;
    return item;
}

void CPointerArray::AddAll(const CPointerArray& other)
{
    size_t added = other.count;
    if (added == 0)
        return;
    // A total that would wrap size_t is refused before anything changes.
    if (added > SIZE_MAX - count)
        throw CException("Requested size is too large");
    size_t oldCount = count;
    size_t newCount = count + added;
    // other may be this array: its slots move with the block, so copy after.
    if (newCount >= capacity)
        SetCount(newCount);
    else
        count = newCount;
    std::memmove(items + oldCount, other.items, added * sizeof(void*));
}

void* CPointerArray::InsertAt(size_t index, void* item)
{
    // Add raises the count first, so the count - 1 - index slots from index move up one; an index
    // equal to the old count simply appends.
    Add(nullptr);
    std::memmove(items + index + 1, items + index, (count - 1 - index) * sizeof(void*));
    items[index] = item;
    return item;
}

void CPointerArray::RemoveAt(size_t index)
{
    // The tail moves down before SetCount, which may shrink the block and drop the last slot.
    std::memmove(items + index, items + index + 1, (count - index - 1) * sizeof(void*));
    SetCount(count - 1);
}

bool CPointerArray::Remove(const void* item)
{
    std::ptrdiff_t index = IndexOf(item);
    if (index < 0)
        return false;
    RemoveAt(static_cast<size_t>(index));
    return true;
}

bool CPointerArray::RemoveAll(const CPointerArray& other)
{
    // Walking this array while removing from it would shift the slots being read, so the self case
    // just empties it.
    if (&other == this) {
        Clear();
        return true;
    }
    // One match is removed per entry of other: a pointer stored twice here keeps one copy unless
    // other lists it twice.
    for (size_t i = 0; i < other.count; ++i)
        Remove(other.items[i]);
    return true;
}

std::ptrdiff_t CPointerArray::IndexOf(const void* item) const
{
    for (size_t i = 0; i < count; ++i)
        if (items[i] == item)
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

std::ptrdiff_t CPointerArray::FindIf(Test test, void* user) const
{
    for (size_t i = 0; i < count; ++i)
        if (test(items[i], user))
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

void CPointerArray::Sort(Comparator compare)
{
    // qsort is skipped on an empty array, whose block may be null.
    if (count > 0)
        std::qsort(items, count, sizeof(void*), compare);
}

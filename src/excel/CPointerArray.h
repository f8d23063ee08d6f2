// The library's one growable array: pointer-sized slots and a count. It owns
// its slot block, never the elements (a slot may even hold a plain integer).
// Accessors do not test indices: callers stay within the count.
#pragma once

#include <cstddef>

class CPointerArray {
public:
    using Test = int (*)(void* item, void* user);
    using Comparator = int (*)(const void* slotA, const void* slotB);

    explicit CPointerArray(size_t n = 0);
    ~CPointerArray();
    CPointerArray(const CPointerArray&) = delete;
    CPointerArray& operator=(const CPointerArray&) = delete;

    // Count becomes n; the block is resized to CapacityFor(n) slots when that
    // differs, growing or shrinking. New slots are left for the caller to fill.
    void SetCount(size_t n);
    void* Add(void* item);
    void AddAll(const CPointerArray& other);
    void* InsertAt(size_t index, void* item);
    void RemoveAt(size_t index);
    bool Remove(const void* item);
    bool RemoveAll(const CPointerArray& other);
    std::ptrdiff_t IndexOf(const void* item) const;
    std::ptrdiff_t FindIf(Test test, void* user) const;
    // qsort over the used slots; the comparator gets the slots' addresses.
    void Sort(Comparator compare);
    void Clear() { SetCount(0); }

    size_t Count() const { return count; }
    size_t Capacity() const { return capacity; }
    void* Get(size_t index) const { return items[index]; }
    void** At(size_t index) { return items + index; }
    void** Items() { return items; }
    void* const* Items() const { return items; }

private:
    void Reallocate(size_t newCapacity);

    size_t capacity = 0;
    size_t count = 0;
    void** items = nullptr;
};

// The shape shared by the library's typed arrays: a pointer array whose
// elements are heap objects of type T, destroyed by the array when it owns
// them. Null slots are skipped when destroying. No index is tested.
#pragma once

#include "excel/CPointerArray.h"

#include <cstddef>

template <typename T>
class COwningArray {
public:
    explicit COwningArray(bool ownsElements = true) : ownsElements(ownsElements) {}
    ~COwningArray() { Clear(); }
    COwningArray(const COwningArray&) = delete;
    COwningArray& operator=(const COwningArray&) = delete;

    T* Add(T* element) { return static_cast<T*>(slots.Add(element)); }
    T* InsertAt(size_t index, T* element) { return static_cast<T*>(slots.InsertAt(index, element)); }
    T* Get(size_t index) const { return static_cast<T*>(slots.Get(index)); }
    T* operator[](size_t index) const { return Get(index); }
    size_t Count() const { return slots.Count(); }
    bool OwnsElements() const { return ownsElements; }
    std::ptrdiff_t IndexOf(const T* element) const { return slots.IndexOf(element); }

    void Clear()
    {
        DestroyFrom(0);
        slots.SetCount(0);
    }

    // Growing fills the new slots with default elements (null when the array
    // does not own them); shrinking destroys the elements cut off.
    void SetCount(size_t n)
    {
        size_t old = slots.Count();
        if (n < old) {
            DestroyFrom(n);
            slots.SetCount(n);
            return;
        }
        slots.SetCount(n);
        for (size_t i = old; i < n; ++i)
            *slots.At(i) = nullptr;
        if (!ownsElements)
            return;
        for (size_t i = old; i < n; ++i)
            *slots.At(i) = new T();
    }

    void RemoveAt(size_t index)
    {
        if (ownsElements)
            delete Get(index);
        slots.RemoveAt(index);
    }

    // Sorts with a comparator over the addresses of two slots (T* const*).
    void Sort(CPointerArray::Comparator compare) { slots.Sort(compare); }

protected:
    CPointerArray& Slots() { return slots; }
    const CPointerArray& Slots() const { return slots; }

private:
    void DestroyFrom(size_t first)
    {
        if (!ownsElements)
            return;
        for (size_t i = first; i < slots.Count(); ++i) {
            delete Get(i);
            *slots.At(i) = nullptr;
        }
    }

    CPointerArray slots;
    bool ownsElements;
};

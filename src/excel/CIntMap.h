// Sorted map from int keys to values: the untyped base keeps the items in
// ascending key order in one pointer array; CIntMap<T> owns one heap T per key.
#pragma once

#include "excel/CSortedMap.h"

#include <cstddef>

struct IntKeyOrder {
    static bool Below(int a, int b) { return a < b; }
    static bool Same(int a, int b) { return a == b; }
};

using CIntMapItem = CSortedMapItem<int>;

class CBaseIntMap : public CSortedMap<int, IntKeyOrder> {
public:
    void Set(int key, void* value) { Put(key, value); }
    void* Find(int key) const { return Lookup(key); }
    bool Remove(int key) { return Erase(key); }
    [[noreturn]] static void ThrowNotFound(int key);
};

using CIntMapIterator = CSortedMapIterator<CBaseIntMap>;

template <typename T>
class CIntMap : public COwningSortedMap<CBaseIntMap, int, T> {
public:
    // The value under key; throws CException when there is none.
    T* Get(int key) const
    {
        T* value = this->Find(key);
        if (!value)
            CBaseIntMap::ThrowNotFound(key);
        return value;
    }
};

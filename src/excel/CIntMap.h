// Sorted map from int keys to values: the untyped base keeps the items in
// ascending key order in one pointer array; CIntMap<T> owns one heap T per key.
#pragma once

#include "excel/CPointerArray.h"

#include <cstddef>

struct CIntMapItem {
    int key;
    void* value;
};

class CBaseIntMap {
public:
    CBaseIntMap() = default;
    virtual ~CBaseIntMap();
    CBaseIntMap(const CBaseIntMap&) = delete;
    CBaseIntMap& operator=(const CBaseIntMap&) = delete;

    // What Set stores for a value, and how a stored value is released; the
    // base stores the pointer as given and releases nothing.
    virtual void* CloneValue(void* value) { return value; }
    virtual void FreeValue(void*) {}
    virtual void Clear();

    // Inserts or replaces; a replaced value goes through FreeValue.
    void Set(int key, void* value);
    void* Find(int key) const;
    bool Remove(int key);
    [[noreturn]] static void ThrowNotFound(int key);
    size_t Count() const { return items.Count(); }
    const CIntMapItem* ItemAt(size_t index) const { return static_cast<const CIntMapItem*>(items.Get(index)); }

private:
    // The first position whose key is not below key.
    size_t LowerBound(int key) const;

    CPointerArray items;
};

// Walks a map in key order. Value is null and Key 0 off the items.
class CIntMapIterator {
public:
    explicit CIntMapIterator(const CBaseIntMap& map) : map(&map) {}
    void* First();
    void* Last();
    void* Value() const;
    int Key() const;
    void* Next();
    void* Prev();

private:
    const CBaseIntMap* map;
    size_t position = 0;
};

template <typename T>
class CIntMap {
public:
    CIntMap() = default;
    virtual ~CIntMap() { Clear(); }
    CIntMap(const CIntMap&) = delete;
    CIntMap& operator=(const CIntMap&) = delete;

    void Set(int key, const T& value) { Set(key, new T(value)); }

    // Takes over a heap object; the one stored before under key is deleted.
    void Set(int key, T* value)
    {
        T* previous = Find(key);
        try {
            map.Set(key, value);
        } catch (...) {
            if (value != previous)
                delete value;
            throw;
        }
        if (previous != value)
            delete previous;
    }

    T* Find(int key) const { return static_cast<T*>(map.Find(key)); }

    T* Get(int key) const
    {
        T* value = Find(key);
        if (!value)
            CBaseIntMap::ThrowNotFound(key);
        return value;
    }

    bool Remove(int key)
    {
        T* value = Find(key);
        if (!map.Remove(key))
            return false;
        delete value;
        return true;
    }

    void Clear()
    {
        for (size_t i = 0; i < map.Count(); ++i)
            delete static_cast<T*>(map.ItemAt(i)->value);
        map.Clear();
    }

    size_t Count() const { return map.Count(); }
    const CBaseIntMap& Base() const { return map; }

private:
    CBaseIntMap map;
};

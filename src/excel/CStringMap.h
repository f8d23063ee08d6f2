// Sorted map from text keys to values, in strcmp order of the stored keys,
// optionally folding keys to lower case. CStringMap<T> owns one heap T per key.
#pragma once

#include "excel/CPointerArray.h"
#include "excel/CStr.h"

#include <cstddef>

struct CStringMapItem {
    CStr key;
    void* value;
};

class CBaseStringMap {
public:
    explicit CBaseStringMap(bool lowerCase = false) : lowerCase(lowerCase) {}
    virtual ~CBaseStringMap();
    CBaseStringMap(const CBaseStringMap&) = delete;
    CBaseStringMap& operator=(const CBaseStringMap&) = delete;

    // What Set stores for a value, and how a stored value is released; the
    // base stores the pointer as given and releases nothing.
    virtual void* CloneValue(void* value) { return value; }
    virtual void FreeValue(void*) {}
    virtual void Clear();

    // Inserts or replaces; a null key throws CException and changes nothing.
    void Set(const char* key, void* value);
    void Set(const CStr& key, void* value) { Set(key.c_str(), value); }
    void* Find(const char* key) const;
    bool Remove(const char* key);
    bool Remove(const CStr& key) { return Remove(key.c_str()); }
    [[noreturn]] static void ThrowNotFound(const char* key);
    size_t Count() const { return items.Count(); }
    bool LowerCase() const { return lowerCase; }
    const CStringMapItem* ItemAt(size_t index) const
    {
        return static_cast<const CStringMapItem*>(items.Get(index));
    }

private:
    CStr Fold(const char* key) const;
    // The first position whose key is not below key (already folded).
    size_t LowerBound(const char* key) const;
    bool FindFolded(const CStr& key, size_t& at) const;

    CPointerArray items;
    bool lowerCase;
};

// Walks a map in key order. Value is null and Key empty off the items.
class CStringMapIterator {
public:
    explicit CStringMapIterator(const CBaseStringMap& map) : map(&map) {}
    void* First();
    void* Last();
    void* Value() const;
    CStr Key() const;
    void* Next();
    void* Prev();

private:
    const CBaseStringMap* map;
    size_t position = 0;
};

template <typename T>
class CStringMap {
public:
    explicit CStringMap(bool lowerCase = false) : map(lowerCase) {}
    virtual ~CStringMap() { Clear(); }
    CStringMap(const CStringMap&) = delete;
    CStringMap& operator=(const CStringMap&) = delete;

    // Stores a heap copy of value; the copy stored before under key is deleted.
    void Set(const char* key, const T& value)
    {
        T* previous = Find(key);
        T* copy = new T(value);
        try {
            map.Set(key, copy);
        } catch (...) {
            delete copy;
            throw;
        }
        delete previous;
    }
    void Set(const CStr& key, const T& value) { Set(key.c_str(), value); }

    T* Find(const char* key) const { return static_cast<T*>(map.Find(key)); }

    bool Remove(const char* key)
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
    const CBaseStringMap& Base() const { return map; }

private:
    CBaseStringMap map;
};

// Sorted map from text keys to values, in strcmp order of the stored keys,
// optionally folding keys to lower case. CStringMap<T> owns one heap T per key.
#pragma once

#include "excel/CSortedMap.h"
#include "excel/CStr.h"

#include <cstddef>
#include <cstring>

struct TextKeyOrder {
    static bool Below(const CStr& a, const CStr& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; }
    static bool Same(const CStr& a, const CStr& b) { return a == b; }
};

using CStringMapItem = CSortedMapItem<CStr>;

class CBaseStringMap : public CSortedMap<CStr, TextKeyOrder> {
public:
    explicit CBaseStringMap(bool lowerCase = false) : lowerCase(lowerCase) {}

    // Inserts or replaces; a null key throws CException and changes nothing.
    void Set(const char* key, void* value);
    void Set(const CStr& key, void* value) { Set(key.c_str(), value); }
    void* Find(const char* key) const { return key ? Lookup(Fold(key)) : nullptr; }
    bool Remove(const char* key) { return key && Erase(Fold(key)); }
    bool Remove(const CStr& key) { return Remove(key.c_str()); }
    [[noreturn]] static void ThrowNotFound(const char* key);
    bool LowerCase() const { return lowerCase; }

private:
    CStr Fold(const char* key) const { return lowerCase ? CStr(key).Lower() : CStr(key); }

    bool lowerCase;
};

using CStringMapIterator = CSortedMapIterator<CBaseStringMap>;

template <typename T>
class CStringMap : public COwningSortedMap<CBaseStringMap, const char*, T> {
public:
    explicit CStringMap(bool lowerCase = false) : COwningSortedMap<CBaseStringMap, const char*, T>(lowerCase) {}

    using COwningSortedMap<CBaseStringMap, const char*, T>::Set;
    void Set(const CStr& key, const T& value) { Set(key.c_str(), value); }
};

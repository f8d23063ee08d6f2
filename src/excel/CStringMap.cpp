#include "excel/CStringMap.h"

#include "excel/CException.h"

#include <cstring>
#include <memory>

CBaseStringMap::~CBaseStringMap() { CBaseStringMap::Clear(); }

void CBaseStringMap::Clear()
{
    for (size_t i = 0; i < items.Count(); ++i) {
        CStringMapItem* item = static_cast<CStringMapItem*>(items.Get(i));
        FreeValue(item->value);
        delete item;
    }
    items.Clear();
}

CStr CBaseStringMap::Fold(const char* key) const { return lowerCase ? CStr(key).Lower() : CStr(key); }

size_t CBaseStringMap::LowerBound(const char* key) const
{
    size_t low = 0;
    size_t high = items.Count();
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (std::strcmp(ItemAt(middle)->key.c_str(), key) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool CBaseStringMap::FindFolded(const CStr& key, size_t& at) const
{
    at = LowerBound(key.c_str());
    return at < items.Count() && ItemAt(at)->key == key;
}

void CBaseStringMap::Set(const char* key, void* value)
{
    if (!key)
        throw CException("Key can't be NULL", "../src/CStringMap", 53);
    CStr folded = Fold(key);
    size_t at;
    if (FindFolded(folded, at)) {
        CStringMapItem* item = static_cast<CStringMapItem*>(items.Get(at));
        void* stored = CloneValue(value);
        FreeValue(item->value);
        item->value = stored;
        return;
    }
    std::unique_ptr<CStringMapItem> item(new CStringMapItem{folded, nullptr});
    item->value = CloneValue(value);
    try {
        items.InsertAt(at, item.get());
    } catch (...) {
        FreeValue(item->value);
        throw;
    }
    item.release();
}

void* CBaseStringMap::Find(const char* key) const
{
    if (!key)
        return nullptr;
    size_t at;
    return FindFolded(Fold(key), at) ? ItemAt(at)->value : nullptr;
}

bool CBaseStringMap::Remove(const char* key)
{
    size_t at;
    if (!key || !FindFolded(Fold(key), at))
        return false;
    CStringMapItem* item = static_cast<CStringMapItem*>(items.Get(at));
    FreeValue(item->value);
    delete item;
    items.RemoveAt(at);
    return true;
}

void CBaseStringMap::ThrowNotFound(const char* key)
{
    throw CException("Item <" + CStr(key) + "> not found.");
}

void* CStringMapIterator::First()
{
    position = 0;
    return Value();
}

void* CStringMapIterator::Last()
{
    position = map->Count() - 1;  // wraps to "no item" on an empty map
    return Value();
}

void* CStringMapIterator::Value() const
{
    return position < map->Count() ? map->ItemAt(position)->value : nullptr;
}

CStr CStringMapIterator::Key() const { return position < map->Count() ? map->ItemAt(position)->key : CStr(); }

void* CStringMapIterator::Next()
{
    if (position < map->Count())
        ++position;
    return Value();
}

void* CStringMapIterator::Prev()
{
    --position;  // from 0 it wraps past every item, and stays there
    return Value();
}

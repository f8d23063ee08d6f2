#include "excel/CIntMap.h"

#include "excel/CException.h"

#include <memory>

CBaseIntMap::~CBaseIntMap() { CBaseIntMap::Clear(); }

void CBaseIntMap::Clear()
{
    for (size_t i = 0; i < items.Count(); ++i) {
        CIntMapItem* item = static_cast<CIntMapItem*>(items.Get(i));
        FreeValue(item->value);
        delete item;
    }
    items.Clear();
}

size_t CBaseIntMap::LowerBound(int key) const
{
    size_t low = 0;
    size_t high = items.Count();
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (ItemAt(middle)->key < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void CBaseIntMap::Set(int key, void* value)
{
    size_t at = LowerBound(key);
    if (at < items.Count() && ItemAt(at)->key == key) {
        CIntMapItem* item = static_cast<CIntMapItem*>(items.Get(at));
        void* stored = CloneValue(value);
        FreeValue(item->value);
        item->value = stored;
        return;
    }
    std::unique_ptr<CIntMapItem> item(new CIntMapItem{key, nullptr});
    item->value = CloneValue(value);
    try {
        items.InsertAt(at, item.get());
    } catch (...) {
        FreeValue(item->value);
        throw;
    }
    item.release();
}

void* CBaseIntMap::Find(int key) const
{
    size_t at = LowerBound(key);
    return at < items.Count() && ItemAt(at)->key == key ? ItemAt(at)->value : nullptr;
}

bool CBaseIntMap::Remove(int key)
{
    size_t at = LowerBound(key);
    if (at >= items.Count() || ItemAt(at)->key != key)
        return false;
    CIntMapItem* item = static_cast<CIntMapItem*>(items.Get(at));
    FreeValue(item->value);
    delete item;
    items.RemoveAt(at);
    return true;
}

void CBaseIntMap::ThrowNotFound(int key)
{
    throw CException("Item for id=" + CStr(key) + " not found.");
}

void* CIntMapIterator::First()
{
    position = 0;
    return Value();
}

void* CIntMapIterator::Last()
{
    position = map->Count() - 1;  // wraps to "no item" on an empty map
    return Value();
}

void* CIntMapIterator::Value() const { return position < map->Count() ? map->ItemAt(position)->value : nullptr; }

int CIntMapIterator::Key() const { return position < map->Count() ? map->ItemAt(position)->key : 0; }

void* CIntMapIterator::Next()
{
    if (position < map->Count())
        ++position;
    return Value();
}

void* CIntMapIterator::Prev()
{
    --position;  // from 0 it wraps past every item, and stays there
    return Value();
}

// The one implementation behind the sorted maps (CIntMap.h, CStringMap.h):
// items of a key and an untyped value, kept in ascending key order in one
// pointer array and found by binary search.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "excel/CPointerArray.h"

template <typename Key>
struct CSortedMapItem {
    Key key;
    void* value;
};

// `Order::Below(a, b)` and `Order::Same(a, b)` compare two keys.
template <typename Key, typename Order>
class CSortedMap {
public:
    using KeyType = Key;
    using Item = CSortedMapItem<Key>;

    CSortedMap() = default;
    virtual ~CSortedMap() { Release(); }
    CSortedMap(const CSortedMap&) = delete;
    CSortedMap& operator=(const CSortedMap&) = delete;

    // What Set stores for a value, and how a stored value is released; the
    // base stores the pointer as given and releases nothing.
    virtual void* CloneValue(void* value) { return value; }
    virtual void FreeValue(void*) {}
    virtual void Clear() { Release(); }

    size_t Count() const { return items.Count(); }
    const Item* ItemAt(size_t index) const { return static_cast<const Item*>(items.Get(index)); }

protected:
    // Inserts or replaces; a replaced value goes through FreeValue.
    void Put(Key key, void* value)
    {
        size_t at;
        if (Locate(key, at)) {
            Item* item = static_cast<Item*>(items.Get(at));
            void* stored = CloneValue(value);
            FreeValue(item->value);
            item->value = stored;
            return;
        }
        std::unique_ptr<Item> item(new Item{std::move(key), nullptr});
        item->value = CloneValue(value);
        try {
            items.InsertAt(at, item.get());
        } catch (...) {
            FreeValue(item->value);
            throw;
        }
        item.release();
    }

    void* Lookup(const Key& key) const
    {
        size_t at;
        return Locate(key, at) ? ItemAt(at)->value : nullptr;
    }

    bool Erase(const Key& key)
    {
        size_t at;
        if (!Locate(key, at))
            return false;
        Item* item = static_cast<Item*>(items.Get(at));
        FreeValue(item->value);
        delete item;
        items.RemoveAt(at);
        return true;
    }

private:
    // True when the key is stored at `at`; else `at` is where it would go.
    bool Locate(const Key& key, size_t& at) const
    {
        size_t low = 0;
        size_t high = items.Count();
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (Order::Below(ItemAt(middle)->key, key))
                low = middle + 1;
            else
                high = middle;
        }
        at = low;
        return at < items.Count() && Order::Same(ItemAt(at)->key, key);
    }

    void Release()
    {
        for (size_t i = 0; i < items.Count(); ++i) {
            Item* item = static_cast<Item*>(items.Get(i));
            FreeValue(item->value);
            delete item;
        }
        items.Clear();
    }

    CPointerArray items;
};

// Walks a map in key order. Value is null and Key the empty key (0, "") off
// the items.
template <typename Map>
class CSortedMapIterator {
public:
    explicit CSortedMapIterator(const Map& map) : map(&map) {}

    void* First()
    {
        position = 0;
        return Value();
    }

    void* Last()
    {
        position = map->Count() - 1; // wraps to "no item" on an empty map
        return Value();
    }

    void* Value() const { return position < map->Count() ? map->ItemAt(position)->value : nullptr; }

    typename Map::KeyType Key() const
    {
        return position < map->Count() ? map->ItemAt(position)->key : typename Map::KeyType();
    }

    void* Next()
    {
        if (position < map->Count())
            ++position;
        return Value();
    }

    void* Prev()
    {
        --position; // from 0 it wraps past every item, and stays there
        return Value();
    }

private:
    const Map* map;
    size_t position = 0;
};

// A sorted map that owns one heap T per key, over an untyped map (`Untyped`
// with Set, Find and Remove by `KeyArg`).
template <typename Untyped, typename KeyArg, typename T>
class COwningSortedMap {
public:
    template <typename... Args>
    explicit COwningSortedMap(Args... args) : map(args...)
    {
    }
    virtual ~COwningSortedMap() { Clear(); }
    COwningSortedMap(const COwningSortedMap&) = delete;
    COwningSortedMap& operator=(const COwningSortedMap&) = delete;

    // Stores a heap copy of value; the one stored before under key is deleted.
    void Set(KeyArg key, const T& value) { Set(key, new T(value)); }

    // Takes over a heap object; the one stored before under key is deleted.
    void Set(KeyArg key, T* value)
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

    T* Find(KeyArg key) const { return static_cast<T*>(map.Find(key)); }

    bool Remove(KeyArg key)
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
    const Untyped& Base() const { return map; }

private:
    Untyped map;
};

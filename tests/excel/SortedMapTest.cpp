/*
 * Tests the sorted maps of void pointers keyed by int or by string, their iterators, and the typed
 * wrappers that own their values. The Recording subclasses capture each pointer the map hands to
 * FreeValue, so a test can see which values were released on replace, remove and clear. Counted
 * tracks live objects to show that the typed maps free every copy they hold.
 */
#include <gtest/gtest.h>

#include "excel/CException.h"
#include "excel/CIntMap.h"
#include "excel/CStringMap.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Records what the map hands to its release hook.
class RecordingIntMap : public CBaseIntMap {
public:
    // Clear runs here, while this object's FreeValue override is still active, so the values left
    // are recorded; inside a base destructor, virtual calls no longer reach the override.
    ~RecordingIntMap() override { Clear(); }
    void FreeValue(void* value) override { freed.push_back(value); }
    std::vector<void*> freed;
};

class RecordingStringMap : public CBaseStringMap {
public:
    using CBaseStringMap::CBaseStringMap;
    ~RecordingStringMap() override { Clear(); }
    void FreeValue(void* value) override { freed.push_back(value); }
    std::vector<void*> freed;
};

// Values are fake pointers, used only for their identity in these tests.
void* P(uintptr_t n) { return reinterpret_cast<void*>(n); }

// The walk ends at the first null Value, so every test stores only non-null values.
std::vector<int> Keys(const CBaseIntMap& map)
{
    std::vector<int> keys;
    CIntMapIterator it(map);
    for (it.First(); it.Value(); it.Next())
        keys.push_back(it.Key());
    return keys;
}

std::vector<std::string> Keys(const CBaseStringMap& map)
{
    std::vector<std::string> keys;
    CStringMapIterator it(map);
    for (it.First(); it.Value(); it.Next())
        keys.push_back(it.Key().c_str());
    return keys;
}

// A missing throw yields a fixed marker text, so the comparison with the expected message fails.
std::string MessageOf(void (*raise)())
{
    try {
        raise();
    } catch (const CException& e) {
        return e.GetMessage().c_str();
    }
    return "(nothing thrown)";
}

TEST(CBaseIntMap, KeepsKeysAscendingAndUnique)
{
    RecordingIntMap map;
    map.Set(30, P(3));
    map.Set(10, P(1));
    map.Set(20, P(2));
    EXPECT_EQ(Keys(map), (std::vector<int>{10, 20, 30}));
    // Setting an existing key replaces its value in place: the count stays 3, and the old pointer
    // P(1) goes to FreeValue.
    map.Set(10, P(11));
    EXPECT_EQ(map.Count(), 3u);
    EXPECT_EQ(map.Find(10), P(11));
    EXPECT_EQ(map.freed, std::vector<void*>{P(1)});
    map.Set(-5, P(5));
    map.Set(40, P(4));
    EXPECT_EQ(Keys(map), (std::vector<int>{-5, 10, 20, 30, 40}));
    EXPECT_EQ(map.Find(25), nullptr);

    EXPECT_FALSE(map.Remove(25));
    EXPECT_EQ(map.Count(), 5u);
    EXPECT_TRUE(map.Remove(20));
    EXPECT_EQ(map.freed.back(), P(2));
    EXPECT_EQ(Keys(map), (std::vector<int>{-5, 10, 30, 40}));
    EXPECT_EQ(map.Find(20), nullptr);

    map.Clear();
    EXPECT_EQ(map.Count(), 0u);
    // Six values freed in all: P(1) on replace, P(2) on remove, and the four left at Clear (keys
    // -5, 10, 30, 40).
    EXPECT_EQ(map.freed.size(), 6u);
    // The map stays usable after Clear.
    map.Set(7, P(7));
    EXPECT_EQ(map.Find(7), P(7));
}

TEST(CBaseIntMap, StaysSortedUnderManyInsertsAndRemovals)
{
    // Keys run -1500, -1497 … 1497 in steps of 3, so k+1 is never a key, and the set mixes
    // negatives, odd and even values for the removal split.
    std::vector<int> keys(1000);
    for (int i = 0; i < 1000; ++i)
        keys[i] = 3 * i - 1500;
    std::vector<int> descending(keys.rbegin(), keys.rend());
    std::vector<int> shuffled = keys;
    // A fixed seed keeps the shuffled order the same on every run.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));

    for (const std::vector<int>* order : {&descending, &shuffled}) {
        // Values are P(k+2000), all non-zero, since the smallest key -1500 gives 500.
        CBaseIntMap map;
        for (int k : *order)
            map.Set(k, P(static_cast<uintptr_t>(k + 2000)));
        for (int k : *order)
            map.Set(k, P(static_cast<uintptr_t>(k + 2000)));  // again: no duplicates
        ASSERT_EQ(Keys(map), keys);
        for (int k : keys) {
            ASSERT_EQ(map.Find(k), P(static_cast<uintptr_t>(k + 2000))) << k;
            ASSERT_EQ(map.Find(k + 1), nullptr) << k + 1;
        }
        std::vector<int> kept;
        // Even keys are removed in shuffled order, so removals hit the front, middle and end; the
        // odd keys must remain in ascending order.
        for (int k : shuffled) {
            if (k % 2 == 0) {
                ASSERT_TRUE(map.Remove(k));
            }
        }
        for (int k : keys)
            if (k % 2 != 0)
                kept.push_back(k);
        ASSERT_EQ(Keys(map), kept);
    }
}

TEST(CIntMapIterator, WalksBothWaysAndStopsOffTheItems)
{
    // On an empty map every move returns null and Key reports 0.
    CBaseIntMap empty;
    CIntMapIterator none(empty);
    EXPECT_EQ(none.Value(), nullptr);
    EXPECT_EQ(none.Key(), 0);
    EXPECT_EQ(none.Last(), nullptr);
    EXPECT_EQ(none.First(), nullptr);

    CBaseIntMap map;
    map.Set(2, P(20));
    map.Set(1, P(10));
    map.Set(3, P(30));
    CIntMapIterator it(map);
    EXPECT_EQ(it.Last(), P(30));
    EXPECT_EQ(it.Prev(), P(20));
    EXPECT_EQ(it.Key(), 2);
    EXPECT_EQ(it.Prev(), P(10));
    // Off the front, the iterator stays off: Next returns null, and only First or Last restart it.
    EXPECT_EQ(it.Prev(), nullptr);  // off the front
    EXPECT_EQ(it.Key(), 0);
    EXPECT_EQ(it.Next(), nullptr);  // and stays off
    EXPECT_EQ(it.First(), P(10));
    EXPECT_EQ(it.Next(), P(20));
    EXPECT_EQ(it.Next(), P(30));
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.Next(), nullptr);
    // Unlike falling off the front, stepping past the end lets Prev come back to the last item.
    EXPECT_EQ(it.Prev(), P(30));
}

// Counts instances through both constructors and the destructor, so a test can see how many copies
// a typed map holds.
struct Counted {
    static int live;
    int value;
    explicit Counted(int value = 0) : value(value) { ++live; }
    Counted(const Counted& other) : value(other.value) { ++live; }
    ~Counted() { --live; }
};
int Counted::live = 0;

TEST(CIntMap, OwnsOneCopyPerKey)
{
    Counted::live = 0;
    {
        CIntMap<Counted> map;
        Counted value(5);
        map.Set(3, value);
        map.Set(1, value);
        // Three live objects: the local value plus one copy each for keys 3 and 1.
        EXPECT_EQ(Counted::live, 3);
        // The temporary dies after Set, and the old copy for key 3 is freed, so the count stays 3.
        map.Set(3, Counted(6));  // replaces and frees the old copy
        EXPECT_EQ(Counted::live, 3);
        EXPECT_EQ(map.Get(3)->value, 6);

        Counted* given = new Counted(9);
        // Passing a pointer hands the object to the map without copying, so Find returns the same
        // address.
        map.Set(2, given);  // taken over, not copied
        EXPECT_EQ(map.Find(2), given);
        // Setting the same pointer again keeps the object alive; it still reads 9.
        map.Set(2, given);  // the same object again stays alive
        EXPECT_EQ(map.Find(2)->value, 9);
        map.Set(2, new Counted(10));
        // Four live objects: the local value, keys 1 and 3, and Counted(10); the object holding 9
        // was freed on replacement.
        EXPECT_EQ(Counted::live, 4);
        EXPECT_EQ(Keys(map.Base()), (std::vector<int>{1, 2, 3}));

        EXPECT_TRUE(map.Remove(1));
        EXPECT_FALSE(map.Remove(1));
        EXPECT_EQ(Counted::live, 3);
        map.Clear();
        // Only the local value remains after Clear.
        EXPECT_EQ(Counted::live, 1);
        // The map's destructor frees this copy, and the local value's own destructor brings the
        // count to 0.
        map.Set(8, value);
    }
    EXPECT_EQ(Counted::live, 0);
}

// Get throws where Find returns null; integer keys print as "id=<n>", string keys inside angle
// brackets.
TEST(CIntMap, AbsentKeysThrowTheNotFoundText)
{
    EXPECT_EQ(MessageOf([] {
                  CIntMap<unsigned int> map;
                  unsigned slot = 4;
                  map.Set(1, slot);
                  map.Get(7);
              }),
              "Item for id=7 not found.");
    EXPECT_EQ(MessageOf([] { CBaseIntMap::ThrowNotFound(-12); }), "Item for id=-12 not found.");
    EXPECT_EQ(MessageOf([] { CBaseStringMap::ThrowNotFound("xyz"); }), "Item <xyz> not found.");
}

TEST(CBaseStringMap, OrdersByBytesAndFoldsWhenAsked)
{
    RecordingStringMap exact(false);
    for (const char* key : {"abc", "ABC", "b", "\xE4pfel", "ab", ""})
        exact.Set(key, P(1));
    // Without folding, keys sort by byte value: the empty key first, 'A' (0x41) before 'a' (0x61),
    // and the byte 0xE4 after all ASCII.
    EXPECT_EQ(Keys(exact), (std::vector<std::string>{"", "ABC", "ab", "abc", "b", "\xE4pfel"}));
    EXPECT_EQ(exact.Find("ABC"), P(1));
    EXPECT_EQ(exact.Find("AbC"), nullptr);
    // Find with a null key just returns null, while Set with a null key throws.
    EXPECT_EQ(exact.Find(nullptr), nullptr);

    // With folding, ASCII letters are stored lowercased, so "ABC" and "abc" make one entry, and
    // the first value P(1) is freed on replacement.
    RecordingStringMap folded(true);
    folded.Set(CStr("ABC"), P(1));
    folded.Set("abc", P(2));
    folded.Set("\xC4Z", P(3));  // only ASCII letters fold
    EXPECT_EQ(Keys(folded), (std::vector<std::string>{"abc", "\xC4z"}));
    EXPECT_EQ(folded.Find("abc"), P(2));
    EXPECT_EQ(folded.Find("AbC"), P(2));
    EXPECT_EQ(folded.freed, std::vector<void*>{P(1)});
    EXPECT_TRUE(folded.Remove("ABC"));
    // Removing by "ABC" took the folded key away, so removing "abc" finds nothing.
    EXPECT_FALSE(folded.Remove(CStr("abc")));
    EXPECT_EQ(Keys(folded), std::vector<std::string>{"\xC4z"});
}

TEST(CBaseStringMap, NullKeyThrowsAndChangesNothing)
{
    RecordingStringMap map;
    map.Set("k", P(1));
    bool thrown = false;
    try {
        map.Set(static_cast<const char*>(nullptr), P(2));
    } catch (const CException& e) {
        thrown = true;
        // The full message carries a source-position prefix; GetMessage(true) gives the bare text.
        EXPECT_STREQ(e.GetMessage().c_str(), "Error in file ../src/CStringMap[53]: Key can't be NULL");
        EXPECT_STREQ(e.GetMessage(true).c_str(), "Key can't be NULL");
    }
    EXPECT_TRUE(thrown);
    // The map keeps its entry and has freed nothing, so the throw came before any change.
    EXPECT_EQ(Keys(map), std::vector<std::string>{"k"});
    EXPECT_TRUE(map.freed.empty());
}

TEST(CStringMap, OwnsCopiesAndWalksInOrder)
{
    Counted::live = 0;
    {
        CStringMap<Counted> map;
        map.Set("zeta", Counted(1));
        map.Set(CStr("alpha"), Counted(2));
        map.Set("mid", Counted(3));
        // Replacing "alpha" keeps three live copies: each temporary dies after Set, and the old
        // copy is freed.
        map.Set("alpha", Counted(4));
        EXPECT_EQ(Counted::live, 3);
        EXPECT_EQ(map.Find("alpha")->value, 4);
        // The argument is a temporary, so the live count is back to 3 after the throw.
        EXPECT_THROW(map.Set(static_cast<const char*>(nullptr), Counted(5)), CException);
        EXPECT_EQ(Counted::live, 3);

        std::vector<int> values;
        CStringMapIterator it(map.Base());
        for (void* v = it.First(); v; v = it.Next())
            values.push_back(static_cast<Counted*>(v)->value);
        // The walk goes by key (alpha, mid, zeta), giving the values 4, 3, 1.
        EXPECT_EQ(values, (std::vector<int>{4, 3, 1}));
        EXPECT_TRUE(map.Remove("mid"));
        EXPECT_EQ(Counted::live, 2);
    }
    EXPECT_EQ(Counted::live, 0);

    // The shared string table's use: text to index, case kept.
    CStringMap<unsigned int> index(false);
    unsigned n = 0;
    for (const char* text : {"Datum", "datum", "Ertrag"})
        index.Set(text, n++);
    EXPECT_EQ(*index.Find("datum"), 1u);
    EXPECT_EQ(index.Count(), 3u);
    index.Clear();
    EXPECT_EQ(index.Count(), 0u);
    EXPECT_EQ(index.Find("Datum"), nullptr);
}

} // namespace

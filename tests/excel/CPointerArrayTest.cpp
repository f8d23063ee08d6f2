/*
 * Tests CPointerArray, a growable array of void pointers, covering its capacity rule, the
 * rejection of impossible counts by CException with the contents left intact, insertion and
 * removal, whole-array appends including itself, search, and qsort-style sorting. The helpers P,
 * Contents and Fill turn small integers into pointer values and back, so cases can be written as
 * lists of numbers.
 */
#include <gtest/gtest.h>

#include "excel/CException.h"
#include "excel/CPointerArray.h"

#include <cstdint>
#include <vector>

namespace {

// These pointers are never dereferenced, only stored and compared.
void* P(uintptr_t n) { return reinterpret_cast<void*>(n); }

std::vector<uintptr_t> Contents(const CPointerArray& a)
{
    std::vector<uintptr_t> values;
    for (size_t i = 0; i < a.Count(); ++i)
        values.push_back(reinterpret_cast<uintptr_t>(a.Get(i)));
    return values;
}

void Fill(CPointerArray& a, std::initializer_list<uintptr_t> values)
{
    for (uintptr_t v : values)
        a.Add(P(v));
}

TEST(CPointerArray, GrowsAndShrinksByTheCapacityRule)
{
    // Every expected capacity here fits the rule count + count/8 + 1, rounded up to a multiple of
    // 8. For example 57 gives 57 + 7 + 1 = 65, rounded to 72, and 0 gives 1, rounded to 8.
    struct Case {
        size_t count;
        size_t capacity;
    } cases[] = {
        {0, 8}, {7, 8}, {8, 16}, {14, 16}, {15, 24}, {21, 24}, {56, 64}, {57, 72}, {64, 80}, {100, 120}, {1000, 1128},
    };
    for (const Case& c : cases) {
        CPointerArray a;
        a.SetCount(c.count);
        EXPECT_EQ(a.Count(), c.count);
        EXPECT_EQ(a.Capacity(), c.capacity) << c.count;
    }

    CPointerArray a;
    std::vector<size_t> capacities{a.Capacity()};
    for (uintptr_t i = 1; i <= 200; ++i) {
        a.Add(P(i));
        if (a.Capacity() != capacities.back())
            capacities.push_back(a.Capacity());
    }
    // Add grows only when the array is full, so the steps follow the same rule: at the 57th
    // element the capacity goes from 56 to 72.
    EXPECT_EQ(capacities, (std::vector<size_t>{8, 16, 24, 32, 40, 48, 56, 72, 88, 104, 120, 144, 168, 192, 224}));
    for (uintptr_t i = 0; i < 200; ++i)
        ASSERT_EQ(a.Get(i), P(i + 1));

    CPointerArray b;
    for (uintptr_t i = 1; i <= 57; ++i)
        b.Add(P(i));
    EXPECT_EQ(b.Capacity(), 72u);
    b.RemoveAt(56);
    // Removing an element also recomputes the capacity, so dropping from 57 to 56 elements shrinks
    // it back to 64.
    EXPECT_EQ(b.Capacity(), 64u);
    b.SetCount(0);
    EXPECT_EQ(b.Capacity(), 8u);
}

TEST(CPointerArray, RefusesImpossibleCounts)
{
    CPointerArray a;
    Fill(a, {1, 2});
    EXPECT_THROW(a.SetCount(SIZE_MAX / 2), CException);
    EXPECT_THROW(a.SetCount(SIZE_MAX / 9 + 1), CException);
    EXPECT_THROW(a.SetCount(SIZE_MAX / 9), CException);   // slots * pointer size overflows
    EXPECT_THROW(a.SetCount(SIZE_MAX / 80), CException);  // representable, but no such block
    // Each failed SetCount must leave the two items and the capacity of 8 as they were.
    EXPECT_EQ(Contents(a), (std::vector<uintptr_t>{1, 2}));
    EXPECT_EQ(a.Capacity(), 8u);
}

TEST(CPointerArray, InsertsAndRemoves)
{
    struct InsertCase {
        size_t index;
        std::vector<uintptr_t> result;
    } inserts[] = {{0, {9, 1, 2}}, {1, {1, 9, 2}}, {2, {1, 2, 9}}};
    for (const InsertCase& c : inserts) {
        CPointerArray a;
        Fill(a, {1, 2});
        // InsertAt returns the pointer it inserted. Index Count() appends at the end.
        EXPECT_EQ(a.InsertAt(c.index, P(9)), P(9));
        EXPECT_EQ(Contents(a), c.result) << c.index;
    }

    CPointerArray full;
    for (uintptr_t i = 1; i <= 8; ++i)
        full.Add(P(i));
    full.InsertAt(3, P(99));  // the insertion that grows the block
    EXPECT_EQ(Contents(full), (std::vector<uintptr_t>{1, 2, 3, 99, 4, 5, 6, 7, 8}));

    struct RemoveCase {
        size_t index;
        std::vector<uintptr_t> result;
    } removals[] = {{0, {2, 3}}, {1, {1, 3}}, {2, {1, 2}}};
    for (const RemoveCase& c : removals) {
        CPointerArray a;
        Fill(a, {1, 2, 3});
        a.RemoveAt(c.index);
        EXPECT_EQ(Contents(a), c.result) << c.index;
    }

    CPointerArray twice;
    Fill(twice, {1, 2, 1, 3});
    // Remove takes out only the first match (the leading 1) and returns false when nothing
    // matches.
    EXPECT_TRUE(twice.Remove(P(1)));
    EXPECT_EQ(Contents(twice), (std::vector<uintptr_t>{2, 1, 3}));
    EXPECT_FALSE(twice.Remove(P(7)));
    EXPECT_EQ(Contents(twice), (std::vector<uintptr_t>{2, 1, 3}));

    CPointerArray some;
    Fill(some, {3, 1, 9});
    // Every item of some that is present is removed, and 9, which is not present, is skipped. True
    // is returned here even though one of the three was missing.
    EXPECT_TRUE(twice.RemoveAll(some));
    EXPECT_EQ(Contents(twice), (std::vector<uintptr_t>{2}));
    // Removing an array from itself must empty it completely.
    EXPECT_TRUE(some.RemoveAll(some));
    EXPECT_EQ(some.Count(), 0u);
}

TEST(CPointerArray, AppendsWholeArraysInOrder)
{
    CPointerArray a;
    Fill(a, {1, 2, 3, 4, 5, 6});
    CPointerArray b;
    Fill(b, {7, 8, 9});
    a.AddAll(b);
    EXPECT_EQ(Contents(a), (std::vector<uintptr_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Nine elements give 9 + 1 + 1 = 11, rounded up to a capacity of 16.
    EXPECT_EQ(a.Capacity(), 16u);

    CPointerArray empty;
    a.AddAll(empty);
    EXPECT_EQ(a.Count(), 9u);

    a.AddAll(a);  // an array added to itself is doubled
    EXPECT_EQ(a.Count(), 18u);
    // The second half must repeat the first, so the self-append reads the original nine items.
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(a.Get(i + 9), a.Get(i));
}

int Equals(void* item, void* user) { return item == user; }
// Like qsort, the comparator receives pointers to the slots, so it dereferences once. Returning 1
// when a < b puts larger values first.
int Descending(const void* x, const void* y)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(*static_cast<void* const*>(x));
    uintptr_t b = reinterpret_cast<uintptr_t>(*static_cast<void* const*>(y));
    return a < b ? 1 : a > b ? -1 : 0;
}

TEST(CPointerArray, SearchesAndSorts)
{
    CPointerArray empty;
    EXPECT_EQ(empty.IndexOf(P(1)), -1);
    // FindIf passes each item and the user value to the predicate and returns the index of the
    // first nonzero result, or -1 if there is none.
    EXPECT_EQ(empty.FindIf(Equals, P(1)), -1);
    empty.Sort(Descending);
    EXPECT_EQ(empty.Count(), 0u);

    CPointerArray a;
    Fill(a, {4, 8, 1, 8, 3});
    // With duplicates, IndexOf returns the first index.
    EXPECT_EQ(a.IndexOf(P(8)), 1);
    EXPECT_EQ(a.IndexOf(P(5)), -1);
    EXPECT_EQ(a.FindIf(Equals, P(3)), 4);
    a.Sort(Descending);
    EXPECT_EQ(Contents(a), (std::vector<uintptr_t>{8, 8, 4, 3, 1}));
    *a.At(0) = P(42);
    // At returns a writable slot, and Items exposes the same storage, so the write shows through
    // both.
    EXPECT_EQ(a.Items()[0], P(42));
}

} // namespace

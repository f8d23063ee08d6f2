/*
 * Checks that COwningArray deletes the elements it owns exactly once and leaves alone the ones it
 * doesn't own. Tracked counts live objects and records the id of each one destroyed. The fixture
 * resets both before each test and requires zero live objects afterwards. The tests cover Clear's
 * order, SetCount growing with default elements and shrinking by destroying the tail, RemoveAt and
 * InsertAt, and an array built with false that never deletes.
 */
#include <gtest/gtest.h>

#include "excel/COwningArray.h"

#include <vector>

namespace {

// Counts live elements, so a leak or a double destruction shows in the count
// (and under AddressSanitizer as a report).
struct Tracked {
    // live goes up in the constructor and down in the destructor, so any leak or double delete
    // leaves it nonzero.
    static int live;
    static std::vector<int> destroyed;
    int id;
    // The default id -1 marks objects that SetCount created, as opposed to the numbered ones a
    // test added.
    explicit Tracked(int id = -1) : id(id) { ++live; }
    ~Tracked()
    {
        --live;
        destroyed.push_back(id);
    }
};
int Tracked::live = 0;
std::vector<int> Tracked::destroyed;

class COwningArrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tracked::live = 0;
        Tracked::destroyed.clear();
    }
    // TearDown runs after the test body's arrays have gone out of scope, so their destructors must
    // already have freed every owned element.
    void TearDown() override { EXPECT_EQ(Tracked::live, 0); }
};

TEST_F(COwningArrayTest, ClearDestroysEveryElementOnceInOrder)
{
    COwningArray<Tracked> a;
    for (int i = 0; i < 20; ++i)
        a.Add(new Tracked(i));
    // A null entry counts as an element (21 in all) but nothing is destroyed for it, so only 20
    // destructions are recorded.
    a.Add(nullptr);
    EXPECT_EQ(a.Count(), 21u);
    EXPECT_EQ(a.Get(7)->id, 7);
    a.Clear();
    EXPECT_EQ(a.Count(), 0u);
    EXPECT_EQ(Tracked::live, 0);
    ASSERT_EQ(Tracked::destroyed.size(), 20u);
    // Clear destroys in ascending index order: ids 0 to 19 appear in the log in that order.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Tracked::destroyed[i], i);

    a.Add(new Tracked(100));  // refilled after a clear; the destructor frees it
    EXPECT_EQ(a[0]->id, 100);
}

TEST_F(COwningArrayTest, SetCountCreatesAndDestroysDefaults)
{
    COwningArray<Tracked> a;
    a.Add(new Tracked(0));
    a.Add(new Tracked(1));
    // Growing from 2 to 5 creates three default Tracked objects, so live becomes 5 and slots 2 to
    // 4 are not null.
    a.SetCount(5);
    EXPECT_EQ(Tracked::live, 5);
    EXPECT_EQ(a.Get(0)->id, 0);
    for (size_t i = 2; i < 5; ++i)
        ASSERT_NE(a.Get(i), nullptr);
    a.SetCount(2);
    EXPECT_EQ(Tracked::live, 2);
    // Shrinking back to 2 destroys exactly the three defaults (id -1) and keeps ids 0 and 1.
    EXPECT_EQ(Tracked::destroyed, (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(a.Get(1)->id, 1);
}

TEST_F(COwningArrayTest, RemoveAtDestroysOnlyThatElement)
{
    COwningArray<Tracked> a;
    for (int i = 0; i < 4; ++i)
        a.Add(new Tracked(i));
    a.RemoveAt(1);
    EXPECT_EQ(Tracked::destroyed, std::vector<int>{1});
    ASSERT_EQ(a.Count(), 3u);
    EXPECT_EQ(a.Get(0)->id, 0);
    EXPECT_EQ(a.Get(1)->id, 2);
    EXPECT_EQ(a.Get(2)->id, 3);
    a.InsertAt(0, new Tracked(9));
    // After inserting at 0, the element that was at index 2 (id 3) is at index 3, and IndexOf
    // finds it by pointer.
    EXPECT_EQ(a.IndexOf(a.Get(3)), 3);
    EXPECT_EQ(a.Get(0)->id, 9);
}

TEST_F(COwningArrayTest, ArrayThatDoesNotOwnLeavesElementsAlone)
{
    Tracked kept[2] = {Tracked(1), Tracked(2)};
    {
        // A view built with false keeps only pointers to kept, which lives on the stack, so none
        // of its operations may delete anything.
        COwningArray<Tracked> view(false);
        view.Add(&kept[0]);
        view.Add(&kept[1]);
        // The slots SetCount adds in a non-owning array are null, as the next line checks.
        view.SetCount(4);
        EXPECT_EQ(view.Get(3), nullptr);
        view.RemoveAt(0);
        view.Clear();
    }
    EXPECT_EQ(Tracked::live, 2);
    EXPECT_TRUE(Tracked::destroyed.empty());
}

} // namespace

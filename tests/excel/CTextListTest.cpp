/*
 * Tests CTextList, a list of text items that each carry an integer tag. It covers splitting a text
 * at a whole separator, joining with a separator between items, adding, inserting and removing
 * (including a list inserted into itself), deep copies, exact-match subtraction, finding and
 * sorting by bytes, and saving and loading lines. TextsOf and ListOf convert to and from
 * std::vector so lists can be compared as plain strings, with tags ignored.
 */
#include <gtest/gtest.h>

#include "ScratchDir.h"
#include "excel/CByteBuffer.h"
#include "excel/CTextList.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Only the texts are collected, so comparisons with Texts ignore the tags.
Texts TextsOf(const CTextList& list)
{
    Texts texts;
    for (size_t i = 0; i < list.Count(); ++i)
        texts.push_back(list.Get(i).text.c_str());
    return texts;
}

CTextList ListOf(const Texts& texts)
{
    CTextList list;
    for (const std::string& t : texts)
        list.Add(t.c_str());
    return list;
}

TEST(CTextList, SplitsAtWholeSeparators)
{
    // Empty text and an empty separator both give no items, while a trailing separator gives a
    // trailing empty item. Separators match from the left, so "a---b" split at "--" leaves "-b".
    struct Case {
        const char* text;
        const char* separator;
        Texts items;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {"abc", "", {}},
        {"a--b", "--", {"a", "b"}},
        {"a---b", "--", {"a", "-b"}},
        {",", ",", {"", ""}},
        {"x\r\ny\r\n", "\r\n", {"x", "y", ""}},
    };
    for (const Case& c : cases) {
        CTextList list(c.text, CStr(c.separator));
        EXPECT_EQ(TextsOf(list), c.items) << c.text << " at " << c.separator;
        // Split on an existing list must replace its old items, not append to them.
        CTextList again(CStr("stale,items"), CStr(","));
        again.Split(CStr(c.text), c.separator);
        EXPECT_EQ(TextsOf(again), c.items) << c.text << " at " << c.separator;
    }

    CByteBuffer bytes("a;b\0c;d", 7);
    EXPECT_EQ(TextsOf(CTextList(bytes, CStr(";"))), (Texts{"a", "b"}));
    // Only the first three bytes, "p;q", are split, even though the literal goes on.
    CByteBuffer unterminated("p;q;r", 3);
    CTextList fromBuffer;
    fromBuffer.Split(unterminated, ";");
    EXPECT_EQ(TextsOf(fromBuffer), (Texts{"p", "q"}));

    CTextList self(CStr("1 2 3"), CStr(" "));
    self.Split(self.Get(0).text + " " + self.Get(2).text, " ");
    EXPECT_EQ(TextsOf(self), (Texts{"1", "3"}));
    CTextList own(CStr("a;b|;"), CStr("|"));  // text and separator from its own items
    // The text and separator point into the list's own items. The expected result shows they are
    // still read correctly while Split rebuilds the list.
    own.Split(own.Get(0).text.c_str(), own.Get(1).text.c_str());
    EXPECT_EQ(TextsOf(own), (Texts{"a", "b"}));
}

TEST(CTextList, JoinsWithSeparatorsBetween)
{
    EXPECT_STREQ(ListOf({"a", "", "b"}).Join(", ").c_str(), "a, , b");
    EXPECT_STREQ(CTextList().Join(", ").c_str(), "");
    EXPECT_STREQ(ListOf({"one"}).Join("-").c_str(), "one");
    CTextList roundTrip(CStr("x|y||z"), CStr("|"));
    EXPECT_STREQ(roundTrip.Join("|").c_str(), "x|y||z");
}

TEST(CTextList, AddsInsertsAndRemoves)
{
    // A count in the constructor creates that many empty items with tag 0.
    CTextList list(3);
    ASSERT_EQ(list.Count(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(list.Get(i).text.IsEmpty());
        EXPECT_EQ(list.Get(i).GetTag(), 0);
    }
    list.SetCount(1);
    EXPECT_EQ(list.Count(), 1u);

    CTextList items;
    items.Add("plain");
    items.Add(CStr("cstr"));
    // Here the second argument becomes the tag and the third limits the length: "abcdef" with 3
    // gives "abc" tagged 6, and -1 keeps the whole text.
    items.Add("abcdef", 6, 3);
    items.Add("whole", 9, -1);
    items.Add(CTextItem("item", 4, -1));
    EXPECT_EQ(TextsOf(items), (Texts{"plain", "cstr", "abc", "whole", "item"}));
    EXPECT_EQ(items.Get(2).GetTag(), 6);
    EXPECT_EQ(items.FindTag(9), 3);
    EXPECT_EQ(items.FindTag(5), -1);

    CTextList a = ListOf({"a"});
    a.InsertAt(0, ListOf({"p", "q"}));
    EXPECT_EQ(TextsOf(a), (Texts{"p", "q", "a"}));
    a.InsertAt(3, "end", 1);
    a.InsertAt(1, CTextItem("mid"));
    EXPECT_EQ(TextsOf(a), (Texts{"p", "mid", "q", "a", "end"}));
    // Inserting the list into itself at 2 places a copy of all five old items there.
    a.InsertAt(2, a);
    EXPECT_EQ(TextsOf(a), (Texts{"p", "mid", "p", "mid", "q", "a", "end", "q", "a", "end"}));
    a.RemoveAt(0);
    a.RemoveAt(a.Count() - 1);
    EXPECT_EQ(TextsOf(a), (Texts{"mid", "p", "mid", "q", "a", "end", "q", "a"}));

    CTextList doubled = ListOf({"x", "y"});
    doubled += doubled;
    EXPECT_EQ(TextsOf(doubled), (Texts{"x", "y", "x", "y"}));
    doubled.AddAll(ListOf({"z"}));
    EXPECT_EQ(TextsOf(doubled), (Texts{"x", "y", "x", "y", "z"}));
}

TEST(CTextList, CopiesAssignsAndSubtracts)
{
    CTextList source;
    source.Add("a", 1, -1);
    source.Add("b", 2, -1);
    CTextList copy(source);
    // Changing the source afterwards must not reach the copy, so copying is deep and keeps the
    // tags.
    source.Get(0).text = "changed";
    EXPECT_EQ(TextsOf(copy), (Texts{"a", "b"}));
    EXPECT_EQ(copy.Get(1).GetTag(), 2);

    CTextList assigned = ListOf({"1", "2", "3", "4"});
    assigned = copy;
    EXPECT_EQ(TextsOf(assigned), (Texts{"a", "b"}));
    EXPECT_EQ(assigned.Get(0).GetTag(), 1);
    assigned = assigned;
    EXPECT_EQ(TextsOf(assigned), (Texts{"a", "b"}));

    CTextList x = ListOf({"x", "a", "x", "b", "X", "x"});
    // Every exact match is removed (all three "x"). The comparison is case-sensitive, so "X"
    // stays, and absent items are ignored.
    x -= ListOf({"x", "missing"});
    EXPECT_EQ(TextsOf(x), (Texts{"a", "b", "X"}));
    // Subtracting a list from itself must empty it.
    x -= x;
    EXPECT_EQ(x.Count(), 0u);

    CTextItem item("t", 5, -1);
    // Assigning plain text resets the tag to 0, while assigning an item copies its tag.
    item = CStr("new");
    EXPECT_EQ(item.GetTag(), 0);
    item = CTextItem("u", 7, -1);
    EXPECT_EQ(item.GetTag(), 7);
}

TEST(CTextList, FindsExactlyAndSortsByBytes)
{
    CTextList list = ListOf({"b", "a", "B", "\xE4", "ab", "a"});
    // Find is exact and case-sensitive and returns the first index. "" is not found because no
    // item is empty.
    EXPECT_EQ(list.Find("A"), -1);
    EXPECT_EQ(list.Find("a"), 1);
    EXPECT_EQ(list.Find("ab"), 4);
    EXPECT_EQ(list.Find(""), -1);
    list.Sort();
    // Sorting follows unsigned byte order: uppercase before lowercase, and the byte E4 last.
    EXPECT_EQ(TextsOf(list), (Texts{"B", "a", "a", "ab", "b", "\xE4"}));
    CTextList empty;
    empty.Sort();
    EXPECT_EQ(empty.Count(), 0u);
}

TEST(CTextList, SavesAndLoadsLines)
{
    ScratchDir dir;
    std::string path = dir.File("list.txt");
    CTextList list;
    list.Add("a", 5, -1);
    list.Add("b");
    ASSERT_TRUE(list.SaveFile(CStr(path.c_str())));
    std::ifstream in(path, std::ios::binary);
    // Each item is written followed by CR LF, and no tags are written, so the loaded tags are 0.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a\r\nb\r\n");

    CTextList loaded = ListOf({"stale"});
    ASSERT_TRUE(loaded.LoadFile(CStr(path.c_str())));
    EXPECT_EQ(TextsOf(loaded), (Texts{"a", "b"}));
    EXPECT_EQ(loaded.Get(0).GetTag(), 0);

    struct Case {
        std::string bytes;
        Texts items;
    } cases[] = {
        {"x\r\n\r\ny\r\n", {"x", "", "y"}},
        {"tab\t\r\nblank \r\n", {"tab", "blank "}},
        {"no end", {"no end"}},
        {std::string("a\0b\r\nc", 6), {"a", "c"}},  // a byte 0 ends the item's text
        {"lf\nonly\n", {"lf", "only"}},
        {"\xE4\xF6\xFC\r\n", {"\xE4\xF6\xFC"}},  // 8-bit bytes are text, not control codes
        {"", {}},
        {std::string(1023, 'w') + "\n", {std::string(1023, 'w')}},
        {std::string(1023, 'w') + "\r\nnext", {std::string(1023, 'w'), "next"}},
        {std::string(1022, 'v') + "\r\nnext\r\n", {std::string(1022, 'v'), "next"}},
        {std::string(2000, 'u') + "\r\n", {std::string(1023, 'u'), std::string(977, 'u')}},
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        CTextList l;
        ASSERT_TRUE(l.LoadFile(CStr(path.c_str())));
        EXPECT_EQ(TextsOf(l), c.items) << c.bytes.substr(0, 20);
    }

    CTextList unchanged = ListOf({"keep"});
    // A failed load returns false and leaves the old items in place. Saving into a directory that
    // doesn't exist also returns false.
    EXPECT_FALSE(unchanged.LoadFile(CStr(dir.File("missing.txt").c_str())));
    EXPECT_EQ(TextsOf(unchanged), Texts{"keep"});
    EXPECT_FALSE(unchanged.SaveFile(CStr(dir.File("no/dir/list.txt").c_str())));
}

} // namespace

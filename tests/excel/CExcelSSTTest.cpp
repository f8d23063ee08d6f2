// The shared string table: its writer's records read back by its reader
// (through the CONTINUE boundaries it chose) and lookups.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "excel/ByteCodec.h"
#include "excel/CExcelRecordStream.h"
#include "excel/CExcelSST.h"

namespace {

// A written stream split by record kind. The breaks give positions in the joined payload, which is
// what Read takes to know where each CONTINUE began.
struct Written {
    std::vector<uint16_t> ids;
    std::string payload;          // SST and CONTINUE data, joined
    std::vector<uint32_t> breaks; // where each CONTINUE began
    std::string extsst;
};

// Every record except 0x00FF adds its bytes to the joined payload, and each 0x003C also records
// where its bytes begin.
Written Split(const CExcelRecordStream& stream)
{
    Written w;
    const unsigned char* data = stream.Bytes().Data();
    for (size_t at = 0; at + 4 <= stream.Length();) {
        const uint16_t id = GetU16(data, at), size = GetU16(data, at + 2);
        w.ids.push_back(id);
        const std::string bytes(reinterpret_cast<const char*>(data + at + 4), size);
        if (id == 0x003C)
            w.breaks.push_back(static_cast<uint32_t>(w.payload.size()));
        if (id == 0x00FF)
            w.extsst = bytes;
        else
            w.payload += bytes;
        at += 4 + size;
    }
    return w;
}

std::vector<std::string> ReadBack(const Written& w)
{
    CExcelSST sst;
    sst.Read(reinterpret_cast<const unsigned char*>(w.payload.data()), w.payload.size(), w.breaks);
    std::vector<std::string> texts;
    for (unsigned i = 0; i < sst.Count(); ++i)
        texts.push_back(sst.Get(i));
    return texts;
}

TEST(CExcelSST, WrittenRecordsReadBack)
{
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        size_t records; // SST plus CONTINUE
    };
    std::vector<std::string> many;
    for (int i = 0; i < 1000; ++i)
        many.push_back("Text " + std::to_string(i) + std::string(static_cast<size_t>(i % 23), '.'));
    // records counts the SST record plus its CONTINUE records. The 20000-character string forces a
    // string to be split across records.
    const std::vector<Case> cases = {
        {"three short strings", {"a", "b", "c"}, 1},
        {"1000 strings over several records", many, 3},
        {"one string longer than a record", {"head", std::string(20000, 'L'), "tail"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CExcelSST sst;
        for (const std::string& t : c.texts)
            sst.Add(t.c_str());
        CExcelRecordStream stream(1024);
        sst.Write(stream);
        const Written w = Split(stream);
        // One more than records, for the trailing 0x00FF record.
        ASSERT_EQ(w.ids.size(), c.records + 1);
        EXPECT_EQ(w.ids.front(), 0x00FC);
        EXPECT_EQ(w.ids.back(), 0x00FF);
        // The joined payload starts with a u32 equal to the number of strings added; all texts in
        // these cases are distinct.
        EXPECT_EQ(GetU32(w.payload.data(), 0), c.texts.size());
        EXPECT_EQ(ReadBack(w), c.texts);
    }
}

TEST(CExcelSST, ExtSSTBucketsOfAThousandStrings)
{
    CExcelSST sst;
    for (int i = 0; i < 1000; ++i)
        sst.Add(("s" + std::to_string(i)).c_str());
    CExcelRecordStream stream(1024);
    sst.Write(stream);
    const Written w = Split(stream);
    // Of the 1018 bytes, a u16 comes first, then 8-byte entries.
    ASSERT_EQ(w.extsst.size(), 1018u);
    // The leading u16 is 8, matching the every-eighth-string step of the entries.
    EXPECT_EQ(GetU16(w.extsst.data(), 0), 8);
    // 125 buckets, then the zero entry, then zeros.
    const uint32_t first = GetU32(w.extsst.data(), 2);
    EXPECT_EQ(first, 12u); // the first string's header: record header 4 + counts 8
    EXPECT_EQ(GetU16(w.extsst.data(), 6), 12);
    EXPECT_NE(GetU32(w.extsst.data(), 2 + 124 * 8), 0u);
    EXPECT_EQ(GetU32(w.extsst.data(), 2 + 125 * 8), 0u);
    // Each entry points at the header of every eighth string.
    const std::string bytes(reinterpret_cast<const char*>(stream.Bytes().Data()), stream.Length());
    const uint32_t tenth = GetU32(w.extsst.data(), 2 + 10 * 8);
    // Entry 10 covers string 80. Its offset locates that string's header in the whole stream, and
    // the text follows 3 bytes further on.
    EXPECT_EQ(bytes.substr(tenth + 3, 3), "s80");
}

TEST(CExcelSST, LookupsAndCounts)
{
    CExcelSST sst;
    // Add always appends and returns the new index, even for a repeated text. AddUnique returns
    // the index the text already has.
    EXPECT_EQ(sst.Add("a"), 0u);
    EXPECT_EQ(sst.Add("b"), 1u);
    EXPECT_EQ(sst.AddUnique("a"), 0u);
    EXPECT_EQ(sst.Add("a"), 2u);
    EXPECT_EQ(sst.FindText("a"), 2); // a later equal text maps to the later index
    EXPECT_EQ(sst.FindText("B"), -1);
    EXPECT_EQ(sst.AddUnique("c"), 3u);
    EXPECT_EQ(sst.Count(), 4u);
    // Count is the 4 stored strings, while TotalCount counts all 5 adds, including the repeated
    // AddUnique.
    EXPECT_EQ(sst.TotalCount(), 5u);
    // ByteSize is 8 plus 4 for each of the four one-character strings: 8 + 16 = 24.
    EXPECT_EQ(sst.ByteSize(), 8u + 4 * 4);
    sst.Clear();
    EXPECT_EQ(sst.Count(), 0u);
    EXPECT_EQ(sst.FindText("a"), -1);
}

} // namespace

TEST(CExcelSSTDamaged, ABreakBeyondThePayloadReadsNoFurtherThanItsEnd)
{
    // 50 characters announced, 3 present, and a CONTINUE break listed at 100.
    const std::vector<unsigned char> payload = {1, 0, 0, 0, 1, 0, 0, 0, 0x32, 0x00, 0x00, 'a', 'b', 'c'};
    CExcelSST sst;
    sst.Read(payload.data(), payload.size(), std::vector<uint32_t>{100});
    // The truncated string is not kept, so nothing is added.
    EXPECT_EQ(sst.Count(), 0u);
}

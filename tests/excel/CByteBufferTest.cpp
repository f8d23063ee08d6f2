/*
 * Tests CByteBuffer, a byte block with a capacity and a separate length: how its constructors size
 * it, how appends grow it while keeping a zero after the content, how it throws CException for
 * sizes it cannot allocate without changing its content, and how it loads and saves whole files
 * named by CStr paths. ScratchDir provides a temporary folder for the file tests, and Content,
 * ReadBytes and WriteBytes turn buffers and files into std::string for comparison.
 */
#include <gtest/gtest.h>

#include "ScratchDir.h"
#include "excel/CByteBuffer.h"
#include "excel/CException.h"
#include "excel/CStr.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string Content(const CByteBuffer& b)
{
    // Only the first Length bytes, so the terminator and spare capacity are left out.
    return std::string(reinterpret_cast<const char*>(b.Data()), b.Length());
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(CByteBuffer, ConstructsZeroedOrCopied)
{
    CByteBuffer sized(16);
    EXPECT_EQ(sized.Capacity(), 16u);
    EXPECT_EQ(sized.Length(), 0u);
    // A buffer made from a size is zero-filled across its whole capacity.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sized.Data()), 16), std::string(16, '\0'));

    // Bytes given with a count get exactly that capacity and no terminator, while a C string's
    // capacity counts its terminator.
    CByteBuffer bytes("a\0b", 3);
    EXPECT_EQ(bytes.Capacity(), 3u);
    EXPECT_EQ(Content(bytes), std::string("a\0b", 3));

    CByteBuffer text("hello");
    EXPECT_EQ(text.Capacity(), 6u);
    EXPECT_EQ(Content(text), "hello");
    EXPECT_EQ(text.Data()[5], 0);

    CByteBuffer original("xyz", 3);
    CByteBuffer copy(original);
    // The copy gets one byte beyond the length for a terminator, whatever the original's capacity.
    EXPECT_EQ(copy.Capacity(), 4u);
    EXPECT_EQ(Content(copy), "xyz");
    EXPECT_EQ(copy.Data()[3], 0);

    CByteBuffer assigned(2);
    assigned = text;
    EXPECT_EQ(Content(assigned), "hello");
    // Assignment copies into the buffer's own storage.
    EXPECT_NE(assigned.Data(), text.Data());
}

TEST(CByteBuffer, GrowsByTheCapacityRuleWithATerminator)
{
    CByteBuffer b(0);
    // Growing from capacity 0 to hold 3 bytes gives capacity 8.
    EXPECT_TRUE(b.Append("abc", 3));
    EXPECT_EQ(b.Capacity(), 8u);
    EXPECT_EQ(Content(b), "abc");
    EXPECT_EQ(b.Data()[3], 0);

    struct Case {
        size_t reserve;
        size_t capacity;
    } cases[] = {{5, 16}, {16, 16}, {17, 24}, {100, 120}, {1000, 1128}};
    for (const Case& c : cases) {
        CByteBuffer r(16);
        r.Reserve(c.reserve);
        EXPECT_EQ(r.Capacity(), c.capacity) << c.reserve;
        if (c.reserve > 16)
            r.Data()[r.Capacity()] = 0;  // a grown block has a spare byte (AddressSanitizer checks)
    }

    CByteBuffer s(0);
    s.Set("0123456789", 10);
    s.Append("abcde", 5);
    EXPECT_EQ(Content(s), "0123456789abcde");
    s.AppendByte('!');
    EXPECT_EQ(Content(s), "0123456789abcde!");
    s.Append(CByteBuffer("?", 1));
    EXPECT_EQ(Content(s), "0123456789abcde!?");
    // The source bytes lie inside the buffer that the append moves, and they still arrive intact.
    s.Append(s.Data() + 10, 5);  // from its own bytes, across a reallocation
    EXPECT_EQ(Content(s), "0123456789abcde!?abcde");
    // nullptr with a count only lengthens the buffer; Fill then writes every byte up to Length.
    s.Append(nullptr, 2);  // room for the caller to fill
    EXPECT_EQ(s.Length(), 24u);
    s.Fill('z');
    EXPECT_EQ(Content(s), std::string(24, 'z'));
}

TEST(CByteBuffer, ResizesAndRefusesImpossibleSizes)
{
    CByteBuffer b(0);
    b.Set("filled", 6);
    size_t capacity = b.Capacity();
    // Shrinking drops the length but keeps the capacity; growing sets the capacity exactly and
    // still leaves length 0.
    b.Resize(0);
    EXPECT_EQ(b.Length(), 0u);
    EXPECT_EQ(b.Capacity(), capacity);
    b.Resize(50);
    EXPECT_EQ(b.Capacity(), 50u);
    EXPECT_EQ(b.Length(), 0u);
    b.Data()[50] = 0;
    b.SetLength(50);
    EXPECT_EQ(b.Length(), 50u);
    // Length may reach the capacity but not pass it.
    EXPECT_THROW(b.SetLength(51), CException);

    CByteBuffer kept("abc", 3);
    // Sizes too large to allocate throw from Reserve, Append and Resize and leave content and
    // capacity as they were.
    for (size_t n : {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX / 8, SIZE_MAX / 80}) {
        try {
            kept.Reserve(n);
            ADD_FAILURE() << "reserved " << n;
        } catch (const CException& e) {
            EXPECT_STREQ(e.GetMessage().c_str(), "Can't reallocate a buffer");
        }
        EXPECT_THROW(kept.Append("x", n), CException);
        EXPECT_THROW(kept.Resize(n), CException);
    }
    EXPECT_EQ(Content(kept), "abc");
    EXPECT_EQ(kept.Capacity(), 3u);
}

TEST(CByteBuffer, LoadsAndSavesFiles)
{
    ScratchDir dir;
    // NUL, CR LF and bytes above 0x7F must pass through unchanged, so loading and saving are
    // binary.
    std::string bytes("\x00\x01 line\r\n\xFF\xE4", 11);
    WriteBytes(dir.File("in.bin"), bytes);
    CByteBuffer b(16);
    b.LoadFile(CStr(dir.File("in.bin").c_str()));
    EXPECT_EQ(Content(b), bytes);
    // Loading also puts a zero after the content.
    EXPECT_EQ(b.Data()[bytes.size()], 0);

    b.SaveFile(CStr(dir.File("out.bin").c_str()));
    EXPECT_EQ(ReadBytes(dir.File("out.bin")), bytes);

    WriteBytes(dir.File("empty.bin"), "");
    b.LoadFile(CStr(dir.File("empty.bin").c_str()));
    EXPECT_EQ(b.Length(), 0u);

    std::string missing = dir.File("missing.bin");
    CByteBuffer unchanged("keep", 4);
    try {
        unchanged.LoadFile(CStr(missing.c_str()));
        ADD_FAILURE() << "loaded a missing file";
    } catch (const CException& e) {
        // The message names the path and whether it was opened for reading or writing, and a
        // failed load leaves the buffer's content alone.
        EXPECT_EQ(std::string(e.GetMessage().c_str()), "Can't open file " + missing + " for reading");
    }
    EXPECT_EQ(Content(unchanged), "keep");

    std::string nowhere = dir.File("no/such/dir.bin");
    try {
        unchanged.SaveFile(CStr(nowhere.c_str()));
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const CException& e) {
        EXPECT_EQ(std::string(e.GetMessage().c_str()), "Can't open file " + nowhere + " for writing");
    }
}

} // namespace

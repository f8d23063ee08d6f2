/*
 * Tests ByteCodec's little-endian readers and writers, the RK number form, and RecordName's table
 * of record ids. Readers and writers take a buffer and any byte offset, with no alignment. The RK
 * tests pair DecodeRK with EncodeRKInt and EncodeRKDouble, so any value an encoder accepts must
 * decode to exactly that value, and a refused value must leave the output untouched.
 */
#include <gtest/gtest.h>

#include "excel/ByteCodec.h"
#include "excel/RecordNames.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(ByteCodec, ReadsLittleEndianAtEveryOffset)
{
    // 1.0 is 00 00 00 00 00 00 F0 3F.
    const unsigned char bytes[] = {0x55, 0x34, 0x12, 0x78, 0x56, 0xFF, 0xFF, 0xFF, 0xFE,
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
    // The byte at the offset is the lowest: bytes 34 and 12 at offsets 1 and 2 read as 0x1234.
    EXPECT_EQ(GetU16(bytes, 1), 0x1234);
    EXPECT_EQ(GetU16(bytes, 0), 0x3455);
    EXPECT_EQ(GetU32(bytes, 1), 0x56781234u);
    EXPECT_EQ(GetU32(bytes, 5), 0xFEFFFFFFu);
    // The same four bytes as at offset 5 above, read as signed.
    EXPECT_EQ(GetI32(bytes, 5), -16777217);
    EXPECT_EQ(GetU16(bytes, 6), 0xFFFF);
    EXPECT_EQ(GetDouble(bytes, 9), 1.0);
}

TEST(ByteCodec, WritesAndReadsBackAtOddOffsets)
{
    const double doubles[] = {0.0, -0.0, 1.0, -2.5, 3115.28, 1e308, -4.9e-324, INFINITY};
    // Offsets 0 to 8 put an 8-byte value at every alignment.
    for (size_t offset = 0; offset < 9; ++offset) {
        std::vector<unsigned char> buffer(offset + 8, 0xAA);
        PutU16(buffer.data(), offset, 0xBEEF);
        EXPECT_EQ(GetU16(buffer.data(), offset), 0xBEEF);
        EXPECT_EQ(buffer[offset], 0xEF);
        PutU32(buffer.data(), offset, 0xDEADBEEFu);
        EXPECT_EQ(GetU32(buffer.data(), offset), 0xDEADBEEFu);
        EXPECT_EQ(buffer[offset + 3], 0xDE);
        PutI32(buffer.data(), offset, -2);
        EXPECT_EQ(GetI32(buffer.data(), offset), -2);
        for (double d : doubles) {
            PutDouble(buffer.data(), offset, d);
            double back = GetDouble(buffer.data(), offset);
            // Compared bit by bit, so -0.0 and 0.0 are told apart.
            EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0) << d << " @" << offset;
        }
        for (size_t i = 0; i < offset; ++i)
            EXPECT_EQ(buffer[i], 0xAA) << "byte before the value was touched";
    }
    unsigned char bytes[10] = {};
    PutDouble(bytes, 1, 1.0);
    EXPECT_EQ(bytes[7], 0xF0);
    EXPECT_EQ(bytes[8], 0x3F);
    EXPECT_EQ(bytes[9], 0x00);
}

// The high 32 bits of a double; as an RK value with bits 0 and 1 clear, they give back a double
// whose low 32 bits are zero.
int32_t UpperHalf(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
}

TEST(RK, Decodes)
{
    // 6 is binary 110: bit 1 marks an integer, bit 0 clear means no division by 100, and the rest,
    // 6 shifted right by two, gives 1.
    struct Case {
        int32_t rk;
        double value;
        // The cases expect 1 when the result is whole and fits 32 bits, 2 otherwise.
        int integral;
    } cases[] = {
        {6, 1.0, 1},
        {-2, -1.0, 1},                               // all bits but bit 0: the integer -1
        {UpperHalf(1.0), 1.0, 1},
        {UpperHalf(1.0) | 1, 0.01, 2},
        {150 * 4 + 3, 1.5, 2},                        // integer 150 with the x100 flag
        {1200 * 4 + 3, 12.0, 1},
        {UpperHalf(0.5), 0.5, 2},
        {UpperHalf(-1099511627776.0), -1099511627776.0, 2},  // whole, but beyond 32 bits
        {UpperHalf(INFINITY), INFINITY, 2},
        {0x7FFFFFFE, 536870911.0, 1},
        {static_cast<int32_t>(0x80000002u), -536870912.0, 1},
    };
    for (const Case& c : cases) {
        int integral = 0;
        EXPECT_EQ(DecodeRK(c.rk, integral), c.value) << std::hex << c.rk;
        EXPECT_EQ(integral, c.integral) << std::hex << c.rk;
    }
    int integral = 0;
    EXPECT_TRUE(std::isnan(DecodeRK(UpperHalf(NAN), integral)));
    EXPECT_EQ(integral, 2);
}

TEST(RK, EncodesIntegers)
{
    struct Case {
        uint32_t value;
        bool ok;
        int32_t rk;
    } cases[] = {
        {0, true, 2}, {1, true, 6}, {536870911, true, 0x7FFFFFFE},
        // From 2^29 the signed 30-bit RK integer would read back negative.
        {536870912, false, 0}, {1073741823, false, 0}, {1073741824, false, 0},
        {0x80000000u, false, 0}, {static_cast<uint32_t>(-1), false, 0},
    };
    for (const Case& c : cases) {
        // rk starts at 77, so a refused value must leave it unchanged; 1 encodes as 1 shifted left
        // by two plus the integer bit, giving 6.
        int32_t rk = 77;
        EXPECT_EQ(EncodeRKInt(c.value, rk), c.ok) << c.value;
        EXPECT_EQ(rk, c.ok ? c.rk : 77) << c.value;
    }
}

TEST(RK, EncodesDoublesThatRoundTrip)
{
    struct Case {
        double value;
        bool ok;
        int32_t rk;
    } cases[] = {
        {0.5, true, UpperHalf(0.5)},
        {1.0, true, UpperHalf(1.0)},
        {-1024.0, true, UpperHalf(-1024.0)},
        {1.23, true, UpperHalf(123.0) | 1},
        {12.34, true, UpperHalf(1234.0) | 1},
        {-0.07, false, 0},
        {0.1, true, UpperHalf(10.0) | 1},
        {1.0 / 3, false, 0},
        {3115.28, true, UpperHalf(311528.0) | 1},
        // The neighbour of 3115.28 also becomes 311528 when multiplied by 100,
        // but 311528 / 100 is 3115.28, not the neighbour: no RK form.
        {std::nextafter(3115.28, 0.0), false, 0},
    };
    for (const Case& c : cases) {
        int32_t rk = 77;
        // 1.23 is accepted as the double 123 with the divide-by-100 flag, because dividing that
        // back by 100 gives 1.23 exactly.
        EXPECT_EQ(EncodeRKDouble(c.value, rk), c.ok) << c.value;
        if (!c.ok) {
            EXPECT_EQ(rk, 77);
            continue;
        }
        EXPECT_EQ(rk, c.rk) << c.value;
        EXPECT_EQ(DecodeRK(rk), c.value);
    }
}

TEST(RK, EveryEncodedValueDecodesToItself)
{
    // Every seventh cent from -2000 to 2000 and both neighbours of each value: the encoder may
    // refuse any of them, but whatever it accepts must decode unchanged.
    for (int cents = -200000; cents <= 200000; cents += 7) {
        double value = cents / 100.0;
        int32_t rk;
        if (EncodeRKDouble(value, rk)) {
            ASSERT_EQ(DecodeRK(rk), value) << value;
        }
        for (double neighbour : {std::nextafter(value, -1e9), std::nextafter(value, 1e9)}) {
            if (EncodeRKDouble(neighbour, rk)) {
                ASSERT_EQ(DecodeRK(rk), neighbour) << neighbour;
            }
        }
    }
    // 536870911 is the largest integer the encoder accepts.
    for (uint32_t n : {0u, 5u, 65535u, 536870911u}) {
        int32_t rk;
        ASSERT_TRUE(EncodeRKInt(n, rk));
        int integral;
        EXPECT_EQ(DecodeRK(rk, integral), static_cast<double>(n));
        EXPECT_EQ(integral, 1);
    }
}

TEST(RecordName, NamesKnownIdsAndOnlyThose)
{
    struct Case {
        uint16_t id;
        const char* name;
    } cases[] = {
        {0x0006, "FORMULA"}, {0x0406, "FORMULA"}, {0x0031, "FONT"}, {0x0231, "FONT"}, {0x000A, "EOF"},
        {0x0022, "1904"}, {0x00FC, "SST"}, {0x027E, "RK"}, {0x0809, "BOF"}, {0x01BC, "PROT4REVPASS"},
        {0x0000, "UNKNOWN"}, {0x0007, "UNKNOWN"}, {0x0810, "UNKNOWN"}, {0xFFFF, "UNKNOWN"},
    };
    // Two ids can share a name, such as 0x0006 and 0x0406 for FORMULA, while close ids such as
    // 0x0007 stay unknown.
    for (const Case& c : cases)
        EXPECT_STREQ(RecordName(c.id), c.name) << std::hex << c.id;

    int known = 0;
    // Sweeps all 65536 ids: exactly 147 must have a name, so no id outside the table gets one.
    for (uint32_t id = 0; id <= 0xFFFF; ++id)
        known += std::string(RecordName(static_cast<uint16_t>(id))) != "UNKNOWN";
    EXPECT_EQ(known, 147);
}

} // namespace

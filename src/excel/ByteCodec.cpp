/*
 * Writes fixed-width integers and doubles into a buffer at any offset, least significant byte
 * first, and converts numbers to and from the 32-bit RK form. In RK, bit 1 marks a signed integer
 * held in bits 2 to 31. Otherwise bits 2 to 31 are the upper word of a double whose low bits are
 * zero. Bit 0 means the number is divided by 100.
 */
#include "excel/ByteCodec.h"

#include <cmath>
#include <cstring>

namespace {

void PutU64(void* buffer, size_t offset, uint64_t value)
{
    unsigned char* p = static_cast<unsigned char*>(buffer) + offset;
    for (int i = 0; i < 8; ++i, value >>= 8)
        p[i] = static_cast<unsigned char>(value);
}

// The bytes are copied rather than read through a cast pointer, which keeps the reinterpretation
// well defined.
uint64_t BitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double DoubleOf(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool IsWhole32(double value)
{
    // The range test comes first, so a value beyond int32 counts as not whole: 3e9 gives false.
    return value >= INT32_MIN && value <= INT32_MAX && value == std::trunc(value);
}

// A double fits the RK form when only its upper 30 bits are in use.
bool FitsRK(double value, uint32_t& upper)
{
    uint64_t bits = BitsOf(value);
    upper = static_cast<uint32_t>(bits >> 32);
    return static_cast<uint32_t>(bits) == 0 && (upper & 3) == 0;
}

} // namespace

void PutU16(void* buffer, size_t offset, uint16_t value)
{
    unsigned char* p = static_cast<unsigned char*>(buffer) + offset;
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}

void PutU32(void* buffer, size_t offset, uint32_t value)
{
    unsigned char* p = static_cast<unsigned char*>(buffer) + offset;
    for (int i = 0; i < 4; ++i, value >>= 8)
        p[i] = static_cast<unsigned char>(value);
}

void PutI32(void* buffer, size_t offset, int32_t value)
{
    PutU32(buffer, offset, static_cast<uint32_t>(value));
}

void PutDouble(void* buffer, size_t offset, double value) { PutU64(buffer, offset, BitsOf(value)); }

double DecodeRK(int32_t rk, int& integral)
{
    uint32_t bits = static_cast<uint32_t>(rk);
    double value;
    // Example: rk 495 (123 * 4 + 3) has bits 1 and 0 set, giving 123 / 100 = 1.23 and integral 2.
    if (bits & 2)
        value = static_cast<double>(rk >> 2);
    else
        value = DoubleOf(static_cast<uint64_t>(bits & ~3u) << 32);
    if (bits & 1)
        value /= 100;
    integral = IsWhole32(value) ? 1 : 2;
    return value;
}

double DecodeRK(int32_t rk)
{
    int integral;
    return DecodeRK(rk, integral);
}

bool EncodeRKInt(uint32_t value, int32_t& rk)
{
    // The RK integer is signed 30-bit: from 2^29 on it would read back negative.
    if (value & 0xE0000000u)
        return false;
    // Example: 5 becomes 22, shifted up two bits with bit 1 set as the integer flag.
    rk = static_cast<int32_t>(value * 4 + 2);
    return true;
}

bool EncodeRKDouble(double value, int32_t& rk)
{
    uint32_t upper;
    if (FitsRK(value, upper)) {
        rk = static_cast<int32_t>(upper);
        return true;
    }
    // The hundredfold form only where dividing by 100 gives the value back.
    int32_t scaled;
    // scaled is assigned only when FitsRK succeeds. 0.01 takes this path: 0.01 * 100 is 1.0, and
    // decoding 1.0's upper word with bit 0 set gives 0.01 back.
    if (FitsRK(value * 100, upper) && DecodeRK(scaled = static_cast<int32_t>(upper | 1)) == value) {
        rk = scaled;
        return true;
    }
    return false;
}

// Little-endian values at any byte offset of a buffer (no alignment needed),
// and the RK form in which BIFF stores compact cell numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Inline: every record and cell read goes through them.
inline uint16_t GetU16(const void* buffer, size_t offset)
{
    const unsigned char* p = static_cast<const unsigned char*>(buffer) + offset;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t GetU32(const void* buffer, size_t offset)
{
    const unsigned char* p = static_cast<const unsigned char*>(buffer) + offset;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline int32_t GetI32(const void* buffer, size_t offset)
{
    return static_cast<int32_t>(GetU32(buffer, offset));
}

inline double GetDouble(const void* buffer, size_t offset)
{
    const uint64_t bits = GetU32(buffer, offset) | static_cast<uint64_t>(GetU32(buffer, offset + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutU16(void* buffer, size_t offset, uint16_t value);
void PutU32(void* buffer, size_t offset, uint32_t value);
void PutI32(void* buffer, size_t offset, int32_t value);
void PutDouble(void* buffer, size_t offset, double value);

// The number an RK value stands for; integral is 1 when that number is a whole
// 32-bit integer, else 2.
double DecodeRK(int32_t rk, int& integral);
double DecodeRK(int32_t rk);

// False when the value has no RK form (then rk is left alone): integers from
// 2^29 on, doubles that use their lower 34 bits even when multiplied by 100.
bool EncodeRKInt(uint32_t value, int32_t& rk);
bool EncodeRKDouble(double value, int32_t& rk);

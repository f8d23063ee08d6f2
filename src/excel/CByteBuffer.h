// The library's growable byte block. Blocks grown by Reserve or set by Resize
// keep one spare byte after the capacity, so a terminating 0 always fits.
// Impossible sizes throw CException instead of allocating too little.
#pragma once

#include <cstddef>

class CStr;

class CByteBuffer {
public:
    // size zero bytes; capacity 0 when the block cannot be allocated.
    explicit CByteBuffer(size_t size = 0);
    // A copy of size bytes; capacity and length size (0 when not allocated).
    CByteBuffer(const void* bytes, size_t size);
    // The text and its terminator; the length leaves the terminator out.
    // (Taken as a CStr so that CByteBuffer(0) means a size.)
    explicit CByteBuffer(const CStr& text);
    CByteBuffer(const CByteBuffer& other);
    CByteBuffer& operator=(const CByteBuffer& other);
    ~CByteBuffer();

    bool Reserve(size_t n);
    void Set(const void* bytes, size_t n);
    void AppendByte(char c);
    bool Append(const void* bytes, size_t n);
    bool Append(const CByteBuffer& other);
    void Fill(char c);
    // Capacity becomes exactly n (when n is not 0); the length becomes 0.
    void Resize(size_t n);
    // n must not exceed the capacity (throws CException otherwise).
    void SetLength(size_t n);

    unsigned char* Data() { return data; }
    const unsigned char* Data() const { return data; }
    size_t Length() const { return length; }
    size_t Capacity() const { return capacity; }

    void LoadFile(const CStr& path);
    void SaveFile(const CStr& path) const;

private:
    void Reallocate(size_t blockSize);
    void Swap(CByteBuffer& other) noexcept;

    size_t capacity = 0;
    size_t length = 0;
    unsigned char* data = nullptr;
};

/*
 * Owns a malloc'd byte block with a capacity and a used length, and grows it with realloc through
 * Reserve and Resize, which allocate one byte beyond the capacity. Append keeps a 0 byte after the
 * data, while Set and AppendByte write none. Failures while growing throw CException, whereas the
 * data constructors leave an empty buffer when malloc fails. Assignment copies the used bytes into
 * a new block, then swaps.
 */
#include "excel/CByteBuffer.h"

#include "excel/Capacity.h"
#include "excel/CException.h"
#include "excel/CStr.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void ThrowTooLarge() { throw CException("Can't reallocate a buffer"); }

} // namespace

// Allocates at least 1 byte, so size 0 still gets a zeroed block; length stays 0.
CByteBuffer::CByteBuffer(size_t size) : data(static_cast<unsigned char*>(std::calloc(size ? size : 1, 1)))
{
    capacity = data ? size : 0;
}

CByteBuffer::CByteBuffer(const void* bytes, size_t size)
    : data(static_cast<unsigned char*>(std::malloc(size ? size : 1)))
{
    if (!data)
        return;
    if (bytes && size)
        std::memcpy(data, bytes, size);
    capacity = length = size;
}

// Copies Length() + 1 bytes so the terminator comes along, then drops it from the length; an
// unallocated block keeps length 0.
CByteBuffer::CByteBuffer(const CStr& text) : CByteBuffer(text.c_str(), static_cast<size_t>(text.Length()) + 1)
{
    if (length)
        --length;
}

// The copy's block is exactly length + 1 bytes ending in a 0, so its capacity is length + 1
// whatever the source's was.
CByteBuffer::CByteBuffer(const CByteBuffer& other)
    : data(static_cast<unsigned char*>(std::malloc(other.length + 1)))
{
    if (!data)
        throw std::bad_alloc();
    if (other.length)
        std::memcpy(data, other.data, other.length);
    data[other.length] = 0;
    capacity = other.length + 1;
    length = other.length;
}

CByteBuffer& CByteBuffer::operator=(const CByteBuffer& other)
{
    // Copy first, then swap: if the copy throws, *this is unchanged, and the old block is freed
    // along with copy.
    CByteBuffer copy(other);
    Swap(copy);
    return *this;
}

CByteBuffer::~CByteBuffer() { std::free(data); }

void CByteBuffer::Swap(CByteBuffer& other) noexcept
{
    std::swap(capacity, other.capacity);
    std::swap(length, other.length);
    std::swap(data, other.data);
}

void CByteBuffer::Reallocate(size_t blockSize)
{
    void* block = std::realloc(data, blockSize);
    if (!block)
        ThrowTooLarge();
    data = static_cast<unsigned char*>(block);
}

bool CByteBuffer::Reserve(size_t n)
{
    if (capacity >= n)
        return true;
    size_t newCapacity;
    try {
        // A CException from CapacityFor is replaced by the buffer's own message.
        newCapacity = CapacityFor(n, 1, 1);
    } catch (const CException&) {
        ThrowTooLarge();
    }
    // The +1 is the spare byte after the capacity.
    Reallocate(newCapacity + 1);
    capacity = newCapacity;
    return true;
}

void CByteBuffer::Set(const void* bytes, size_t n)
{
    Reserve(n);
    if (bytes && n)
        std::memmove(data, bytes, n);
    length = n;
}

void CByteBuffer::AppendByte(char c)
{
    Reserve(length + 1);
    data[length++] = static_cast<unsigned char>(c);
}

bool CByteBuffer::Append(const void* bytes, size_t n)
{
    // Keeps length + n + 1, and the spare byte Reserve adds on top, from wrapping past SIZE_MAX.
    if (n > SIZE_MAX - 2 - length)
        ThrowTooLarge();
    // bytes may lie inside this buffer, which Reserve may move.
    const unsigned char* source = static_cast<const unsigned char*>(bytes);
    // The test reaches the spare byte at data[capacity]. Example: appending data + 2 to itself
    // records offset 2 and reads from the moved block.
    bool inside = source && data && source >= data && source < data + capacity + 1;
    size_t sourceOffset = inside ? static_cast<size_t>(source - data) : 0;
    Reserve(length + n + 1);
    if (inside)
        source = data + sourceOffset;
    if (source && n)
        std::memmove(data + length, source, n);
    length += n;
    data[length] = 0;
    return true;
}

bool CByteBuffer::Append(const CByteBuffer& other) { return Append(other.data, other.length); }

void CByteBuffer::Fill(char c)
{
    if (length)
        std::memset(data, c, length);
}

void CByteBuffer::Resize(size_t n)
{
    if (n != 0) {
        // n + 1 would wrap to 0 for SIZE_MAX.
        if (n == SIZE_MAX)
            ThrowTooLarge();
        Reallocate(n + 1);
        capacity = n;
    }
    length = 0;
}

void CByteBuffer::SetLength(size_t n)
{
    if (n > capacity)
        throw CException("Buffer length beyond its capacity");
    length = n;
}

void CByteBuffer::LoadFile(const CStr& path)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw CException("Can't open file " + path + " for reading");
    long size = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0)
        size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        throw CException("Can't read file " + path);
    size_t bytes = static_cast<size_t>(size);
    // Leaves room for bytes + 1 and for Resize's own + 1.
    if (bytes >= SIZE_MAX - 2)
        ThrowTooLarge();
    Resize(bytes + 1);
    data[bytes] = 0;
    // The length is what fread delivered, which can be less than the size measured with ftell.
    length = std::fread(data, 1, bytes, file.get());
}

void CByteBuffer::SaveFile(const CStr& path) const
{
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw CException("Can't open file " + path + " for writing");
    if (length)
        std::fwrite(data, 1, length, file.get());
}

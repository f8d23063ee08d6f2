#include "app/PictureSize.h"

#include <cstdint>
#include <cstring>
#include <wx/stream.h>

namespace {

bool ReadBytes(wxInputStream& in, unsigned char* bytes, size_t n)
{
    return in.Read(bytes, n).LastRead() == n;
}

uint32_t BigEndian(const unsigned char* p, int n)
{
    uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value = value << 8 | p[i];
    return value;
}

uint32_t LittleEndian(const unsigned char* p, int n)
{
    uint32_t value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// Sizes beyond an int are no picture the preview would show either.
bool Take(uint32_t w, uint32_t h, int& width, int& height)
{
    if (w > INT32_MAX || h > INT32_MAX)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The frame header (SOFn) comes before the image data; the segments before
// it (EXIF, colour profiles) are skipped by their lengths.
bool JpegSize(wxInputStream& in, int& width, int& height)
{
    // A picture with more segments than this before its frame is no photo.
    for (int segment = 0; segment < 4096; ++segment) {
        unsigned char marker[2];
        if (!ReadBytes(in, marker, 2) || marker[0] != 0xFF)
            return false;
        while (marker[1] == 0xFF)
            if (!ReadBytes(in, marker + 1, 1))
                return false;
        const unsigned char m = marker[1];
        if ((m >= 0xD0 && m <= 0xD7) || m == 0x01)
            continue;
        if (m == 0xD9 || m == 0xDA)
            return false;
        unsigned char length[2];
        if (!ReadBytes(in, length, 2) || BigEndian(length, 2) < 2)
            return false;
        size_t left = BigEndian(length, 2) - 2;
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            unsigned char header[5];
            return left >= 5 && ReadBytes(in, header, 5) &&
                   Take(BigEndian(header + 3, 2), BigEndian(header + 1, 2), width, height);
        }
        unsigned char skipped[256];
        while (left > 0) {
            const size_t n = left < sizeof skipped ? left : sizeof skipped;
            if (!ReadBytes(in, skipped, n))
                return false;
            left -= n;
        }
    }
    return false;
}

} // namespace

bool ReadPictureSize(wxInputStream& in, int& width, int& height)
{
    unsigned char h[26];
    if (!ReadBytes(in, h, 2))
        return false;
    if (h[0] == 0xFF && h[1] == 0xD8)
        return JpegSize(in, width, height);
    if (!ReadBytes(in, h + 2, sizeof h - 2))
        return false;
    // The signature, then the IHDR chunk: length, type, width, height.
    if (memcmp(h, "\x89PNG\r\n\x1a\n", 8) == 0 && memcmp(h + 12, "IHDR", 4) == 0)
        return Take(BigEndian(h + 16, 4), BigEndian(h + 20, 4), width, height);
    if (memcmp(h, "GIF87a", 6) == 0 || memcmp(h, "GIF89a", 6) == 0)
        return Take(LittleEndian(h + 6, 2), LittleEndian(h + 8, 2), width, height);
    // A negative height is a picture stored top row first.
    if (memcmp(h, "BM", 2) == 0) {
        const int32_t w = static_cast<int32_t>(LittleEndian(h + 18, 4));
        const int32_t rows = static_cast<int32_t>(LittleEndian(h + 22, 4));
        return w >= 0 && rows != INT32_MIN &&
               Take(static_cast<uint32_t>(w), static_cast<uint32_t>(rows < 0 ? -rows : rows), width, height);
    }
    return false;
}

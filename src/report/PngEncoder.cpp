#include "report/PngEncoder.h"

#include <csetjmp>
#include <new>
#include <png.h>
#include <vector>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/rawbmp.h>

namespace {

using Pixels = wxNativePixelData;

// Pixel rows in libpng's order (red, green, blue), at most one copied row at
// a time where the toolkit's native order differs.
class RgbRows {
public:
    explicit RgbRows(Pixels& pixels) : pixels_(pixels), row_(RgbInPlace() ? 0 : 3 * pixels.GetWidth()) {}

    png_bytep Row(int y)
    {
        Pixels::Iterator p(pixels_);
        p.OffsetY(pixels_, y);
        if (RgbInPlace())
            return reinterpret_cast<png_bytep>(&p.Red());
        for (size_t x = 0; x < row_.size(); x += 3, ++p) {
            row_[x] = p.Red();
            row_[x + 1] = p.Green();
            row_[x + 2] = p.Blue();
        }
        return row_.data();
    }

private:
    static constexpr bool RgbInPlace()
    {
        using F = wxNativePixelFormat;
        return F::SizePixel == 3 && F::RED == 0 && F::GREEN == 1 && F::BLUE == 2;
    }

    Pixels& pixels_;
    std::vector<png_byte> row_;
};

void Append(png_structp png, png_bytep data, size_t length)
{
    auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
    try {
        bytes->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void NoFlush(png_structp) {}

void Fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void Quiet(png_structp, png_const_charp) {}

// libpng leaves by longjmp on an error: this frame holds nothing to destroy.
bool WriteImage(png_structp png, png_infop info, RgbRows& rows, int width, int height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // What the toolkit's handler sets for an RGB image without options.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = 8;
    png_set_sBIT(png, info, &significant);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rows.Row(y));
    png_write_end(png, info);
    return true;
}

bool EncodeRows(Pixels& pixels, std::string& bytes)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    bool encoded = false;
    if (info) {
        bytes.clear();
        png_set_write_fn(png, &bytes, Append, NoFlush);
        RgbRows rows(pixels);
        encoded = WriteImage(png, info, rows, pixels.GetWidth(), pixels.GetHeight());
    }
    png_destroy_write_struct(&png, &info);
    return encoded;
}

} // namespace

bool EncodePng(wxBitmap& bitmap, std::string& bytes)
{
    if (!bitmap.IsOk())
        return false;
    if (!bitmap.HasAlpha() && !bitmap.GetMask()) {
        Pixels pixels(bitmap);
        if (pixels)
            return EncodeRows(pixels, bytes);
    }
    return EncodePng(bitmap.ConvertToImage(), bytes);
}

bool EncodePng(const wxImage& image, std::string& bytes)
{
    wxMemoryOutputStream png;
    if (!image.IsOk() || !image.SaveFile(png, wxBITMAP_TYPE_PNG))
        return false;
    bytes.assign(png.GetLength(), '\0');
    png.CopyTo(&bytes[0], bytes.size());
    return true;
}

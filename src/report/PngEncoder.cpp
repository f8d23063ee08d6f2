#include "report/PngEncoder.h"

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <png.h>
#include <vector>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>

#ifdef __WXGTK3__
#include <cairo.h>
#include <wx/graphics.h>
#endif

namespace {

#ifdef __WXGTK3__

// The rows of a cairo RGB24 image surface (a 32-bit word per pixel: unused,
// red, green, blue from the high byte down) as the red, green, blue bytes
// that libpng takes; the toolkit reads the surface the same way.
class SurfaceRows {
public:
    explicit SurfaceRows(cairo_surface_t* surface)
        : data_(cairo_image_surface_get_data(surface)), stride_(cairo_image_surface_get_stride(surface)),
          width_(cairo_image_surface_get_width(surface)), height_(cairo_image_surface_get_height(surface)),
          row_(3 * static_cast<size_t>(width_) + 1)
    {
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

    png_bytep Row(int y)
    {
        const unsigned char* in = data_ + static_cast<ptrdiff_t>(y) * stride_;
        png_bytep out = row_.data();
        for (int x = 0; x < width_; ++x, in += 4, out += 3) {
            uint32_t pixel;
            std::memcpy(&pixel, in, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            // Red, green, blue and a zero byte in memory order, stored as one
            // word; the next pixel overwrites the zero (the row has a spare byte).
            const uint32_t rgb0 = __builtin_bswap32(pixel) >> 8;
            std::memcpy(out, &rgb0, 4);
#else
            out[0] = png_byte(pixel >> 16);
            out[1] = png_byte(pixel >> 8);
            out[2] = png_byte(pixel);
#endif
        }
        return row_.data();
    }

private:
    const unsigned char* data_;
    int stride_, width_, height_;
    std::vector<png_byte> row_;
};

// The surface dc draws on, when it is one whose pixels the rows can read.
cairo_surface_t* ReadableSurface(wxMemoryDC& dc)
{
    const wxBitmap& bitmap = dc.GetSelectedBitmap();
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (!bitmap.IsOk() || bitmap.GetMask() || !gc)
        return nullptr;
    auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    cairo_surface_t* surface = cr ? cairo_get_target(cr) : nullptr;
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24 ||
        cairo_image_surface_get_width(surface) != bitmap.GetWidth() ||
        cairo_image_surface_get_height(surface) != bitmap.GetHeight())
        return nullptr;
    cairo_surface_flush(surface);
    return surface;
}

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
bool WriteImage(png_structp png, png_infop info, SurfaceRows& rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // What the toolkit's handler sets for an RGB image without options.
    png_set_IHDR(png, info, png_uint_32(rows.Width()), png_uint_32(rows.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = 8;
    png_set_sBIT(png, info, &significant);
    png_write_info(png, info);
    for (int y = 0; y < rows.Height(); ++y)
        png_write_row(png, rows.Row(y));
    png_write_end(png, info);
    return true;
}

bool EncodeSurface(cairo_surface_t* surface, std::string& bytes)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    bool encoded = false;
    if (info) {
        bytes.clear();
        png_set_write_fn(png, &bytes, Append, NoFlush);
        SurfaceRows rows(surface);
        encoded = WriteImage(png, info, rows);
    }
    png_destroy_write_struct(&png, &info);
    return encoded;
}

#endif // __WXGTK3__

} // namespace

bool EncodePng(wxMemoryDC& dc, std::string& bytes)
{
#ifdef __WXGTK3__
    if (cairo_surface_t* surface = ReadableSurface(dc))
        return EncodeSurface(surface, bytes);
#endif
    const wxBitmap& bitmap = dc.GetSelectedBitmap();
    return bitmap.IsOk() && EncodePng(bitmap.ConvertToImage(), bytes);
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

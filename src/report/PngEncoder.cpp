#include "report/PngEncoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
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

constexpr size_t BytesPerPixel = 3;

// How libpng weighs a filtered byte when it picks a row's filter: its
// distance from zero, the bytes from 128 up counting as negative.
inline unsigned Weight(png_byte v)
{
    return v < 128 ? v : 256u - v;
}

// The sum of the weights of a filter's bytes for a row of length bytes,
// first(i) for the first pixel's bytes (they have no left neighbour), rest(i)
// for the others. Given up once it reaches limit: that filter has lost.
template <class First, class Rest>
size_t FilterSum(size_t length, size_t limit, First first, Rest rest)
{
    size_t sum = 0;
    for (size_t i = 0; i < BytesPerPixel; ++i)
        sum += Weight(first(i));
    for (size_t i = BytesPerPixel; i < length && sum < limit;) {
        const size_t end = std::min(length, i + 256);
        for (; i < end; ++i)
            sum += Weight(rest(i));
    }
    return sum;
}

inline png_byte Paeth(int a, int b, int c)
{
    const int p = b - c, q = a - c;
    const int pa = std::abs(p), pb = std::abs(q), pc = std::abs(p + q);
    return png_byte(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The filter libpng's adaptive filtering picks for row (RGB, more than one
// pixel) under previous, the row above unfiltered: the least sum of weights,
// the earlier of None, Sub, Up, Average, Paeth on a tie. Choosing it here
// spares libpng filtering every row five ways.
int ChooseFilter(const png_byte* row, const png_byte* previous, size_t length)
{
    if (std::memcmp(row, previous, length) == 0) {
        // Up gives zeros, and only a row of zeros ties it without filtering.
        const bool zeros = row[0] == 0 && std::memcmp(row, row + 1, length - 1) == 0;
        return zeros ? PNG_FILTER_NONE : PNG_FILTER_UP;
    }
    const png_byte* r = row;
    const png_byte* b = previous;
    constexpr size_t n = BytesPerPixel;
    const auto raw = [r](size_t i) { return r[i]; };
    const auto up = [r, b](size_t i) { return png_byte(r[i] - b[i]); };
    int best = PNG_FILTER_NONE;
    size_t least = FilterSum(length, SIZE_MAX, raw, raw);
    const auto consider = [&](int filter, size_t sum) {
        if (sum < least) {
            least = sum;
            best = filter;
        }
    };
    consider(PNG_FILTER_SUB, FilterSum(length, least, raw, [r](size_t i) { return png_byte(r[i] - r[i - n]); }));
    consider(PNG_FILTER_UP, FilterSum(length, least, up, up));
    consider(PNG_FILTER_AVG, FilterSum(
                                 length, least, [r, b](size_t i) { return png_byte(r[i] - b[i] / 2); },
                                 [r, b](size_t i) { return png_byte(r[i] - (r[i - n] + b[i]) / 2); }));
    consider(PNG_FILTER_PAETH, FilterSum(length, least, up, [r, b](size_t i) {
                 return png_byte(r[i] - Paeth(r[i - n], b[i], b[i - n]));
             }));
    return best;
}

// Rows of red, green, blue bytes one after another.
class RgbRows {
public:
    RgbRows(const unsigned char* rgb, int width, int height) : rgb_(rgb), width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    const png_byte* Row(int y) const { return rgb_ + static_cast<size_t>(y) * BytesPerPixel * width_; }

private:
    const unsigned char* rgb_;
    int width_, height_;
};

#ifdef __WXGTK3__

// The rows of a cairo RGB24 image surface (a 32-bit word per pixel: unused,
// red, green, blue from the high byte down) as the red, green, blue bytes
// that libpng takes; the toolkit reads the surface the same way. A row stays
// readable until the one after the next is asked for.
class SurfaceRows {
public:
    explicit SurfaceRows(cairo_surface_t* surface)
        : data_(cairo_image_surface_get_data(surface)), stride_(cairo_image_surface_get_stride(surface)),
          width_(cairo_image_surface_get_width(surface)), height_(cairo_image_surface_get_height(surface)),
          rows_{std::vector<png_byte>(BytesPerPixel * width_ + 1), std::vector<png_byte>(BytesPerPixel * width_ + 1)}
    {
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

    const png_byte* Row(int y)
    {
        const unsigned char* in = data_ + static_cast<ptrdiff_t>(y) * stride_;
        png_bytep row = rows_[y & 1].data();
        png_bytep out = row;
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
        return row;
    }

private:
    const unsigned char* data_;
    int stride_, width_, height_;
    std::vector<png_byte> rows_[2];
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

#endif // __WXGTK3__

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
template <class Rows>
bool WriteImage(png_structp png, png_infop info, Rows& rows, RowFilters filters)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // What the toolkit's handler sets for an RGB image without options.
    png_set_IHDR(png, info, png_uint_32(rows.Width()), png_uint_32(rows.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = 8;
    png_set_sBIT(png, info, &significant);
    // libpng allocates the buffers of the filters set when the first row
    // starts, so that row is left to its own choice among all five; later
    // rows get the one filter chosen here. After the start it no longer
    // offers Sub, Average or Paeth to a picture one pixel wide, where its
    // own choice may be Average: such pictures keep its choice throughout.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_write_info(png, info);
    const bool choose = filters == RowFilters::Chosen && rows.Width() > 1;
    const size_t length = BytesPerPixel * static_cast<size_t>(rows.Width());
    const png_byte* previous = nullptr;
    for (int y = 0; y < rows.Height(); ++y) {
        const png_byte* row = rows.Row(y);
        if (choose && previous)
            png_set_filter(png, PNG_FILTER_TYPE_BASE, ChooseFilter(row, previous, length));
        png_write_row(png, row);
        previous = row;
    }
    png_write_end(png, info);
    return true;
}

template <class Rows>
bool Encode(Rows& rows, RowFilters filters, std::string& bytes)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    bool encoded = false;
    if (info) {
        bytes.clear();
        png_set_write_fn(png, &bytes, Append, NoFlush);
        encoded = WriteImage(png, info, rows, filters);
    }
    png_destroy_write_struct(&png, &info);
    return encoded;
}

} // namespace

bool EncodePng(wxMemoryDC& dc, std::string& bytes)
{
#ifdef __WXGTK3__
    if (cairo_surface_t* surface = ReadableSurface(dc)) {
        SurfaceRows rows(surface);
        return Encode(rows, RowFilters::Chosen, bytes);
    }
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

bool EncodePng(const unsigned char* rgb, int width, int height, RowFilters filters, std::string& bytes)
{
    if (!rgb || width < 1 || height < 1)
        return false;
    RgbRows rows(rgb, width, height);
    return Encode(rows, filters, bytes);
}

#pragma once
#include <string>

class wxImage;
class wxMemoryDC;

// The PNG bytes of the picture drawn in dc (a memory DC with its bitmap
// selected): 8-bit RGB with an sBIT chunk, libpng's default compression and
// filters (each row's filter chosen here by libpng's own rule), byte for byte
// what the toolkit's PNG handler writes for the bitmap's image. Where the drawing surface can be read (a cairo surface
// without alpha, as on GTK) its rows go straight to libpng, without the
// toolkit's three copies of every pixel (pixbuf, image, handler rows);
// otherwise the toolkit's way. False when it cannot be encoded.
bool EncodePng(wxMemoryDC& dc, std::string& bytes);

// The toolkit's way: its PNG handler on the image.
bool EncodePng(const wxImage& image, std::string& bytes);

// Who picks each row's filter: the encoder by libpng's rule, as for the
// charts, or libpng itself. The bytes are the same either way.
enum class RowFilters { Chosen, Libpng };

// The PNG bytes of an RGB picture given as rows of red, green, blue bytes
// one after another, written as the charts are.
bool EncodePng(const unsigned char* rgb, int width, int height, RowFilters filters, std::string& bytes);

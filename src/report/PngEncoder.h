#pragma once
#include <string>

class wxBitmap;
class wxImage;

// The PNG bytes of a chart bitmap: an 8-bit RGB image with an sBIT chunk,
// compressed with libpng's defaults, byte for byte what the toolkit's PNG
// handler writes for the bitmap's image. The rows go from the bitmap's
// pixels to libpng without the image copy and the handler's own pixel loop;
// a bitmap whose pixels cannot be read so (one with alpha) goes the
// toolkit's way. False when it cannot be encoded.
bool EncodePng(wxBitmap& bitmap, std::string& bytes);

// The same through the toolkit's image and PNG handler.
bool EncodePng(const wxImage& image, std::string& bytes);

#pragma once

class wxInputStream;

// The width and height of a PNG, JPEG, GIF or BMP picture, read from its
// header alone: a picture's size is known before anything decodes it. False
// for any other content, or a header that ends early.
bool ReadPictureSize(wxInputStream& in, int& width, int& height);

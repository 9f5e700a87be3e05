#ifndef RAVELTO_SKIN_SKINIMAGELIMITS_H
#define RAVELTO_SKIN_SKINIMAGELIMITS_H

#include <string>

// The largest image a skin may bring. A few hundred bytes of compressed
// data can declare an image of gigabytes, so the size an encoded image
// states is checked before it is decoded, and the decoded size again before
// anything is scaled.
class SkinImageLimits
{
public:
    static const int MaxSide = 8192;

    static bool Fits(int width, int height);
    // False when the header of a PNG, GIF, BMP or JPEG image states a size
    // beyond the limit; true for other formats, whose size only decoding
    // tells.
    static bool Fits(const std::string& encoded);
};

#endif

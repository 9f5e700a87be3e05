/*
 * Reads the pixel size an encoded image declares in its header, without decoding it, and checks
 * that size, or a decoded one, against the per-side cap. Small helpers read unsigned bytes and 16-
 * or 32-bit fields in either byte order. Fits(encoded) tells the format by its leading signature,
 * reads width and height at fixed offsets for PNG, GIF and BMP, and walks JPEG segments to the
 * first frame header. Unknown formats and data too short for the fields pass.
 */
#include "skin/SkinImageLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
uint32_t Byte(const std::string& data, std::size_t at)
{
    // The cast goes through uint8_t so that a char above 0x7F gives 128..255, not a negative value
    // whose sign bits would spread over the combined field.
    return static_cast<uint8_t>(data[at]);
}

uint32_t BigEndian16(const std::string& data, std::size_t at)
{
    return Byte(data, at) << 8 | Byte(data, at + 1);
}

uint32_t BigEndian32(const std::string& data, std::size_t at)
{
    return BigEndian16(data, at) << 16 | BigEndian16(data, at + 2);
}

uint32_t LittleEndian16(const std::string& data, std::size_t at)
{
    return Byte(data, at) | Byte(data, at + 1) << 8;
}

uint32_t LittleEndian32(const std::string& data, std::size_t at)
{
    return LittleEndian16(data, at) | LittleEndian16(data, at + 2) << 16;
}

bool StartsWith(const std::string& data, const char* magic)
{
    return data.compare(0, std::strlen(magic), magic) == 0;
}

bool Within(uint32_t width, uint32_t height)
{
    return width <= SkinImageLimits::MaxSide && height <= SkinImageLimits::MaxSide;
}

// The first frame header of a JPEG stream, found by walking its segments.
bool JpegFits(const std::string& data)
{
    // The walk starts after the two-byte start-of-image marker, and each step needs a marker and a
    // two-byte length within the data.
    std::size_t at = 2;
    while (at + 4 <= data.size())
    {
        // Anything but a marker prefix means the walk has left the segment headers, so no size is
        // known and the image passes.
        if (Byte(data, at) != 0xFF)
            return true;
        const uint32_t marker = Byte(data, at + 1);
        if (marker == 0xFF)
        {
            ++at;
            continue;
        }
        // Markers without a length field are stepped over by their two bytes alone.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9))
        {
            at += 2;
            continue;
        }
        // Start-of-frame markers lie in 0xC0..0xCF apart from the three excluded codes. The header
        // holds height at +5 and width at +7, two bytes each, and a header cut short passes.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return at + 9 > data.size() || Within(BigEndian16(data, at + 7), BigEndian16(data, at + 5));
        // The segment length counts its own two bytes but not the marker's two.
        at += 2 + BigEndian16(data, at + 2);
    }
    return true;
}
} // namespace

bool SkinImageLimits::Fits(int width, int height)
{
    // Negative sizes fail before the cast to unsigned could turn them into huge ones.
    return width >= 0 && height >= 0 && Within(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

bool SkinImageLimits::Fits(const std::string& encoded)
{
    // PNG width and height are big-endian at offsets 16 and 20, so 24 bytes cover both.
    if (StartsWith(encoded, "\x89PNG\r\n\x1a\n") && encoded.size() >= 24)
        return Within(BigEndian32(encoded, 16), BigEndian32(encoded, 20));
    // GIF screen width and height are little-endian at offsets 6 and 8.
    if ((StartsWith(encoded, "GIF87a") || StartsWith(encoded, "GIF89a")) && encoded.size() >= 10)
        return Within(LittleEndian16(encoded, 6), LittleEndian16(encoded, 8));
    if (StartsWith(encoded, "BM") && encoded.size() >= 26)
    {
        // The oldest header holds 16-bit sizes.
        if (LittleEndian32(encoded, 14) == 12)
            return Within(LittleEndian16(encoded, 18), LittleEndian16(encoded, 20));
        // Height is negative for images stored top-down.
        const int32_t height = static_cast<int32_t>(LittleEndian32(encoded, 22));
        // Negated in unsigned arithmetic so that the most negative height cannot overflow: -600
        // gives 600 rows.
        const uint32_t rows = height < 0 ? 0u - static_cast<uint32_t>(height) : static_cast<uint32_t>(height);
        return Within(LittleEndian32(encoded, 18), rows);
    }
    if (StartsWith(encoded, "\xFF\xD8"))
        return JpegFits(encoded);
    // Other signatures pass here, and the decoded size is checked after loading.
    return true;
}

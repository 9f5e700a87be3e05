// The image sizes a skin may bring, told from the encoded header where the
// format states one, and from the decoded size otherwise.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <cstdint>
#include <string>

#include "SkinPackageFiles.h"
#include "skin/SkinImageLimits.h"

namespace
{
// Writes the low 16 bits of value high byte first at data[at] and data[at + 1]; operator[] does
// not check bounds, so the caller keeps at + 1 inside data. For example, 8193 (0x2001) becomes the
// bytes 0x20 then 0x01.
void PutBigEndian16(std::string& data, std::size_t at, uint32_t value)
{
    data[at] = static_cast<char>(value >> 8);
    data[at + 1] = static_cast<char>(value);
}

void PutBigEndian32(std::string& data, std::size_t at, uint32_t value)
{
    // The high half goes at at and the low half at at + 2. For example, 0x7FFFFFFF becomes 7F FF
    // FF FF.
    PutBigEndian16(data, at, value >> 16);
    PutBigEndian16(data, at + 2, value);
}

void PutLittleEndian16(std::string& data, std::size_t at, uint32_t value)
{
    // Low byte first, the order in which GIF and BMP headers store their sizes.
    data[at] = static_cast<char>(value);
    data[at + 1] = static_cast<char>(value >> 8);
}

void PutLittleEndian32(std::string& data, std::size_t at, uint32_t value)
{
    PutLittleEndian16(data, at, value);
    PutLittleEndian16(data, at + 2, value >> 16);
}

std::string Encoded(wxBitmapType type)
{
    // Saving in a format needs its handler to be registered, so handlers are registered before the
    // image is encoded.
    wxInitAllImageHandlers();
    wxImage image(4, 4);
    image.SetRGB(wxRect(0, 0, 4, 4), 10, 20, 30);
    // A real 4 x 4 file from the toolkit, so that the builders below change only header fields of
    // a file that is otherwise decodable.
    return EncodeImage(image, type);
}

// A PNG whose header states width x height.
std::string Png(uint32_t width, uint32_t height)
{
    std::string data = Encoded(wxBITMAP_TYPE_PNG);
    // The PNG width sits at offset 16 and the height at 20: eight signature bytes come first, then
    // the IHDR chunk's length and type.
    PutBigEndian32(data, 16, width);
    PutBigEndian32(data, 20, height);
    return data;
}

// The toolkit writes no GIF of a true-colour image: the header is enough.
std::string Gif(uint32_t width, uint32_t height)
{
    // The six signature bytes plus seven zero bytes make the 13-byte GIF start, with the logical
    // screen width at offset 6 and the height at offset 8.
    std::string data = "GIF89a" + std::string(7, '\0');
    PutLittleEndian16(data, 6, width);
    PutLittleEndian16(data, 8, height);
    return data;
}

std::string Bmp(uint32_t width, int32_t height)
{
    std::string data = Encoded(wxBITMAP_TYPE_BMP);
    // The info header holds the width at offset 18 and the height at 22. A negative height, stored
    // here as its two's-complement bits, marks rows stored top-down.
    PutLittleEndian32(data, 18, width);
    PutLittleEndian32(data, 22, static_cast<uint32_t>(height));
    return data;
}

// A JPEG whose frame header (after the tables that precede it) states
// width x height.
std::string Jpeg(uint32_t width, uint32_t height)
{
    std::string data = Encoded(wxBITMAP_TYPE_JPEG);
    // The baseline frame marker is followed by two length bytes and one precision byte, so the
    // height lies at +5 and the width at +7. If no marker is found, the empty result trips the
    // ASSERT_FALSE in the test below.
    const std::size_t frame = data.find("\xFF\xC0");
    if (frame == std::string::npos)
        return std::string();
    PutBigEndian16(data, frame + 5, height);
    PutBigEndian16(data, frame + 7, width);
    return data;
}

// The limit is 8192 on each side, inclusive. Where the header cannot be read for a size, as in the
// PPM text or the eight-byte PNG signature, the bytes pass, and the decoded-size check below is
// left to judge them.
TEST(SkinImageLimits, EncodedHeadersBeyondTheLimitAreRefused)
{
    const struct
    {
        const char* what;
        std::string encoded;
        bool fits;
    } cases[] = {
        {"small PNG", Encoded(wxBITMAP_TYPE_PNG), true},
        {"PNG at the limit", Png(8192, 8192), true},
        {"PNG one wider", Png(8193, 1), false},
        {"PNG with a huge height", Png(1, 0x7FFFFFFF), false},
        {"GIF at the limit", Gif(8192, 8192), true},
        {"GIF one higher", Gif(4, 8193), false},
        {"small BMP", Encoded(wxBITMAP_TYPE_BMP), true},
        {"BMP one wider", Bmp(8193, 4), false},
        {"BMP stored top-down", Bmp(4, -8192), true},
        {"BMP stored top-down one higher", Bmp(4, -8193), false},
        {"small JPEG", Encoded(wxBITMAP_TYPE_JPEG), true},
        {"JPEG at the limit", Jpeg(8192, 8192), true},
        {"JPEG one higher", Jpeg(4, 8193), false},
        {"format without a stated size", "P6 99999 99999 255\n", true},
        {"truncated PNG header", std::string("\x89PNG\r\n\x1a\n", 8), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Catches a builder that produced nothing, for example when EncodeImage fails to save or
        // Jpeg finds no frame marker.
        ASSERT_FALSE(c.encoded.empty());
        EXPECT_EQ(SkinImageLimits::Fits(c.encoded), c.fits);
    }
}

// Zero by zero fits. A negative side is refused, as is anything over 8192 on either side.
TEST(SkinImageLimits, DecodedSizesBeyondTheLimitAreRefused)
{
    EXPECT_TRUE(SkinImageLimits::Fits(8192, 8192));
    EXPECT_TRUE(SkinImageLimits::Fits(0, 0));
    EXPECT_FALSE(SkinImageLimits::Fits(8193, 1));
    EXPECT_FALSE(SkinImageLimits::Fits(1, 8193));
    EXPECT_FALSE(SkinImageLimits::Fits(-1, 4));
}
} // namespace

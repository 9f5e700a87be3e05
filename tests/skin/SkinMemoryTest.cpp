// Hostile images in a skin package cost bounded memory and count as
// missing. Measured in a process of its own, so nothing else the test
// program holds blurs the figure.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "SkinPackageFiles.h"

namespace
{
// What loading may add to the probe's resident size: the image cap and the
// decoding of an image at the size limit stay well below it, a decoded
// oversized image or a whole oversized entry do not.
const long MemoryBoundKb = 128 * 1024;

std::string BigEndian32(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    const std::string typed = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return BigEndian32(static_cast<uint32_t>(data.size())) + typed + BigEndian32(static_cast<uint32_t>(crc));
}

// A valid black RGB PNG of the given size, compressed row by row so that a
// gigantic image takes only a little memory to write.
std::string BlackPng(uint32_t width, uint32_t height)
{
    z_stream zip{};
    deflateInit(&zip, Z_BEST_COMPRESSION);
    const std::vector<Bytef> row(1 + static_cast<std::size_t>(width) * 3, 0);
    std::string compressed;
    Bytef out[65536];
    for (uint32_t y = 0; y < height; ++y)
    {
        zip.next_in = const_cast<Bytef*>(row.data());
        zip.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do
        {
            zip.next_out = out;
            zip.avail_out = sizeof out;
            deflate(&zip, flush);
            compressed.append(reinterpret_cast<char*>(out), sizeof out - zip.avail_out);
        } while (zip.avail_out == 0 || (flush == Z_FINISH && zip.avail_in > 0));
    }
    deflateEnd(&zip);
    const std::string header = BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", compressed) +
           PngChunk("IEND", "");
}

struct ProbeResult
{
    std::vector<std::string> lines;
    long growthKb = -1;
};

ProbeResult RunProbe(const wxString& package, const std::vector<std::string>& images)
{
    std::vector<std::string> argv = {RAVELTO_SKIN_LOAD_PROBE, package.utf8_string()};
    argv.insert(argv.end(), images.begin(), images.end());
    ChildProcess probe(argv);
    ProbeResult result;
    for (std::string line = probe.ReadLine(std::chrono::seconds(60)); !line.empty();
         line = probe.ReadLine(std::chrono::seconds(60)))
    {
        if (line.rfind("growth_kb ", 0) == 0)
        {
            result.growthKb = std::stol(line.substr(10));
            break;
        }
        result.lines.push_back(line);
    }
    EXPECT_EQ(probe.Wait(std::chrono::seconds(60)), 0) << probe.Errors();
    return result;
}

TEST(SkinMemory, OversizedEntriesAndImagesAreMissingAndCostBoundedMemory)
{
    TempDir dir;
    // A small image followed by zeros beyond the image cap, as a decoder
    // would accept it.
    std::string padded = BlackPng(4, 4);
    padded.append(64u << 20, '\0');
    const wxString package = WriteZipPackage(dir, "hostile.zip",
                                             {{"skin.xml", SkinXml("")},
                                              {"small.png", BlackPng(4, 4)},
                                              {"limit.png", BlackPng(8192, 16)},
                                              {"padded.png", padded},
                                              {"huge.png", BlackPng(8193, 8193)}});
    padded.clear();
    padded.shrink_to_fit();

    const ProbeResult result = RunProbe(package, {"small.png", "limit.png", "padded.png", "huge.png"});
    const std::vector<std::string> expected = {"small.png ok", "limit.png ok", "padded.png missing",
                                               "huge.png missing"};
    EXPECT_EQ(result.lines, expected);
    EXPECT_GE(result.growthKb, 0);
    EXPECT_LT(result.growthKb, MemoryBoundKb);
}
} // namespace

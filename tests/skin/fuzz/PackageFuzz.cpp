// libFuzzer entry: any skin package must be read or refused by the package
// reader without a crash, a leak, undefined behaviour or unbounded memory.
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "skin/SkinImageLimits.h"
#include "skin/SkinPackageReader.h"

namespace
{
// Separates skin.xml from the image entry in an input that is no zip.
const std::string ImageMark("\0IMG\0", 5);

// An input starting like a zip archive is the package itself, so that the
// archive's own structure gets mutated; any other input is skin.xml,
// optionally followed by the mark and the bytes of one image entry, packed
// into a fresh archive so that the fuzzer reaches the document quickly.
void WritePackage(const wxString& path, const std::string& input)
{
    wxFFileOutputStream file(path);
    if (input.compare(0, 2, "PK") == 0)
    {
        file.Write(input.data(), input.size());
        return;
    }
    const std::size_t mark = input.find(ImageMark);
    const std::string document = input.substr(0, mark);
    wxZipOutputStream zip(file);
    zip.PutNextEntry("skin.xml");
    zip.Write(document.data(), document.size());
    if (mark != std::string::npos)
    {
        zip.PutNextEntry("a.png");
        zip.Write(input.data() + mark + ImageMark.size(), input.size() - mark - ImageMark.size());
    }
    zip.Close();
}

// Reads every file the records name, as the skin manager would.
void ReadNamedFiles(const SkinPackage& package)
{
    auto read = [&package](const wxString& name, std::size_t cap) {
        std::string bytes;
        if (!name.empty() && SkinPackageReader::ReadFile(package.basePath + name, cap, bytes))
            SkinImageLimits::Fits(bytes);
    };
    for (const auto& entry : package.simpleFrames)
    {
        read(entry.second.body, SkinPackageReader::MaxImageBytes);
        read(entry.second.closeBox.normal, SkinPackageReader::MaxImageBytes);
        read(entry.second.guiBuilder, SkinPackageReader::MaxLayoutBytes);
    }
    for (const auto& entry : package.frames)
        read(entry.second.top, SkinPackageReader::MaxImageBytes);
    for (const auto& entry : package.controls)
        read(entry.second.normal, SkinPackageReader::MaxImageBytes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    static const bool quiet = (wxLog::EnableLogging(false), true);
    static const wxString path = wxFileName::CreateTempFileName("skin-fuzz") + ".zip";
    (void)quiet;

    WritePackage(path, std::string(reinterpret_cast<const char*>(data), size));
    SkinPackage package;
    if (SkinPackageReader::Read(path, package))
        ReadNamedFiles(package);
    return 0;
}

// A fresh process linked like the updater, which makes one request and tells
// what the request brought into it: whether libcurl and libcrypto are mapped
// before, the answer, where the HTTP module was loaded from, whether libcurl
// is mapped after, the trace, and a fingerprint made afterwards.
// Usage: http_module_probe [--fallback MODULE] URL
#include "platform/Trace.h"
#include "update/Fingerprint.h"
#include "update/HttpInputStream.h"
#include "update/HttpModule.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// The first mapped file whose path contains part, or "none".
std::string MappedFile(const std::string& part)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        const size_t path = line.find('/');
        if (path != std::string::npos && line.find(part, path) != std::string::npos)
            return line.substr(path);
    }
    return "none";
}
} // namespace

int main(int argc, char** argv)
{
    const bool fallback = argc == 4 && std::string(argv[1]) == "--fallback";
    if (argc != 2 && !fallback)
    {
        std::fprintf(stderr, "usage: %s [--fallback MODULE] URL\n", argv[0]);
        return 2;
    }
    if (fallback)
        SetHttpModuleFallback(argv[2]);
    wxString trace;
    SetTraceSink([&trace](const wxString& message) { trace += message; });
    std::printf("libcurl before: %s\n", MappedFile("libcurl").c_str());
    std::printf("libcrypto before: %s\n", MappedFile("libcrypto").c_str());
    const wxString answer = FetchUrlText(wxString::FromUTF8(argv[argc - 1]));
    std::printf("answer: %s\n", answer.utf8_string().c_str());
    std::printf("module: %s\n", MappedFile("ravelto-http").c_str());
    std::printf("libcurl after: %s\n", MappedFile("libcurl").c_str());
    trace.Trim();
    std::printf("trace: %s\n", trace.utf8_string().c_str());
    std::printf("sha256: %s\n", Fingerprint::OfBytes("abc").c_str());
    return 0;
}

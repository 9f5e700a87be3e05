// Loads a skin package and some of its images in a process of its own, so
// that a test can tell how much memory loading took. Prints one line per
// image ("name ok" or "name missing") and then "growth_kb N": the peak
// resident size after loading less the resident size before it.
// Usage: skin_load_probe PACKAGE IMAGE...
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "skin/SkinManager.h"

namespace
{
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    wxInitializer toolkit(argc, argv);
    if (!toolkit.IsOk())
        return 2;
    wxLog::EnableLogging(false);

    const long before = StatusKb("VmRSS");
    SkinManager* skins = SkinManager::Get();
    if (!skins->LoadSkin(wxString::FromUTF8(argv[1])))
        return 1;
    for (int i = 2; i < argc; ++i)
    {
        const bool ok = skins->LoadImage(skins->GetBasePath() + wxString::FromUTF8(argv[i])).IsOk();
        std::printf("%s %s\n", argv[i], ok ? "ok" : "missing");
    }
    std::printf("growth_kb %ld\n", StatusKb("VmHWM") - before);
    SkinManager::Destroy();
    return 0;
}

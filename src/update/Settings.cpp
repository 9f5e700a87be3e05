#include "Settings.h"

#include "ProgramFolder.h"

#include "platform/Trace.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <memory>
#include <mutex>

#include <sys/stat.h>

#ifndef RAVELTO_DEFAULT_UPDATE_HOST
#define RAVELTO_DEFAULT_UPDATE_HOST ""
#endif

namespace
{
std::mutex g_settingsMutex;
UpdaterSettings g_settings;

const char* const kServicePath = "/Down/swupdate/t/pc/v/";

// A pause longer than a minute makes a run that seems never to end.
const long kLongestPauseMs = 60000;
// Certificate files are a few kilobytes; a device or a huge file would only
// stall every request that reads it.
const off_t kLargestCaFile = 1 << 20;

void TraceIgnored(const wxString& key, const wxString& value)
{
    WriteTrace(wxString::FromUTF8("忽略设置 ") + key + " = " + value + "\n");
}

void ReadPause(const wxFileConfig& config, const wxString& key, unsigned& value)
{
    wxString text;
    if (!config.Read(key, &text))
        return;
    long read = -1;
    if (text.Strip(wxString::both).ToLong(&read) && read >= 0 && read <= kLongestPauseMs)
        value = static_cast<unsigned>(read);
    else
        TraceIgnored(key, text);
}

bool IsSmallRegularFile(const wxString& path)
{
    struct stat info;
    return ::stat(path.fn_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestCaFile;
}

void ReadIniFile(UpdaterSettings& settings)
{
    const wxString path = ProgramFolder + wxFileName::GetPathSeparator() + "updater.ini";
    if (!wxFileName::FileExists(path))
        return;
    wxLogNull quiet;
    wxFileInputStream in(path);
    if (!in.IsOk())
        return;
    wxFileConfig config(in);
    settings.host = config.Read("service/host", settings.host).Strip(wxString::both);
    settings.caFile = config.Read("service/ca_file", wxString()).Strip(wxString::both);
    ReadPause(config, "pacing/step_ms", settings.pacing.stepMs);
    ReadPause(config, "pacing/file_ms", settings.pacing.fileMs);
    ReadPause(config, "pacing/chunk_ms", settings.pacing.chunkMs);
    ReadPause(config, "pacing/poll_ms", settings.pacing.pollMs);
}
} // namespace

UpdaterSettings ReadUpdaterSettings()
{
    UpdaterSettings settings;
    settings.host = wxString::FromUTF8(RAVELTO_DEFAULT_UPDATE_HOST);
    ReadIniFile(settings);
    wxString fromEnvironment;
    if (wxGetEnv("RAVELTO_UPDATE_HOST", &fromEnvironment) && !fromEnvironment.empty())
        settings.host = fromEnvironment;
    if (!settings.caFile.empty() && wxFileName(settings.caFile).IsRelative())
        settings.caFile = ProgramFolder + wxFileName::GetPathSeparator() + settings.caFile;
    if (!settings.caFile.empty() && !IsSmallRegularFile(settings.caFile))
    {
        TraceIgnored("service/ca_file", settings.caFile);
        settings.caFile.clear();
    }
    return settings;
}

void InstallUpdaterSettings(const UpdaterSettings& settings)
{
    {
        std::lock_guard<std::mutex> guard(g_settingsMutex);
        g_settings = settings;
    }
    SetPacing(settings.pacing);
}

UpdaterSettings GetUpdaterSettings()
{
    std::lock_guard<std::mutex> guard(g_settingsMutex);
    return g_settings;
}

bool BuildRequestUrl(const wxString& version, wxString& url)
{
    wxString host = GetUpdaterSettings().host;
    while (host.EndsWith("/"))
        host.RemoveLast();
    if (host.empty())
    {
        url.clear();
        return false;
    }
    const bool hasScheme = host.StartsWith("http://") || host.StartsWith("https://");
    url = (hasScheme ? wxString() : wxString("http://")) + host + kServicePath + version;
    return true;
}

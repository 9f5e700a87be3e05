/*
 * Builds the updater's settings from three layers: values built in at compile time, then
 * updater.ini in the program folder, then the RAVELTO_UPDATE_HOST environment variable for the
 * host. Pauses and the CA file are checked before use. ReadUpdaterSettings only returns a value,
 * and InstallUpdaterSettings copies it into one mutex-guarded global. GetUpdaterSettings and the
 * URL builders read that global, so until the first install they see a default-constructed
 * UpdaterSettings with no host.
 */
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

#include <algorithm>

#include <sys/stat.h>

#ifndef RAVELTO_DEFAULT_UPDATE_HOST
#define RAVELTO_DEFAULT_UPDATE_HOST ""
#endif
#ifndef RAVELTO_PUBLIC_KEYS
#define RAVELTO_PUBLIC_KEYS ""
#endif

namespace
{
std::mutex g_settingsMutex;
UpdaterSettings g_settings;

const char* const kServicePath = "/Down/swupdate/t/pc/v/";
const char* const kSignaturePath = "/Down/swupdate/t/pc/s/";

// Splits on commas, trims each piece and appends it unless it is empty or already present, so
// order is kept. For "a, b,,a" the list gains "a" then "b". With no comma left, BeforeFirst yields
// the whole rest and AfterFirst yields empty, which ends the loop.
void AddPublicKeys(const wxString& list, std::vector<std::string>& keys)
{
    wxString rest = list;
    while (!rest.empty())
    {
        const std::string key = rest.BeforeFirst(',').Strip(wxString::both).utf8_string();
        rest = rest.AfterFirst(',');
        if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
}

bool BuildServiceUrl(const char* path, const wxString& version, wxString& url)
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
    url = (hasScheme ? wxString() : wxString("http://")) + host + path + version;
    return true;
}

// A pause longer than a minute makes a run that seems never to end.
const long kLongestPauseMs = 60000;
// Certificate files are a few kilobytes; a device or a huge file would only
// stall every request that reads it.
const off_t kLargestCaFile = 1 << 20;

void TraceIgnored(const wxString& key, const wxString& value)
{
    WriteTrace(wxString::FromUTF8("忽略设置 ") + key + " = " + value + "\n");
}

// An absent key leaves the caller's default untouched. A present value must parse as a whole
// number from 0 to kLongestPauseMs, otherwise it is traced and the default stays.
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
    // stat follows symbolic links, so a link to a small regular file passes.
    return ::stat(path.fn_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestCaFile;
}

void ReadIniFile(UpdaterSettings& settings)
{
    const wxString path = ProgramFolder + wxFileName::GetPathSeparator() + "updater.ini";
    if (!wxFileName::FileExists(path))
        return;
    // Keeps wx from reporting parse or read problems of the ini through its log targets while this
    // object lives.
    wxLogNull quiet;
    wxFileInputStream in(path);
    if (!in.IsOk())
        return;
    wxFileConfig config(in);
    // An absent host key keeps the built-in host, whereas an absent ca_file always resets caFile
    // to empty.
    settings.host = config.Read("service/host", settings.host).Strip(wxString::both);
    settings.caFile = config.Read("service/ca_file", wxString()).Strip(wxString::both);
    ReadPause(config, "pacing/step_ms", settings.pacing.stepMs);
    ReadPause(config, "pacing/file_ms", settings.pacing.fileMs);
    ReadPause(config, "pacing/chunk_ms", settings.pacing.chunkMs);
    ReadPause(config, "pacing/poll_ms", settings.pacing.pollMs);
    AddPublicKeys(config.Read("security/public_keys", wxString()), settings.publicKeys);
}
} // namespace

UpdaterSettings ReadUpdaterSettings()
{
    UpdaterSettings settings;
    settings.host = wxString::FromUTF8(RAVELTO_DEFAULT_UPDATE_HOST);
    AddPublicKeys(wxString::FromUTF8(RAVELTO_PUBLIC_KEYS), settings.publicKeys);
    // The environment is consulted after the ini, so a nonempty RAVELTO_UPDATE_HOST overrides both
    // the ini and the built-in host.
    ReadIniFile(settings);
    wxString fromEnvironment;
    if (wxGetEnv("RAVELTO_UPDATE_HOST", &fromEnvironment) && !fromEnvironment.empty())
        settings.host = fromEnvironment;
    // Resolves a relative CA path against the program folder before the file check, so stat sees
    // the full path.
    if (!settings.caFile.empty() && wxFileName(settings.caFile).IsRelative())
        settings.caFile = ProgramFolder + wxFileName::GetPathSeparator() + settings.caFile;
    if (settings.publicKeys.empty())
        WriteTrace("update answers are not verified: no public key configured");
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
        // The lock covers only the copy. SetPacing runs after it is released.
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
    return BuildServiceUrl(kServicePath, version, url);
}

bool BuildSignatureUrl(const wxString& version, wxString& url)
{
    return BuildServiceUrl(kSignaturePath, version, url);
}

#ifndef RAVELTO_UPDATE_SETTINGS_H
#define RAVELTO_UPDATE_SETTINGS_H

#include "Pacing.h"

#include <wx/string.h>

#include <string>
#include <vector>

// The updater's settings. The update service's host comes from the
// environment variable RAVELTO_UPDATE_HOST, else from updater.ini in the
// program folder ([service] host), else from the default built in at
// compile time (often none). A bare "host[:port]" is reached over http;
// a value starting with "http://" or "https://" brings its own scheme.
struct UpdaterSettings
{
    wxString host;
    // Extra trusted certificates (PEM), absolute or relative to the program
    // folder; empty for none. The system's own stay trusted. A file that is
    // not a regular file of at most 1 MiB is ignored, with a trace.
    wxString caFile;
    // Pauses from updater.ini: whole milliseconds from 0 to 60000; any other
    // value is ignored, with a trace, and the default stays.
    Pacing pacing;
    // Ed25519 public keys (base64 of the 32 raw bytes) whose signatures the
    // updater accepts on the service's answers: those built in (the CMake
    // cache variable RAVELTO_PUBLIC_KEYS) and those of updater.ini
    // ([security] public_keys), both comma-separated. The ini can add keys,
    // never take a built-in one away. None: answers are taken unverified.
    std::vector<std::string> publicKeys;
};

// Reads the settings as they stand now (ProgramFolder must be set).
UpdaterSettings ReadUpdaterSettings();

// Makes settings the process's own: the host for BuildRequestUrl, the
// certificates for every HTTP request, the pauses for the worker.
void InstallUpdaterSettings(const UpdaterSettings& settings);
UpdaterSettings GetUpdaterSettings();

// The service request for an installed version, on the installed host.
// False, with an empty url, when no host is configured.
bool BuildRequestUrl(const wxString& version, wxString& url);
// Where the signature of that answer lies: the same host, a path beside it.
bool BuildSignatureUrl(const wxString& version, wxString& url);

#endif

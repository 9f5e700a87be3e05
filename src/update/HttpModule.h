#ifndef RAVELTO_UPDATE_HTTPMODULE_H
#define RAVELTO_UPDATE_HTTPMODULE_H

#include "Cryptography.h"
#include "HttpTransfer.h"

#include <string>

// The HTTP client, its module loaded on the first call from whichever thread
// makes it; the others wait for that load. The module is taken from the
// running program's folder, else from the fallback when one is set, never
// from a search path. Null when it cannot be loaded, which one trace
// explains.
HttpClient* LoadHttpClient();

// The module's cryptography, from the same one load as the client. Null
// when the module cannot be loaded; nothing can then be fingerprinted or
// verified, so nothing downloaded is accepted.
const Cryptography* LoadModuleCryptography();

// A second place for the module, for programs of the build that do not sit
// beside it (tests, benchmarks); set before the first request. The updater
// sets none: an installation loads code from its own folder only, never
// from wherever it was once built.
void SetHttpModuleFallback(const std::string& path);

#endif

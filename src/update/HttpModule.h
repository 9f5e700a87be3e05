#ifndef RAVELTO_UPDATE_HTTPMODULE_H
#define RAVELTO_UPDATE_HTTPMODULE_H

#include "HttpTransfer.h"

// The HTTP client, its module loaded on the first call from whichever thread
// makes it; the others wait for that load. The module is taken from the
// running program's folder, else from where the build put it, never from a
// search path. Null when it cannot be loaded, which one trace explains.
HttpClient* LoadHttpClient();

#endif

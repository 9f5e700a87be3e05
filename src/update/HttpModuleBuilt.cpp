// Points the programs of the build at the HTTP module where the build put
// it, before their first request.
#include "HttpModule.h"

namespace
{
const bool g_fallbackSet = (SetHttpModuleFallback(RAVELTO_HTTP_MODULE_BUILT), true);
} // namespace

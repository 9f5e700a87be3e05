// libFuzzer entry: any body the update service sends must be read or
// refused by ReadAnswer without a crash, a leak or undefined behaviour.
#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>

#include "update/UpdateContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    static const bool quiet = (wxLog::EnableLogging(false), true);
    (void)quiet;

    // Bytes that are no UTF-8 still reach the reader, one character each.
    const char* bytes = reinterpret_cast<const char*>(data);
    wxString body = wxString::FromUTF8(bytes, size);
    if (body.empty() && size > 0)
        body = wxString::From8BitData(bytes, size);

    // No window: the notifications of the reading go nowhere.
    UpdateContext context;
    context.ReadAnswer(body);
    return 0;
}

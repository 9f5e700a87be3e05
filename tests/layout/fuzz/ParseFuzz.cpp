// libFuzzer entry: any text given to the layout parser must be read or
// refused without a crash, a leak or undefined behaviour.
#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>

#include "layout/GuiBuilder.h"

namespace
{
// Bytes are characters one to one, which lets the fuzzer reach the grammar
// quickly; an input starting with 0xFF is read as UTF-16LE units instead,
// so wide and unpaired characters get their share.
wxString Decode(const uint8_t* data, size_t size)
{
    wxString text;
    if (size > 0 && data[0] == 0xFF)
    {
        for (size_t i = 1; i + 1 < size; i += 2)
            text += wxUniChar(static_cast<unsigned>(data[i] | (data[i + 1] << 8)));
        return text;
    }
    for (size_t i = 0; i < size; ++i)
        text += wxUniChar(static_cast<unsigned>(data[i]));
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    static const bool quiet = (wxLog::EnableLogging(false), true);
    (void)quiet;

    wxGuiBuilder builder(Decode(data, size));
    if (builder.Parse())
        builder.HasLabel("button_up");
    return 0;
}

#include "Pacing.h"

#include <wx/utils.h>

#include <mutex>

namespace
{
std::mutex g_pacingMutex;
Pacing g_pacing;
} // namespace

Pacing GetPacing()
{
    std::lock_guard<std::mutex> guard(g_pacingMutex);
    return g_pacing;
}

void SetPacing(const Pacing& pacing)
{
    std::lock_guard<std::mutex> guard(g_pacingMutex);
    g_pacing = pacing;
}

void PauseFor(unsigned milliseconds)
{
    if (milliseconds > 0)
        wxMilliSleep(milliseconds);
}

#include "Pacing.h"

#include <wx/utils.h>

#include <mutex>
#include <thread>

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

SteadyPause::SteadyPause(unsigned milliseconds)
    : m_length(std::chrono::milliseconds(milliseconds))
    , m_started(false)
{
}

void SteadyPause::Pause()
{
    if (m_length == Clock::duration::zero())
        return;
    const Clock::time_point now = Clock::now();
    Clock::time_point due = m_started ? m_due + (now - m_woke) + m_length : now + m_length;
    if (due < now)
        due = now;
    m_started = true;
    m_due = due;
    std::this_thread::sleep_until(due);
    m_woke = Clock::now();
}

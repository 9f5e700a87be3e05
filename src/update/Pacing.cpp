/*
 * Keeps the process-wide pacing under a mutex and provides the worker's sleeps: a pause that can
 * be stopped, a deadline test, and a pause that keeps a steady pace across repeated work.
 */
#include "Pacing.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace
{
std::mutex g_pacingMutex;
Pacing g_pacing;

const std::chrono::milliseconds kStopLookEvery(50);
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

bool PauseUnlessStopped(unsigned milliseconds, const StopTest& stopped)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;)
    {
        // The stop test runs before the clock is read, so even a 0 ms pause reports a stop that
        // was already asked for.
        if (stopped())
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, kStopLookEvery));
    }
}

StopTest Deadline(unsigned milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    return [end] { return std::chrono::steady_clock::now() >= end; };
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
    // Example: length 10 ms, last due at 100, woke at 103, now 105: due is 100 + 2 + 10 = 112, so
    // it sleeps 7 ms and absorbs the 3 ms of lateness.
    Clock::time_point due = m_started ? m_due + (now - m_woke) + m_length : now + m_length;
    // When lateness exceeds one pause, due falls before now; clamping drops it, so the next sleep
    // is not cut short.
    if (due < now)
        due = now;
    m_started = true;
    m_due = due;
    std::this_thread::sleep_until(due);
    m_woke = Clock::now();
}

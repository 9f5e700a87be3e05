#ifndef RAVELTO_TESTS_UPDATE_STALL_H
#define RAVELTO_TESTS_UPDATE_STALL_H

#include <chrono>
#include <condition_variable>
#include <mutex>

// A handler that holds its request until released (or for at most 30 s), for
// stalls before the headers or in the middle of a body.
class Stall
{
public:
    ~Stall() { Release(); }

    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // Waits until released; false when the bound passed first.
    bool Hold()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_held;
        m_changed.notify_all();
        const bool released = m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_released; });
        --m_held;
        return released;
    }
    bool Holding()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held > 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    int m_held = 0;
};

#endif

#ifndef RAVELTO_TESTS_UPDATE_STALL_H
#define RAVELTO_TESTS_UPDATE_STALL_H

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// Holds server handlers until released (or for at most 30 s), for stalls
// before the headers or in the middle of a body. The owner releases them
// when it goes; a handler keeps what it waits on through its Handle, since a
// request given up by the client may reach its handler after the test.
class Stall
{
public:
    class Handle
    {
    public:
        // Waits until released; false when the bound passed first.
        bool Hold() const
        {
            std::unique_lock<std::mutex> lock(m_state->mutex);
            ++m_state->held;
            const bool released =
                m_state->changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_state->released; });
            --m_state->held;
            return released;
        }

    private:
        friend class Stall;
        struct State
        {
            std::mutex mutex;
            std::condition_variable changed;
            bool released = false;
            int held = 0;
        };
        std::shared_ptr<State> m_state = std::make_shared<State>();
    };

    ~Stall() { Release(); }

    // For the handlers to hold on to.
    const Handle& Share() const { return m_handle; }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_handle.m_state->mutex);
        m_handle.m_state->released = true;
        m_handle.m_state->changed.notify_all();
    }
    bool Holding() const
    {
        std::lock_guard<std::mutex> lock(m_handle.m_state->mutex);
        return m_handle.m_state->held > 0;
    }

private:
    Handle m_handle;
};

#endif

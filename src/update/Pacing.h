#ifndef RAVELTO_UPDATE_PACING_H
#define RAVELTO_UPDATE_PACING_H

#include <chrono>

// The worker's pauses, in milliseconds. The defaults keep an update calm
// enough for the window and the main program to follow; tests and
// benchmarks shorten them, and updater.ini may too ([pacing]).
struct Pacing
{
    unsigned stepMs = 1000;  // between the steps of a run, and after each download
    unsigned fileMs = 500;   // before each file is deleted or fetched
    unsigned chunkMs = 10;   // after each downloaded chunk
    unsigned pollMs = 1000;  // between two looks at the context
};

// The pauses in force for the whole process. A worker takes them as they
// stand when it starts.
Pacing GetPacing();
void SetPacing(const Pacing& pacing);

// Sleeps the calling thread; no pause at all for 0.
void PauseFor(unsigned milliseconds);

// A pause repeated after each piece of work, keeping the pace of one piece
// per pause plus the work itself: a sleep that wakes late makes the next
// one shorter, so late wake-ups on a busy machine do not add up. Lateness
// beyond one pause is forgotten: a stall is never followed by a burst.
class SteadyPause
{
public:
    explicit SteadyPause(unsigned milliseconds);
    void Pause();

private:
    typedef std::chrono::steady_clock Clock;

    Clock::duration m_length;
    bool m_started;
    Clock::time_point m_due;   // when the last pause was to end
    Clock::time_point m_woke;  // when it did end
};

#endif

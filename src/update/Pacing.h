#ifndef RAVELTO_UPDATE_PACING_H
#define RAVELTO_UPDATE_PACING_H

#include <chrono>
#include <functional>

// The worker's pauses, in milliseconds. The defaults keep an update calm
// enough for the window and the main program to follow; tests and
// benchmarks shorten them, and updater.ini may too ([pacing]).
struct Pacing
{
    unsigned stepMs = 1000; // between the steps of a run, and after each download
    unsigned fileMs = 500;  // before each file is deleted or fetched
    unsigned chunkMs = 10;  // after each downloaded chunk
    unsigned pollMs = 1000; // between two looks at the context

    // The longest waits for a server on the GUI thread. An open shorter
    // than the worker's eleven polls between two requests for a stream, so
    // that requests never pile up behind a stalled one.
    unsigned openWaitMs = 5000;    // for a download's status
    unsigned answerWaitMs = 15000; // for the whole answer to the check
};

// The pauses in force for the whole process. A worker takes them as they
// stand when it starts.
Pacing GetPacing();
void SetPacing(const Pacing& pacing);

// Asked now and then during a wait: true ends it early.
typedef std::function<bool()> StopTest;

// Sleeps the calling thread (no pause at all for 0), looking at `stopped`
// first and then at least every 50 ms; false when it ended the pause early.
bool PauseUnlessStopped(unsigned milliseconds, const StopTest& stopped);

// A test that turns true once the milliseconds have passed from now.
StopTest Deadline(unsigned milliseconds);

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
    Clock::time_point m_due;  // when the last pause was to end
    Clock::time_point m_woke; // when it did end
};

#endif

#ifndef RAVELTO_BENCH_STARTUP_CHILDPROCESS_H
#define RAVELTO_BENCH_STARTUP_CHILDPROCESS_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// One started program, waited for before the next one starts: the updater
// holds a per-user lock, so two runs must never overlap.
class ChildProcess
{
public:
    // Starts program with no arguments and the given environment
    // ("NAME=value" texts). IsRunning() tells whether the start worked.
    ChildProcess(const std::string& program, const std::vector<std::string>& environment);
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t GetPid() const { return m_pid; }
    bool IsRunning();

    // Waits up to timeout for the program to end on its own; true once it has.
    bool WaitForExit(std::chrono::milliseconds timeout);
    // Ends the program for certain: SIGTERM, then SIGKILL if it lingers.
    void Kill();

private:
    bool Reap(int options);

    pid_t m_pid = 0;
    bool m_ended = false;
};

#endif

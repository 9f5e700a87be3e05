#ifndef RAVELTO_SAMPLE_TESTS_CHILDPROCESS_H
#define RAVELTO_SAMPLE_TESTS_CHILDPROCESS_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// A program started with its standard output on a pipe. The destructor
// kills (SIGKILL) and reaps it if it still runs.
class ChildProcess
{
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // The next line of output without its line break; empty when none came
    // before the time-out or the output ended.
    std::string ReadLine(std::chrono::milliseconds timeout);
    void Signal(int signal);
    // The raw wait status, or -1 when the process did not end in time.
    int Wait(std::chrono::milliseconds timeout);

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_buffered;
    bool m_reaped = false;
};

#endif

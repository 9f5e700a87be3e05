#ifndef RAVELTO_TESTS_CHILDPROCESS_H
#define RAVELTO_TESTS_CHILDPROCESS_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// A real program, started with argv (the program's path first), its output
// and errors read through pipes. Failing to start throws. The destructor
// kills and reaps it if it still runs.
class ChildProcess
{
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }

    // The next line of its output, without the line end; empty when none
    // comes within the time-out.
    std::string ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void Signal(int signal) const;
    // The exit status, or -1 when it ended otherwise or not in time.
    int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // What it wrote to its error output, once Wait has seen it end.
    std::string Errors();

private:
    pid_t m_pid = 0;
    int m_out = -1;
    int m_err = -1;
    std::string m_pending;
};

// Runs a program to its end: exit status and error output.
int RunProgram(const std::vector<std::string>& argv, std::string* errors = nullptr);

#endif

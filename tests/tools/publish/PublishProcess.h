#ifndef RAVELTO_TESTS_PUBLISHPROCESS_H
#define RAVELTO_TESTS_PUBLISHPROCESS_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// The real ravelto-publish program, started with the given arguments, its
// output and errors read through pipes. The destructor kills and reaps it
// if it still runs.
class PublishProcess
{
public:
    explicit PublishProcess(const std::vector<std::string>& args);
    ~PublishProcess();
    PublishProcess(const PublishProcess&) = delete;
    PublishProcess& operator=(const PublishProcess&) = delete;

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

// Runs the program to its end: exit status and error output.
int RunPublishProgram(const std::vector<std::string>& args, std::string* errors = nullptr);

#endif

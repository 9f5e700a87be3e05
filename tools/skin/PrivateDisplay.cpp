/*
 * Gives the tool an X display when the environment has none. StartIfNeeded forks an Xvfb, reads
 * the display number it announces over a pipe, and exports DISPLAY for the toolkit started
 * afterwards. The destructor stops only a server this object started.
 */
#include "PrivateDisplay.h"

#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const std::chrono::seconds StartPatience(10);
}

bool PrivateDisplay::StartIfNeeded(std::string& problem)
{
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return true;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
    {
        problem = "cannot make a pipe for Xvfb";
        return false;
    }
    m_pid = fork();
    if (m_pid == 0)
    {
        close(pipeEnds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // Xvfb picks a free display number and writes it to that descriptor.
        const std::string fd = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent drops its write end, so read returns 0 and ends the wait once Xvfb exits without
    // announcing a number.
    close(pipeEnds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + StartPatience;
    // Reads until a full line arrives, the fork failed, or ten seconds pass; each poll waits at
    // most 100 ms, so the deadline is rechecked.
    while (m_pid > 0 && number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
    {
        pollfd waiting{pipeEnds[0], POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0)
            continue;
        char buffer[16];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, got);
    }
    close(pipeEnds[0]);
    if (m_pid <= 0 || number.find('\n') == std::string::npos)
    {
        problem = "no DISPLAY is set and Xvfb did not start";
        return false;
    }
    // Keeps what comes before the newline: "1\n" sets DISPLAY to ":1".
    number.erase(number.find('\n'));
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

PrivateDisplay::~PrivateDisplay()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

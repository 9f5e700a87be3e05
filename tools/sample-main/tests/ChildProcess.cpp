/*
 * Starts a program with posix_spawn and keeps the read end of a pipe that receives its standard
 * output. The object then reads lines from it, sends signals and waits with time-outs. m_reaped
 * records a successful waitpid, so Signal and the destructor never use a pid after it has been
 * reaped. A failed spawn leaves m_pid at -1 but still keeps the read end, which then only reports
 * end of output.
 */
#include "ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& argv)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the write end becomes standard output, and both original ends are closed so
    // that the pipe has no other writer.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);

    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does no PATH search, so argv[0] must be a usable path.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that read returns 0 once the child closes its output;
    // otherwise ReadLine would wait out every time-out.
    close(pipeEnds[1]);
    m_output = pipeEnds[0];
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_reaped)
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0)
        close(m_output);
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // Lines already buffered are returned before any new read, so several lines from one read
        // come out over several calls.
        const size_t end = m_buffered.find('\n');
        if (end != std::string::npos)
        {
            std::string line = m_buffered.substr(0, end);
            m_buffered.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready = {m_output, POLLIN, 0};
        // The poll waits only for the time left; a time-out or error gives an empty line.
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return std::string();
        char chunk[256];
        const ssize_t count = read(m_output, chunk, sizeof chunk);
        if (count <= 0)
            return std::string();
        m_buffered.append(chunk, static_cast<size_t>(count));
    }
}

void ChildProcess::Signal(int signal)
{
    if (m_pid > 0 && !m_reaped)
        kill(m_pid, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_pid > 0 && !m_reaped)
    {
        int status = 0;
        // Polls with WNOHANG every 10 ms until the deadline; a timeout of 1000 ms means about 100
        // polls.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            m_reaped = true;
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Also returned when the process never started or was reaped earlier.
    return -1;
}

/*
 * Starts a program with posix_spawn and follows its end through waitpid. Reap alone sets m_ended,
 * and IsRunning, WaitForExit and Kill all go through it, so the pid is reaped once and is not
 * signalled after it has been reaped; destruction kills a child that is still running.
 */
#include "ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <thread>

namespace
{
const std::chrono::milliseconds kReapSlice(5);
const std::chrono::milliseconds kTermGrace(2000);
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& environment)
{
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

    pid_t pid = 0;
    // A failed spawn counts as ended, so IsRunning is false and Kill never signals pid 0.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) == 0)
        m_pid = pid;
    else
        m_ended = true;
}

ChildProcess::~ChildProcess()
{
    Kill();
}

bool ChildProcess::Reap(int options)
{
    if (m_ended)
        return true;
    int status = 0;
    const pid_t result = waitpid(m_pid, &status, options);
    // Zero under WNOHANG means still running; an error also ends the tracking, so the wait loops
    // cannot spin forever.
    if (result == m_pid || result < 0)
        m_ended = true;
    return m_ended;
}

bool ChildProcess::IsRunning()
{
    return !Reap(WNOHANG);
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!Reap(WNOHANG))
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kReapSlice);
    }
    return true;
}

void ChildProcess::Kill()
{
    if (m_ended)
        return;
    kill(m_pid, SIGTERM);
    if (WaitForExit(kTermGrace))
        return;
    kill(m_pid, SIGKILL);
    Reap(0);
}

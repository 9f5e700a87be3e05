/*
 * Starts a program with posix_spawn, sending its standard output and error into two pipes whose
 * read ends the object keeps, then reads lines from the output pipe, waits for the exit and drains
 * the error pipe. The process id also serves as state: Wait sets it to 0 once the child is reaped,
 * which stops the destructor from killing it and is the only case in which Errors reads.
 * RunProgram chains construction, Wait and Errors for a program that runs to its end.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& argvIn)
{
    int out[2], err[2];
    // O_CLOEXEC keeps these pipe ends out of other programs this process starts; the dup2 actions
    // give the child its own copies on 1 and 2, and dup2 does not carry that flag over.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // A copy is needed because posix_spawn takes non-const char pointers; the pointers taken from
    // `all` stay valid until the spawn call below.
    std::vector<std::string> all = argvIn;
    if (all.empty())
        throw std::invalid_argument("no program to start");
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so argv[0] must be a path to the program.
    const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    m_out = out[0];
    m_err = err[0];
    if (spawned != 0)
        throw std::runtime_error("cannot start " + all.front());
}

ChildProcess::~ChildProcess()
{
    // Only positive while Wait has not reaped the child; after a reap the pid could belong to
    // another process.
    if (m_pid > 0)
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    ::close(m_out);
    ::close(m_err);
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // m_pending keeps bytes read past a line end for the next call: with "a\nb" pending, this
        // returns "a" and leaves "b".
        const std::string::size_type end = m_pending.find('\n');
        if (end != std::string::npos)
        {
            const std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready = {m_out, POLLIN, 0};
        // A deadline already passed, a poll time-out or error, and end of file all return an empty
        // string, the same as an empty line of output.
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return std::string();
        char buffer[4096];
        const ssize_t got = ::read(m_out, buffer, sizeof buffer);
        if (got <= 0)
            return std::string();
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
}

void ChildProcess::Signal(int signal) const
{
    ::kill(m_pid, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Polls with WNOHANG every 5 ms instead of blocking, so the time-out holds; a child ended by a
    // signal returns -1 but is still reaped.
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            m_pid = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

std::string ChildProcess::Errors()
{
    std::string errors;
    if (m_pid != 0)
        return errors; // still running: the pipe would not end
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(m_err, buffer, sizeof buffer)) > 0)
        errors.append(buffer, static_cast<std::size_t>(got));
    return errors;
}

int RunProgram(const std::vector<std::string>& argv, std::string* errors)
{
    // Uses Wait's 20-second default; if that passes, m_pid stays set, Errors returns empty and the
    // destructor kills the program.
    ChildProcess process(argv);
    const int status = process.Wait();
    if (errors != nullptr)
        *errors = process.Errors();
    return status;
}

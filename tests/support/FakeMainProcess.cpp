#include "FakeMainProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The descriptor on which the child reports that it is ready.
const int kReadyFd = 3;
// Ten seconds for the ready byte before the start counts as failed.
const int kStartTimeoutMs = 10000;

// The shell waits on a background sleep rather than in the foreground, so
// that its SIGTERM trap runs at once.
const char kScript[] = "#!/bin/sh\n"
                       "trap 'kill $child; exit 0' TERM\n"
                       "sleep 300 3>&- &\n"
                       "child=$!\n"
                       "printf r >&3\n"
                       "exec 3>&-\n"
                       "wait $child\n";

void PlaceFile(const std::string& path, FakeMainProcess::Form form)
{
    namespace fs = std::filesystem;
    if (form == FakeMainProcess::Form::Program)
    {
        // RAVELTO_FAKE_MAIN is a path the build supplies; overwriting lets a test place the same
        // name again.
        fs::copy_file(RAVELTO_FAKE_MAIN, path, fs::copy_options::overwrite_existing);
    }
    else
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << kScript;
        if (!out.flush())
            throw std::runtime_error("cannot write " + path);
    }
    // The execute bits are needed for execv; the result is rwxr-xr-x.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

// Only async-signal-safe calls: the test program may have other threads.
[[noreturn]] void ExecChild(const char* path, char* const* argv, int readyFd)
{
    // In the child, pid 0 means the calling process; the parent makes the same call, so the group
    // exists whichever of the two runs first, before any kill to -pid.
    setpgid(0, 0);
    signal(SIGTERM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // When the pipe end already is 3, dup2 onto itself would leave its close-on-exec flag set, so
    // the flag is cleared directly; otherwise dup2 makes a copy on 3 without the flag.
    if (readyFd == kReadyFd)
        fcntl(kReadyFd, F_SETFD, 0);
    else
        dup2(readyFd, kReadyFd);
    // Closes every descriptor above 3, so the child holds no copies of the test's pipes or
    // sockets; the original pipe end goes too if it lies above 3.
    close_range(kReadyFd + 1, ~0U, 0);
    execv(path, argv);
    // If exec fails, the ready pipe closes without a byte, and the parent's read sees that at
    // once.
    _exit(127);
}

bool WaitForReadyByte(int fd)
{
    pollfd waitFor{fd, POLLIN, 0};
    char ready = 0;
    // poll also returns 1 on hang-up; read then returns 0 and the start counts as failed, so a
    // child that ends early is noticed without waiting out the ten seconds.
    return poll(&waitFor, 1, kStartTimeoutMs) == 1 && read(fd, &ready, 1) == 1;
}
} // namespace

FakeMainProcess::FakeMainProcess(const wxString& folder, const wxString& fileName, int ignoreTermSeconds, Form form)
    : m_path(folder + "/" + fileName)
{
    // Checked before any file is placed, since the script form has no option for a delay.
    if (form == Form::Script && ignoreTermSeconds != 0)
        throw std::invalid_argument("a script stand-in cannot delay its exit");
    PlaceFile(m_path.utf8_string(), form);
    Start(ignoreTermSeconds, form);
}

void FakeMainProcess::Start(int ignoreTermSeconds, Form form)
{
    const std::string path = m_path.utf8_string();
    // The program form gets, for example, "--ready-fd 3 --ignore-term-seconds 0"; the script
    // writes to 3 on its own.
    std::vector<std::string> args{path};
    if (form == Form::Program)
        args.insert(args.end(), {"--ready-fd", std::to_string(kReadyFd), "--ignore-term-seconds",
                                 std::to_string(ignoreTermSeconds)});
    // Built before fork, so the child only needs async-signal-safe calls.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int ready[2];
    // O_CLOEXEC keeps the read end out of the exec'd child; the write end is moved to 3 without
    // the flag.
    if (pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid == 0)
        ExecChild(path.c_str(), argv.data(), ready[1]);
    close(ready[1]);
    if (m_pid < 0)
    {
        close(ready[0]);
        m_reaped = true;
        throw std::runtime_error("fork failed");
    }
    setpgid(m_pid, m_pid);
    const bool started = WaitForReadyByte(ready[0]);
    close(ready[0]);
    if (!started)
    {
        // The group kill also takes the script's background sleep.
        kill(-m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_reaped = true;
        throw std::runtime_error("the stand-in did not start: " + path);
    }
}

FakeMainProcess::~FakeMainProcess()
{
    if (m_reaped)
        return;
    kill(-m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

bool FakeMainProcess::IsRunning()
{
    if (!m_reaped && waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        m_reaped = true;
    return !m_reaped;
}

bool FakeMainProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (IsRunning())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

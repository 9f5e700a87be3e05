// Stands in for the main program in tests: runs until asked to quit
// (SIGTERM), then exits, at once or after a delay given on the command line.
//
//   ravelto_fake_main [--ignore-term-seconds N] [--ready-fd FD]
//
// With --ready-fd it writes one byte to FD and closes it once its handler is
// in place, so the test knows that a quit request can no longer kill it
// unhandled. A stand-in left behind by a crashed test ends itself after
// kMaxLifeSeconds.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
const unsigned kMaxLifeSeconds = 300;

volatile sig_atomic_t g_quitRequested = 0;

void OnTerm(int)
{
    g_quitRequested = 1;
}
} // namespace

int main(int argc, char** argv)
{
    long ignoreSeconds = 0;
    int readyFd = -1;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--ignore-term-seconds") == 0)
            ignoreSeconds = std::strtol(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--ready-fd") == 0)
            readyFd = static_cast<int>(std::strtol(argv[i + 1], nullptr, 10));
    }

    // SIGTERM stays blocked outside sigsuspend, so a request that arrives
    // before the wait is not lost.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, nullptr);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTerm;
    sigaction(SIGTERM, &action, nullptr);
    alarm(kMaxLifeSeconds);

    if (readyFd >= 0)
    {
        const char ready = 'r';
        if (write(readyFd, &ready, 1) != 1)
            return 3;
        close(readyFd);
    }

    sigset_t waitMask;
    sigprocmask(SIG_SETMASK, nullptr, &waitMask);
    sigdelset(&waitMask, SIGTERM);
    while (!g_quitRequested)
        sigsuspend(&waitMask);

    // A slow main program: later requests are caught and change nothing.
    timespec remaining{static_cast<time_t>(ignoreSeconds), 0};
    sigprocmask(SIG_UNBLOCK, &term, nullptr);
    while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR)
    {
    }
    return 0;
}

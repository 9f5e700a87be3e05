// ravelto-publish: checks a release store, serves it to updaters, or
// exports it as a static tree.
#include "PublishCommand.h"
#include "UpdateService.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

namespace
{
// Ctrl-C or a termination request ends the service cleanly: the signals are
// taken by one waiting thread instead of interrupting whatever runs.
void ServeUntilSignal(UpdateService& service)
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    std::atomic<bool> listenEnded{false};
    std::thread waiter([&service, &listenEnded, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // A signal that came during start-up (it waited, blocked, until
        // now) can arrive before the server runs, and a stop before that is
        // lost. So stop until the server has indeed ended.
        while (!listenEnded)
        {
            service.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const bool listened = service.Listen();
    listenEnded = true;
    if (!listened)
        pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
}
}

int main(int argc, char** argv)
{
    // A shell starts background jobs with SIGINT ignored, and an ignored
    // signal is dropped before the waiter could take it.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    // Blocked before any thread starts, so that every thread inherits it
    // and only the waiter receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunPublish(args, std::cout, std::cerr, ServeUntilSignal, isatty(STDERR_FILENO) == 1);
}

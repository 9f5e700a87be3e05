#ifndef RAVELTO_TESTS_SERVERSTART_H
#define RAVELTO_TESTS_SERVERSTART_H

// Header only: the benchmarks start their servers this way too, without
// the rest of the test support.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

// Runs listen on a thread of its own and returns that thread once running()
// says the server runs: a stop before that may be lost, so a server handed
// out earlier could outlive a quick destructor. Throws when it does not run
// within ten seconds, or ends without running (a server that cannot
// listen), after stop() and a join.
template <class Listen, class Running, class Stop>
std::thread ListenOnItsOwnThread(Listen listen, Running running, Stop stop)
{
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread listener([listen, ended] {
        listen();
        *ended = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!running())
    {
        if (*ended || std::chrono::steady_clock::now() >= deadline)
        {
            stop();
            listener.join();
            throw std::runtime_error("the loopback server did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return listener;
}

// The same for a library server already bound to its port.
inline std::thread StartListening(httplib::Server& server)
{
    return ListenOnItsOwnThread([&server] { server.listen_after_bind(); }, [&server] { return server.is_running(); },
                                [&server] { server.stop(); });
}

#endif

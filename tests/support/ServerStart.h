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

// Lets a server already bound to its port listen on a thread of its own and
// returns that thread once the server runs: stop() does nothing before, so
// a server handed out earlier could outlive a quick destructor. Throws when
// it does not run within ten seconds, or ends without running (a server
// that cannot listen).
inline std::thread StartListening(httplib::Server& server)
{
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread listener([&server, ended] {
        server.listen_after_bind();
        *ended = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running())
    {
        if (*ended || std::chrono::steady_clock::now() >= deadline)
        {
            server.stop();
            listener.join();
            throw std::runtime_error("the loopback server did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return listener;
}

#endif

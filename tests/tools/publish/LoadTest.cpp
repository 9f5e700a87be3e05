#include "PublishFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>

// Many updaters at once: every request must succeed with the right body.
// The rate is printed for the record, never asserted.
TEST(Load, TwoHundredClientsAllServedCorrectly)
{
    TestStore dir;
    dir.FillTwoVersions();
    RunningService service(LoadedStore(dir.Root()));

    // What each path must answer, taken from a first, single request.
    std::vector<std::pair<std::string, std::string>> expected;
    for (const char* version : {"1.0", "2.0", "", "0.1"})
        expected.emplace_back(kAnswerPath + std::string(version), service.Answer(version));
    for (const Json::Value& entry : ParseJson(expected[0].second)["LastVersion"]["data"])
    {
        const std::string path = entry["url"].asString().substr(service.Origin().size());
        const httplib::Result result = service.Client().Get(path);
        ASSERT_TRUE(result);
        ASSERT_EQ(Fingerprint::OfBytes(result->body), entry["hash"].asString());
        expected.emplace_back(path, result->body);
    }

    const int clients = 200;
    const int requestsPerClient = 12;
    std::atomic<int> failed{0};
    std::atomic<int> wrong{0};
    std::atomic<int> done{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
    {
        threads.emplace_back([&, c] {
            httplib::Client client = service.Client();
            // Half keep their connection, as downloaders do; half make one
            // connection per request, as the updater's own requests do.
            client.set_keep_alive(c % 2 == 0);
            for (int r = 0; r < requestsPerClient; ++r)
            {
                const auto& [path, body] = expected[static_cast<std::size_t>(c + r) % expected.size()];
                const httplib::Result result = client.Get(path);
                if (!result || result->status != 200)
                {
                    ++failed;
                    std::cerr << (result ? std::to_string(result->status) : httplib::to_string(result.error())) << "\n";
                }
                else if (result->body != body)
                    ++wrong;
                ++done;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(done.load(), clients * requestsPerClient);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
    std::cout << "[ load     ] " << clients << " clients, " << done.load() << " requests in " << seconds
              << " s: " << static_cast<long>(done.load() / seconds) << " requests/s, " << failed.load() << " errors, "
              << wrong.load() << " wrong bodies\n";
}

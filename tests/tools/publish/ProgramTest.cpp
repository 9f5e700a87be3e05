#include "PublishFixtures.h"
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
// The real program's command line with these arguments.
std::vector<std::string> Publish(std::vector<std::string> args)
{
    args.insert(args.begin(), RAVELTO_PUBLISH_PROGRAM);
    return args;
}
} // namespace

TEST(Program, CheckExitsWithTheStoreVerdict)
{
    TestStore dir;
    dir.FillTwoVersions();
    std::string errors;
    EXPECT_EQ(RunProgram(Publish({"check", dir.Root()}), &errors), 0);
    EXPECT_EQ(errors, "");

    dir.WriteRaw("2.0/bad\\name", "x");
    dir.List({{"1.0", "a"}, {"2.0", "b"}, {"9.9", "c"}});
    EXPECT_EQ(RunProgram(Publish({"check", dir.Root()}), &errors), 1);
    EXPECT_EQ(errors, "2.0/bad\\name: name contains a path separator\n9.9: missing folder\n");

    // A store with problems is neither served nor exported.
    EXPECT_EQ(RunProgram(Publish({"serve", dir.Root(), "--listen", "127.0.0.1:0"})), 1);
    TestStore out;
    EXPECT_EQ(RunProgram(Publish({"export", dir.Root(), out.PathOf("tree"), "--base-url", "http://h"})), 1);
}

TEST(Program, ServesUntilAskedToStop)
{
    TestStore dir;
    dir.FillTwoVersions();
    for (const int stopSignal : {SIGTERM, SIGINT})
    {
        ChildProcess serve(Publish({"serve", dir.Root(), "--listen", "127.0.0.1:0", "--threads", "4"}));
        const std::string line = serve.ReadLine();
        const std::string prefix = "listening on http://127.0.0.1:";
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        const int port = std::stoi(line.substr(prefix.size()));

        httplib::Client client("127.0.0.1", port);
        const httplib::Result newest = client.Get(std::string(kAnswerPath) + "2.0");
        ASSERT_TRUE(newest);
        EXPECT_EQ(newest->body, "0");
        const httplib::Result file = client.Get("/files/1.0/data/same.txt");
        ASSERT_TRUE(file);
        EXPECT_EQ(file->body, "unchanged");

        serve.Signal(stopSignal);
        EXPECT_EQ(serve.Wait(), 0);
    }
}

TEST(Program, WrongCommandLinesExitWithTwo)
{
    TestStore dir;
    dir.FillTwoVersions();
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"publish", dir.Root()},
        {"check"},
        {"check", dir.Root(), "--listen", "127.0.0.1:1"},
        {"serve", dir.Root(), "--listen"},
        {"serve", dir.Root(), "--listen", "127.0.0.1"},
        {"serve", dir.Root(), "--listen", "127.0.0.1:99999"},
        {"serve", dir.Root(), "--threads", "0"},
        {"serve", dir.Root(), "--base-url", "ftp://h"},
        {"serve", dir.Root(), "--colour", "red"},
        {"export", dir.Root(), dir.PathOf("out")},
        {"export", dir.Root(), dir.PathOf("out"), "--base-url", "http://h/a b"},
    };
    for (const auto& args : wrong)
    {
        std::string shown;
        for (const std::string& arg : args)
            shown += arg + " ";
        SCOPED_TRACE(shown);
        std::string errors;
        EXPECT_EQ(RunProgram(Publish(args), &errors), 2);
        EXPECT_NE(errors.find("usage: ravelto-publish"), std::string::npos);
    }
}

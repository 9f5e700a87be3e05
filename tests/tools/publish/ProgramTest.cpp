/*
 * Runs the real publish program as a child process and checks what it does from the command line.
 * It covers check's exit status and messages for broken or harmful stores, serve and export
 * refusing or warning exactly as check does, serve's per-request log lines, quiet mode, and a stop
 * sent by SIGTERM or SIGINT, even one sent during start-up. It also covers usage and error text.
 * Each test builds its store in a TestStore and reads either the program's output line by line or
 * its error output once it has ended.
 */
#include "PublishFixtures.h"
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace
{
// The real program's command line with these arguments.
std::vector<std::string> Publish(std::vector<std::string> args)
{
    // The program path goes first, so the arguments reach the program as argv[1] onward.
    args.insert(args.begin(), RAVELTO_PUBLISH_PROGRAM);
    return args;
}

std::string FirstLine(const std::string& text)
{
    // When there is no newline, find gives npos and substr keeps the whole text; empty text stays
    // empty.
    return text.substr(0, text.find('\n'));
}

// FillTwoVersions puts data/old only.txt in 1.0 but not in 2.0, which draws this warning without
// failing check.
const char* const kRemovedWarning =
    "warning: 2.0: lacks data/old only.txt, which every older release has; updaters delete it from every "
    "installation\n";
} // namespace

TEST(Program, CheckExitsWithTheStoreVerdict)
{
    TestStore dir;
    dir.FillTwoVersions();
    std::string errors;
    // A warning alone leaves the exit status at 0.
    EXPECT_EQ(RunProgram(Publish({"check", dir.Root()}), &errors), 0);
    EXPECT_EQ(errors, kRemovedWarning);

    // A backslash in a file name and a listed version 9.9 with no folder are both problems; once
    // there are problems, the expected errors hold only these two lines and not the earlier
    // warning.
    dir.WriteRaw("2.0/bad\\name", "x");
    dir.List({{"1.0", "a"}, {"2.0", "b"}, {"9.9", "c"}});
    EXPECT_EQ(RunProgram(Publish({"check", dir.Root()}), &errors), 1);
    EXPECT_EQ(errors, "2.0/bad\\name: name contains a path separator\n9.9: missing folder\n");

    // A store with problems is neither served nor exported.
    EXPECT_EQ(RunProgram(Publish({"serve", dir.Root(), "--listen", "127.0.0.1:0"})), 1);
    TestStore out;
    // The export target lies in a second TestStore, so it is removed with that store.
    EXPECT_EQ(RunProgram(Publish({"export", dir.Root(), out.PathOf("tree"), "--base-url", "http://h"})), 1);
}

// Releases that would wipe or downgrade installations are refused or
// named; serve and export show the same lines before they go on.
TEST(Program, CheckRefusesOrWarnsOfReleasesThatHurtInstallations)
{
    // Each case gives a trace label, files written under the root, the (version, name) pairs for
    // releases.json, and the status and exact error text expected from both check and export.
    const struct
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::pair<std::string, std::string>> releases;
        int status;
        std::string errors;
    } cases[] = {
        {"an empty release",
         {{"1.0/a.dll", "a"}, {"2.0/sub/b.dll", "b"}},
         {{"1.0", "one"}, {"2.0", "two"}, {"3.0", "three"}},
         1,
         "3.0: no files; an update to it would delete every installed file\n"},
        {"a newest release missing a file",
         {{"1.0/a.dll", "a"},
          {"1.0/skin.zip", "s"},
          {"1.1/a.dll", "a1"},
          {"1.1/sub/skin.zip", "s"},
          {"2.0/a.dll", "a2"},
          {"2.0/extra.txt", "e"}},
         {{"1.0", "one"}, {"1.1", "one one"}, {"2.0", "two"}},
         0,
         "warning: 2.0: lacks sub/skin.zip, which every older release has; updaters delete it from every "
         "installation\n"},
        {"order going backwards",
         {{"1.9/a.dll", "a"}, {"1.10/a.dll", "b"}, {"1.2/a.dll", "c"}},
         {{"1.9", "nine"}, {"1.10", "ten"}, {"1.2", "two"}},
         0,
         "warning: releases.json: version 1.2 is listed after 1.10 but numbers lower; the last one listed is "
         "offered as the newest\n"},
        {"a good store",
         {{"1.0/a.dll", "a"}, {"1.0/gone.txt", "g"}, {"1.1/a.dll", "b"}, {"2.0/a.dll", "c"}, {"2.0/new.txt", "n"}},
         {{"1.0", "one"}, {"1.1", "one one"}, {"2.0", "two"}},
         0,
         ""},
    };
    // "1.10 after 1.9" draws no warning, because versions compare by number and 10 is above 9; 1.2
    // after 1.10 does draw one.
    for (const auto& checkCase : cases)
    {
        SCOPED_TRACE(checkCase.what);
        TestStore dir;
        dir.List(checkCase.releases);
        for (const auto& [path, bytes] : checkCase.files)
            dir.WriteRaw(path, bytes);
        // The newest release's folder always exists, so the empty 3.0 case is reported as having
        // no files rather than as a missing folder.
        std::filesystem::create_directories(dir.PathOf(checkCase.releases.back().first));
        std::string errors;
        EXPECT_EQ(RunProgram(Publish({"check", dir.Root()}), &errors), checkCase.status);
        EXPECT_EQ(errors, checkCase.errors);

        TestStore out;
        // The same expectations apply to export; errors is overwritten with export's own output
        // before the comparison.
        EXPECT_EQ(RunProgram(Publish({"export", dir.Root(), out.PathOf("tree"), "--base-url", "http://h"}), &errors),
                  checkCase.status);
        EXPECT_EQ(errors, checkCase.errors);
    }
}

TEST(Program, ServesUntilAskedToStopAndLogsEachRequest)
{
    TestStore dir;
    dir.FillTwoVersions();
    // Each stop signal gets a fresh serve process, so both must end it with status 0.
    for (const int stopSignal : {SIGTERM, SIGINT})
    {
        // Port 0 makes serve pick a port, which the test learns only from the first output line.
        ChildProcess serve(Publish({"serve", dir.Root(), "--listen", "127.0.0.1:0", "--threads", "4"}));
        const std::string line = serve.ReadLine();
        const std::string prefix = "listening on http://127.0.0.1:";
        // rfind with position 0 only matches at the start, so this is a starts-with test.
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        // stoi reads the digits after the prefix and stops at the first character that is not a
        // digit.
        const int port = std::stoi(line.substr(prefix.size()));

        httplib::Client client("127.0.0.1", port);
        // The answer for version 2.0, the newest, is the one-byte body "0", which the log later
        // shows as size 1.
        const httplib::Result newest = client.Get(std::string(kAnswerPath) + "2.0");
        ASSERT_TRUE(newest);
        EXPECT_EQ(newest->body, "0");
        const httplib::Result file = client.Get("/files/1.0/data/same.txt");
        ASSERT_TRUE(file);
        EXPECT_EQ(file->body, "unchanged");
        // Quotes in the path must still get an answer, which is logged as a 404.
        const httplib::Result missing = client.Get("/files/\"x\"");
        ASSERT_TRUE(missing);

        // Common log format and the seconds taken; a quote in the path
        // cannot end the request field early.
        const std::string stamp = R"(\[\d\d/[A-Z][a-z]{2}/\d{4}:\d\d:\d\d:\d\d [+-]\d{4}\])";
        // Each log line ends with the response size and then the seconds taken, with exactly six
        // decimals.
        const std::regex answer("127\\.0\\.0\\.1 - - " + stamp +
                                R"( "GET /Down/swupdate/t/pc/v/2\.0 HTTP/1\.1" 200 1 \d+\.\d{6})");
        const std::regex served("127\\.0\\.0\\.1 - - " + stamp +
                                R"( "GET /files/1\.0/data/same\.txt HTTP/1\.1" 200 9 \d+\.\d{6})");
        const std::regex refused("127\\.0\\.0\\.1 - - " + stamp +
                                 R"( "GET /files/\\x22x\\x22 HTTP/1\.1" 404 - \d+\.\d{6})");
        // Each request came on its own connection, so its own thread may
        // log it before the one of the request before.
        std::vector<const std::regex*> unmatched = {&answer, &served, &refused};
        // Each regex is erased once it has matched, so three lines must match three different
        // requests.
        for (int logLine = 0; logLine < 3; ++logLine)
        {
            const std::string logged = serve.ReadLine();
            const auto found = std::find_if(unmatched.begin(), unmatched.end(), [&logged](const std::regex* expected) {
                return std::regex_match(logged, *expected);
            });
            EXPECT_NE(found, unmatched.end()) << logged;
            if (found != unmatched.end())
                unmatched.erase(found);
        }

        // Serve must exit with status 0 after either signal.
        serve.Signal(stopSignal);
        EXPECT_EQ(serve.Wait(), 0);
    }
}

TEST(Program, QuietServeLogsNothing)
{
    TestStore dir;
    dir.FillTwoVersions();
    ChildProcess serve(Publish({"serve", dir.Root(), "--listen", "127.0.0.1:0", "--quiet"}));
    const std::string line = serve.ReadLine();
    ASSERT_EQ(line.rfind("listening on http://127.0.0.1:", 0), 0u) << line;
    // The port is the number after the last colon of the listening line.
    httplib::Client client("127.0.0.1", std::stoi(line.substr(line.rfind(':') + 1)));
    ASSERT_TRUE(client.Get(std::string(kAnswerPath) + "2.0"));
    // With a 300 ms time-out, an empty result means no log line came for the request.
    EXPECT_EQ(serve.ReadLine(std::chrono::milliseconds(300)), "");
    serve.Signal(SIGTERM);
    EXPECT_EQ(serve.Wait(), 0);
}

// A stop asked for while the service still starts must not be lost: the
// signal is sent as soon as the program blocks it, long before it listens.
TEST(Program, StopsWhenAskedDuringStartUp)
{
    TestStore dir;
    dir.FillTwoVersions();
    // Five runs give more chances to hit a stop that arrives between blocking the signal and
    // listening.
    for (int run = 0; run < 5; ++run)
    {
        ChildProcess serve(Publish({"serve", dir.Root(), "--listen", "127.0.0.1:0"}));
        // Linux keeps each process's blocked-signal mask in /proc/PID/status.
        const std::string status = "/proc/" + std::to_string(serve.Pid()) + "/status";
        bool blocked = false;
        // Up to 2000 polls with a 1 ms sleep each, so a little over two seconds at least.
        for (int poll = 0; poll < 2000 && !blocked; ++poll)
        {
            std::ifstream in(status);
            std::string field;
            unsigned long long mask = 0;
            // Tokens are skipped up to the "SigBlk:" label; the token after it is the mask in
            // hexadecimal.
            while (in >> field && field != "SigBlk:")
                ;
            in >> std::hex >> mask;
            // Signal n is bit n-1 of the mask; for example, SIGTERM, 15 on Linux, is bit 14.
            blocked = (mask >> (SIGTERM - 1)) & 1;
            if (!blocked)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(blocked);
        serve.Signal(SIGTERM);
        // Five seconds is the limit for the blocked signal to be acted on once the service starts.
        EXPECT_EQ(serve.Wait(std::chrono::seconds(5)), 0) << "run " << run;
    }
}

TEST(Program, CommandLineUsageAndErrors)
{
    TestStore dir;
    dir.FillTwoVersions();
    const std::string missing = dir.PathOf("no such store");
    // Status 0 means help or version on the output, 2 a command-line mistake and 1 a bad store.
    const std::string serveUsage =
        "usage: ravelto-publish serve STORE [--listen HOST:PORT] [--base-url URL] [--threads N] [--quiet] "
        "[--signing-key PRIVATE.pem] [--expires-in DAYS]";
    const std::string exportUsage = "usage: ravelto-publish export STORE OUTDIR --base-url URL [--link-from STORE] "
                                    "[--signing-key PRIVATE.pem] [--expires-in DAYS]";
    const std::string globalUsage = "usage: ravelto-publish check STORE";
    const struct
    {
        std::vector<std::string> args;
        int status;
        // The first line of the output, or of the errors when it is empty.
        std::string out;
        std::string errors;
    } cases[] = {
        {{"--help"}, 0, globalUsage, ""},
        {{"-h"}, 0, globalUsage, ""},
        {{"serve", "--help"}, 0, serveUsage, ""},
        {{"export", dir.Root(), "-h", "--bogus"}, 0, exportUsage, ""},
        {{"check", "-h"}, 0, "usage: ravelto-publish check STORE", ""},
        {{"--version"}, 0, "ravelto-publish 1.1", ""},
        {{}, 2, "", "ravelto-publish: a command is needed"},
        {{"--bogus"}, 2, "", "ravelto-publish: unknown option --bogus"},
        {{"publish", dir.Root()}, 2, "", "ravelto-publish: unknown command publish"},
        {{"check"}, 2, "", "ravelto-publish: check takes STORE"},
        {{"check", dir.Root(), "--bogus"}, 2, "", "ravelto-publish: unknown option --bogus"},
        {{"check", dir.Root(), "--listen", "127.0.0.1:1"}, 2, "", "ravelto-publish: unknown option --listen"},
        {{"serve", dir.Root(), "--listen"}, 2, "", "ravelto-publish: --listen lacks its value (HOST:PORT)"},
        {{"serve", dir.Root(), "--listen", "127.0.0.1"}, 2, "", "ravelto-publish: --listen wants HOST:PORT"},
        {{"serve", dir.Root(), "--listen=127.0.0.1:99999"}, 2, "", "ravelto-publish: --listen wants HOST:PORT"},
        {{"serve", dir.Root(), "--threads", "0"}, 2, "", "ravelto-publish: --threads wants a number from 1 to 9999"},
        {{"serve", dir.Root(), "--quiet=yes"}, 2, "", "ravelto-publish: --quiet takes no value"},
        {{"serve", dir.Root(), "--threads", "2", "--threads", "3"}, 2, "", "ravelto-publish: --threads is given twice"},
        {{"serve", dir.Root(), "--base-url", "ftp://h"},
         2,
         "",
         "ravelto-publish: the base URL must start with http:// or https://"},
        {{"export", dir.Root(), dir.PathOf("out")}, 2, "", "ravelto-publish: export needs --base-url"},
        {{"export", dir.Root(), dir.PathOf("out"), "--base-url", "http://h", "--link-from", dir.PathOf("1.0")},
         2,
         "",
         "ravelto-publish: --link-from names the store being exported"},
        {{"check", missing}, 1, "", missing + ": store folder is missing"},
        {{"serve", missing, "--listen", "127.0.0.1:0"}, 1, "", missing + ": store folder is missing"},
    };
    // An export help flag still wins over the unknown option after it and exits 0. The "=" form of
    // --listen is parsed, so 99999 is refused as being out of the port range. A folder inside the
    // store counts as the store being exported for --link-from.
    for (const auto& lineCase : cases)
    {
        std::string shown;
        for (const std::string& arg : lineCase.args)
            shown += arg + " ";
        SCOPED_TRACE(shown);
        ChildProcess program(Publish(lineCase.args));
        // For the error cases nothing comes on the output, so the five-second read gives an empty
        // line.
        EXPECT_EQ(program.ReadLine(std::chrono::seconds(5)), lineCase.out);
        EXPECT_EQ(program.Wait(), lineCase.status);
        // Errors is read only after Wait has seen the program end.
        const std::string errors = program.Errors();
        EXPECT_EQ(FirstLine(errors), lineCase.errors);
        // Every status-2 mistake must also print the usage text somewhere in its errors.
        if (lineCase.status == 2)
        {
            EXPECT_NE(errors.find("usage: ravelto-publish"), std::string::npos) << errors;
        }
    }
}

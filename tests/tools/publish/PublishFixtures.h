#ifndef RAVELTO_TESTS_PUBLISHFIXTURES_H
#define RAVELTO_TESTS_PUBLISHFIXTURES_H

#include "ReleaseStore.h"
#include "ServerStart.h"
#include "ServiceContent.h"
#include "TempDir.h"
#include "UpdateService.h"
#include "update/Fingerprint.h"

#include <httplib.h>
#include <json/json.h>

#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A release store that a test fills. Removed with whatever the test put
// there, odd names and links included (without following links).
class TestStore
{
public:
    TestStore() = default;
    ~TestStore();

    std::string Root() const { return m_dir.Path().utf8_string(); }
    std::string PathOf(const std::string& relative) const { return Root() + "/" + relative; }

    // releases.json with these (version, name) pairs, oldest first.
    void List(const std::vector<std::pair<std::string, std::string>>& releases) const;
    void WriteRaw(const std::string& relative, const std::string& bytes) const;

    // Two versions whose files carry names with blanks, non-ASCII letters,
    // "%" and "+", subfolders and an empty file; plus a folder that
    // releases.json does not list.
    void FillTwoVersions() const;

private:
    TempDir m_dir;
};

// What a manifest entry must say about a file, worked out from the bytes
// the test wrote rather than from the code under test.
struct ExpectedFile
{
    std::string name;
    std::string usepath;
    std::string content;
};
// The files of FillTwoVersions, in the order a manifest lists them.
const std::vector<ExpectedFile>& OldFiles();
const std::vector<ExpectedFile>& NewFiles();

// Scanned and fingerprinted; fails the test on any problem.
ReleaseStore LoadedStore(const std::string& root);

// The service or its HTTP server, bound, listening on a thread of its own
// (see ListenOnItsOwnThread).
template <class Server>
std::thread ListenOnThread(Server& server)
{
    return ListenOnItsOwnThread([&server] { server.Listen(); }, [&server] { return server.IsRunning(); },
                                [&server] { server.Stop(); });
}

// The service on a free loopback port, listening on its own thread.
class RunningService
{
public:
    // Without a base URL, the service's own address is the base. Problems
    // the service reports go to problems when it is given.
    explicit RunningService(const ReleaseStore& store, const std::string& baseUrl = std::string(),
                            std::ostream* problems = nullptr);
    ~RunningService();

    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(m_service.Port()); }
    // A client that sends paths as they are given, unescaped.
    httplib::Client Client() const;
    // The body of an answer; fails the test if the request fails.
    std::string Answer(const std::string& version) const;

private:
    UpdateService m_service;
    std::thread m_thread;
};

Json::Value ParseJson(const std::string& text);

#endif

// The engine against crashes and a hostile service, run by hand:
//   fault_bench crash [trials]       kill -9 at random moments of a paced
//                                    update, then a run to the end
//   fault_bench endless-body         a body far past its size, and one
//                                    without a size: peak disk and memory
//   fault_bench endless-answer       the check's answer that never ends
//   fault_bench stops [trials]       how long a stop takes in each phase
#include "BenchWindow.h"
#include "BlobServer.h"
#include "ServerStart.h"

#include "update/Fingerprint.h"
#include "update/HttpInputStream.h"
#include "update/ProgramFolder.h"
#include "update/ReplacementFile.h"
#include "update/Settings.h"
#include "update/UpdateContext.h"
#include "update/VersionStore.h"

#include <httplib.h>
#include <json/json.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
typedef std::chrono::steady_clock Clock;

double Seconds(Clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

void UsePacing(const Pacing& pacing)
{
    UpdaterSettings settings = GetUpdaterSettings();
    settings.pacing = pacing;
    InstallUpdaterSettings(settings);
}

// Returns -1 if the field is absent. VmRSS and VmHWM are both given in kB.
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    }
    return -1;
}

// A file that is missing or cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // Parent folders are created first, so nested paths such as sub/n0.dat can be written.
    std::ofstream(path, std::ios::binary) << bytes;
}

int CountTemporaryFiles(const fs::path& folder)
{
    int count = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        // The bool adds 0 or 1. Names with ".part-" are counted as well as those ReplacementFile
        // treats as temporary.
        count += ReplacementFile::IsTemporaryName(name) || name.find(".part-") != std::string::npos;
    }
    return count;
}

std::uint64_t TemporaryBytes(const fs::path& folder)
{
    std::uint64_t bytes = 0;
    std::error_code error;
    // The error_code overload keeps a file that vanishes while the engine runs from throwing out
    // of the walk.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, error))
    {
        if (ReplacementFile::IsTemporaryName(entry.path().filename().string()))
            bytes += entry.file_size(error);
    }
    return bytes;
}

// Every field is a string, as the engine's manifests carry them.
Json::Value FileEntry(const std::string& name, const std::string& usepath, const std::string& url,
                      const std::string& size, const std::string& hash)
{
    Json::Value file(Json::objectValue);
    file["name"] = name;
    file["size"] = size;
    file["url"] = url;
    file["hash"] = hash;
    file["thisversion"] = "2";
    file["usepath"] = usepath;
    return file;
}

// CurrentVersion is written only when an installed list is given; a null value leaves it out.
std::string AnswerOf(const Json::Value& latest, const Json::Value& installed)
{
    Json::Value root(Json::objectValue);
    root["LastVersion"]["status"] = 1;
    root["LastVersion"]["name"] = "bench";
    root["LastVersion"]["version"] = "2.0";
    root["LastVersion"]["data"] = latest;
    if (!installed.isNull())
    {
        root["CurrentVersion"]["status"] = 1;
        root["CurrentVersion"]["data"] = installed;
    }
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

// Runs one check to its end (or to the process's death) in this process.
void RunUpdate(const fs::path& folder, const std::string& answer, const Pacing& pacing)
{
    // The folder and pacing are installed, and the local version read, before the context is
    // created.
    ProgramFolder = wxString::FromUTF8(folder.string());
    UsePacing(pacing);
    ReadLocalVersion();
    UpdateContext context;
    BenchWindow window(context);
    // The event loop runs only if CheckUpdate accepts the answer; otherwise the window's
    // destructor closes at once.
    if (context.CheckUpdate(wxString::FromUTF8(answer)))
        window.RunUntilRestart();
}

// ---------------------------------------------------------------- crash

// Version 1.0 has ten files; 2.0 changes nine, drops one and adds three in
// a new folder. Old contents are text, new ones the blob server's pattern.
struct Release
{
    struct File
    {
        // relative is the path on disk; name and usepath are how the manifest places the same
        // file.
        std::string relative;
        std::string name;
        std::string usepath;
        std::uint64_t newSize; // 0: not in the new version
        bool inOld;
    };
    std::vector<File> files;

    // f0 to f9 are old, with new sizes from 5000 (f0) to 365000 (f9); f8 gets 0 and is dropped. n0
    // to n2, at 90000 to 92000 bytes, exist only in the new version, under sub.
    Release()
    {
        for (int i = 0; i < 10; ++i)
            files.push_back({"f" + std::to_string(i) + ".dat", "f" + std::to_string(i) + ".dat", "\\",
                             i == 8 ? 0u : 5000u + 40000u * i, true});
        for (int i = 0; i < 3; ++i)
            files.push_back({"sub/n" + std::to_string(i) + ".dat", "n" + std::to_string(i) + ".dat", "\\sub\\",
                             90000u + 1000u * i, false});
    }

    // 120000 'o' bytes plus the name, so each old file is distinct and can be recognised byte for
    // byte.
    static std::string OldContent(const File& file) { return std::string(120000, 'o') + file.name; }

    void LayOutOld(const fs::path& folder) const
    {
        fs::remove_all(folder);
        for (const File& file : files)
        {
            if (file.inOld)
                WriteAll(folder / file.relative, OldContent(file));
        }
        // The version store that Consistent searches as plain text.
        WriteAll(folder / "Users/Users.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<users Version=\"1.0\">\n"
                                             "  <user name=\"bench\" version=\"1.0\"/>\n</users>\n");
    }

    // Installed entries have an empty url and size and the hash "old". installedListed false
    // leaves out CurrentVersion altogether. Each call hashes the blob for every new file.
    std::string Answer(const BlobServer& server, bool installedListed) const
    {
        Json::Value latest(Json::arrayValue);
        Json::Value installed(Json::arrayValue);
        for (const File& file : files)
        {
            if (file.newSize > 0)
                latest.append(FileEntry(file.name, file.usepath, server.BlobUrl(file.newSize),
                                        std::to_string(file.newSize), BlobServer::BlobDigest(file.newSize)));
            if (file.inOld)
                installed.append(FileEntry(file.name, file.usepath, "", "", "old"));
        }
        return AnswerOf(latest, installedListed ? installed : Json::Value());
    }

    // Every file wholly old, wholly new or (for one that comes or goes)
    // absent; a store that names 2.0 only over a wholly new installation.
    bool Consistent(const fs::path& folder, bool& allNew, bool& recordedNew) const
    {
        allNew = true;
        for (const File& file : files)
        {
            const fs::path path = folder / file.relative;
            const bool exists = fs::exists(path);
            // Old means identical bytes; new means the file's digest equals the blob digest for
            // its new size.
            const bool isOld = exists && file.inOld && ReadAll(path) == OldContent(file);
            const bool isNew = exists && file.newSize > 0 &&
                               Fingerprint::OfFile(path.string()) == BlobServer::BlobDigest(file.newSize);
            // A file that is partly written or mixed is neither, which fails the check.
            if (exists && !isOld && !isNew)
                return false;
            if (!exists && file.inOld && file.newSize > 0)
                return false; // a changed file is never missing
            // For allNew, a file with a new size must hold the new bytes and a dropped one (f8)
            // must be gone; f8 still present and old keeps the tree consistent but not all new.
            allNew = allNew && (file.newSize > 0 ? isNew : !exists);
        }
        const std::string store = ReadAll(folder / "Users/Users.xml");
        recordedNew = store.find("version=\"2.0\"") != std::string::npos;
        const bool recordedOld = store.find("version=\"1.0\"") != std::string::npos;
        // The store is searched for version="2.0" or version="1.0" anywhere in its text.
        return (recordedNew && allNew) || recordedOld;
    }
};

// Each child starts its own toolkit after the fork. The parent gets the pid back to kill or wait
// on.
int RunChild(const std::function<void()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        wxInitializer wx;
        body();
        // The child never returns into the caller's loop or unwinds it; unwinding would run its
        // copy of the BlobServer's destructor and kill the server shared with the parent.
        std::_Exit(0);
    }
    return child;
}

void CrashTrials(int trials)
{
    const BlobServer server;
    const Release release;
    // Named after the pid, so concurrent benchmark processes do not share a folder.
    const fs::path folder = fs::temp_directory_path() / ("fault-bench-" + std::to_string(::getpid()));
    // The shipped chunk pause; the steps short enough that a trial is a few
    // seconds yet every phase is hit.
    const Pacing pacing{100, 50, 10, 50};

    release.LayOutOld(folder);
    const Clock::time_point begin = Clock::now();
    int status = 0;
    ::waitpid(RunChild([&] { RunUpdate(folder, release.Answer(server, true), pacing); }), &status, 0);
    // The length of a whole run sets the range of the kill moments below.
    const double whole = Seconds(Clock::now() - begin);
    bool allNew = false;
    bool recordedNew = false;
    const bool clean = release.Consistent(folder, allNew, recordedNew) && allNew && recordedNew;
    std::printf("uninterrupted run: %.2f s, %s\n", whole, clean ? "wholly new and recorded" : "NOT CLEAN");

    std::mt19937 random(static_cast<unsigned>(::getpid()));
    // Kills fall anywhere up to 5 % past the reference run, so some land after the child has
    // finished; a 4 s reference gives moments up to 4.2 s.
    std::uniform_real_distribution<double> moment(0.0, whole * 1.05);
    int consistent = 0, converged = 0, recordedAtKill = 0, leftAtKill = 0, leftAfter = 0;
    for (int trial = 0; trial < trials; ++trial)
    {
        release.LayOutOld(folder);
        const pid_t child = RunChild([&] { RunUpdate(folder, release.Answer(server, true), pacing); });
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);

        // Checked at the moment of the kill, before any recovery run.
        const bool ok = release.Consistent(folder, allNew, recordedNew);
        consistent += ok;
        recordedAtKill += recordedNew;
        leftAtKill += CountTemporaryFiles(folder);
        // The next run: the check of the recorded version, to its end.
        if (!recordedNew)
            ::waitpid(RunChild([&] { RunUpdate(folder, release.Answer(server, true), pacing); }), &status, 0);
        // Converged means wholly new and recorded as 2.0, whether the killed run got there or the
        // follow-up run did.
        converged += release.Consistent(folder, allNew, recordedNew) && allNew && recordedNew;
        leftAfter += CountTemporaryFiles(folder);
    }
    fs::remove_all(folder);
    std::printf("trials %d, consistent %d, converged %d, recorded 2.0 when killed %d, "
                "temporary files at the kills %d, temporary files left after the next run %d\n",
                trials, consistent, converged, recordedAtKill, leftAtKill, leftAfter);
}

// ---------------------------------------------------------------- endless body

void EndlessBody()
{
    // The server is forked before the toolkit is initialised in this process.
    const BlobServer server;
    wxInitializer wx;
    const fs::path folder = fs::temp_directory_path() / ("fault-bench-" + std::to_string(::getpid()));
    struct BodyCase
    {
        const char* label;
        std::string size;
        unsigned chunkMs;
    };
    // A body of 1 TiB announced; the manifest says otherwise.
    const std::uint64_t endless = std::uint64_t(1) << 40;
    // The first case lists 10,000,000 bytes with a 10 ms chunk pause; the second lists no size and
    // no pause. Both URLs serve 2^40 bytes.
    for (const BodyCase& c :
         {BodyCase{"size 10 MB, shipped chunk pause", "10000000", 10}, BodyCase{"no size, no chunk pause", "", 0}})
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::atomic<bool> done(false);
        // Written only by the watcher and read after the join.
        std::uint64_t peakDisk = 0;
        std::thread watcher([&] {
            while (!done)
            {
                peakDisk = std::max(peakDisk, TemporaryBytes(folder));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const long rssBefore = StatusKb("VmRSS:");
        Json::Value latest(Json::arrayValue);
        // The listed hash is BlobDigest(1), the digest of a one-byte blob, while the URL serves
        // 2^40 bytes.
        latest.append(FileEntry("blob.bin", "\\", server.BlobUrl(endless), c.size, BlobServer::BlobDigest(1)));
        const Clock::time_point begin = Clock::now();
        // The update runs in this process, so the process's own memory figures cover it.
        RunUpdate(folder, AnswerOf(latest, Json::Value()), Pacing{0, 0, c.chunkMs, 1});
        const double seconds = Seconds(Clock::now() - begin);
        done = true;
        watcher.join();
        // VmHWM is the process's high-water mark since it started, so the second case's peak is at
        // least the first's.
        std::printf("endless body, %s: ended after %.1f s, peak temporary file %.1f MB, target %s, "
                    "temporary files left %d, resident %ld -> peak %ld kB\n",
                    c.label, seconds, peakDisk / 1e6, fs::exists(folder / "blob.bin") ? "WRITTEN" : "untouched",
                    CountTemporaryFiles(folder), rssBefore, StatusKb("VmHWM:"));
    }
    fs::remove_all(folder);
}

// ---------------------------------------------------------------- endless answer

void EndlessAnswer()
{
    const BlobServer server;
    wxInitializer wx;
    const long before = StatusKb("VmHWM:");
    const Clock::time_point begin = Clock::now();
    // The URL serves 2^40 bytes. A result over 10 characters prints as "(body)"; a shorter one,
    // such as an error text, prints as it is.
    const wxString answer = FetchUrlText(wxString::FromUTF8(server.BlobUrl(std::uint64_t(1) << 40)));
    std::printf("endless answer: \"%s\" after %.2f s, peak resident %ld kB before, %ld kB after\n",
                answer.length() > 10 ? "(body)" : answer.utf8_string().c_str(), Seconds(Clock::now() - begin), before,
                StatusKb("VmHWM:"));
}

// ---------------------------------------------------------------- stops

// A server whose /stall answers nothing (before its headers) and whose
// /trickle sends 1000 bytes and then nothing, for 15 s or until the
// program ends.
class StallServer
{
public:
    // Each Hold blocks the server thread that is handling that request.
    StallServer()
    {
        m_server.Get("/stall", [this](const httplib::Request&, httplib::Response&) { Hold(); });
        m_server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                // The first 1000 bytes go out, then the provider holds; returning false afterwards
                // ends the provider.
                sink.write(std::string(1000, 't').data(), 1000);
                Hold();
                return false;
            });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // The port is bound before the listening thread starts, so Url is usable as soon as the
        // constructor returns.
        m_thread = StartListening(m_server);
    }
    // m_over is set under the lock and waiters are woken, so any Hold returns at once rather than
    // after its 15 s, before the server is stopped and its thread joined.
    ~StallServer()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_over = true;
        }
        m_changed.notify_all();
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    void Hold()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate guards against spurious wakeups; the wait ends on m_over or after 15 s.
        m_changed.wait_for(lock, std::chrono::seconds(15), [this] { return m_over; });
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_over = false;
};

// Sorts its own copy. The median is element size / 2, the upper middle for an even count: with n =
// 10 it is the 6th smallest. main always passes at least one trial, so front and back exist.
void PrintFigures(const char* phase, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s n=%2zu  min %7.1f  median %7.1f  max %7.1f ms\n", phase, ms.size(), ms.front(),
                ms[ms.size() / 2], ms.back());
}

void Stops(int trials)
{
    wxInitializer wx;
    const BlobServer blobs;
    const StallServer stalls;
    const fs::path folder = fs::temp_directory_path() / ("fault-bench-" + std::to_string(::getpid()));
    // A default-constructed Pacing is the shipped pacing.
    const Pacing shipped;
    std::mt19937 random(static_cast<unsigned>(::getpid()));

    struct Phase
    {
        const char* label;
        std::function<std::string()> answer; // lays out the folder too
        bool mainRuns;
        double settleSeconds; // how long into the run the phase has surely begun
        double spreadSeconds; // the stop comes at a random moment within this
    };
    // Writes 200 one-byte files, lists them as installed and lists nothing as latest, so every one
    // is to be removed.
    const auto removals = [&folder] {
        Json::Value installed(Json::arrayValue);
        for (int i = 0; i < 200; ++i)
        {
            const std::string name = "r" + std::to_string(i) + ".dat";
            WriteAll(folder / name, "r");
            installed.append(FileEntry(name, "\\", "", "", "h"));
        }
        return AnswerOf(Json::Value(Json::arrayValue), installed);
    };
    // Builds a one-file answer for the given URL and size, with the hash "00".
    const auto oneFile = [](const std::string& url, const std::string& size) {
        return [url, size] {
            Json::Value latest(Json::arrayValue);
            latest.append(FileEntry("f.bin", "\\", url, size, "00"));
            return AnswerOf(latest, Json::Value());
        };
    };
    // Each stop lands between settle and settle + spread seconds into the run; for the removals
    // phase, between 4 and 24 s.
    const Phase phases[] = {
        {"pauses between steps", oneFile(blobs.BlobUrl(1000), "1000"), false, 0.0, 3.0},
        {"waiting for the main program", oneFile(blobs.BlobUrl(1000), "1000"), true, 2.5, 3.0},
        {"200 removals", removals, false, 4.0, 20.0},
        {"stream stalled before its status", oneFile(stalls.Url("/stall"), "1000"), false, 5.0, 3.0},
        {"body stalled mid-way", oneFile(stalls.Url("/trickle"), "100000"), false, 7.0, 3.0},
        {"paced download of 20 MB", oneFile(blobs.BlobUrl(20000000), "20000000"), false, 7.0, 5.0},
    };
    for (const Phase& phase : phases)
    {
        std::vector<double> figures;
        for (int trial = 0; trial < trials; ++trial)
        {
            fs::remove_all(folder);
            fs::create_directories(folder);
            ProgramFolder = wxString::FromUTF8(folder.string());
            UsePacing(shipped);
            ReadLocalVersion();
            const std::string answer = phase.answer();
            UpdateContext context;
            BenchWindow window(context);
            // With true, OnNotify never reports the main program closed, so the run stays in its
            // wait.
            window.KeepMainRunning(phase.mainRuns);
            context.CheckUpdate(wxString::FromUTF8(answer));
            const double wait =
                phase.settleSeconds + std::uniform_real_distribution<double>(0, phase.spreadSeconds)(random);
            // Events are pumped for the drawn time; for example, 2.5 s plus a draw of 1.2 s runs
            // for 3700 ms.
            window.RunFor(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(wait)));
            // What the window's close does before it lets the program end.
            const Clock::time_point click = Clock::now();
            // Only this Close is timed; the window's destructor calls Close again afterwards,
            // outside the measurement.
            window.Close();
            figures.push_back(Seconds(Clock::now() - click) * 1000.0);
        }
        PrintFigures(phase.label, figures);
    }
    fs::remove_all(folder);
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    // atoi gives 0 for a missing or non-numeric count, which, like any count of 0 or less, falls
    // back to 100 crash trials or 10 stop trials.
    const int count = argc > 2 ? std::atoi(argv[2]) : 0;
    if (mode == "crash")
        CrashTrials(count > 0 ? count : 100);
    else if (mode == "endless-body")
        EndlessBody();
    else if (mode == "endless-answer")
        EndlessAnswer();
    else if (mode == "stops")
        Stops(count > 0 ? count : 10);
    else
    {
        // An unknown or missing mode prints usage and exits with 2.
        std::fprintf(stderr, "usage: fault_bench crash|endless-body|endless-answer|stops [count]\n");
        return 2;
    }
    return 0;
}

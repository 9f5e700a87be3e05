// Figures for the update engine, printed as a table. Run by hand:
//   engine_bench [download_mb [paced_mb [memory_mb [entries]]]]
// (defaults 200, 5, 1024, 20000; each a whole number above 0).
#include "BenchWindow.h"
#include "BlobServer.h"

#include "platform/Trace.h"
#include "update/ProgramFolder.h"
#include "update/Settings.h"
#include "update/UpdateContext.h"
#include "update/VersionStore.h"

#include <json/json.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <time.h>

namespace
{
typedef std::chrono::steady_clock Clock;

double Seconds(Clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

// CPU time of the calling thread: what the check costs the GUI thread,
// whatever else the machine runs meanwhile.
double ThreadCpuSeconds()
{
    timespec now;
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// What the downloader's traces tell about one file's transfer loop.
struct LoopRecord
{
    // Every trace message reaches the sink under this lock, so the count and the time stamps are
    // updated together.
    std::mutex mutex;
    Clock::time_point start;
    Clock::time_point end;
    long chunks = 0;
};

struct DownloadResult
{
    double total = 0; // check to restart request
    double loop = 0;  // first to last chunk
    long chunks = 0;
    bool ok = false;
};

void UsePauses(unsigned chunkMs)
{
    UpdaterSettings settings = GetUpdaterSettings();
    // Replaces the whole pacing and keeps the rest of the installed settings as they are.
    settings.pacing = Pacing{0, 0, chunkMs, 1};
    InstallUpdaterSettings(settings);
}

// Builds a check answer with one file, blob.bin at the program folder's root, whose address, size
// and hash are those of the server's blob; it has no CurrentVersion section.
std::string Answer(const std::string& url, std::uint64_t size, const std::string& hash)
{
    Json::Value file(Json::objectValue);
    file["name"] = "blob.bin";
    // The size goes in as a decimal string, like the other manifest fields.
    file["size"] = std::to_string(size);
    file["url"] = url;
    file["hash"] = hash;
    file["thisversion"] = "2";
    file["usepath"] = "\\";
    Json::Value root(Json::objectValue);
    root["LastVersion"]["status"] = 1;
    root["LastVersion"]["name"] = "bench";
    root["LastVersion"]["version"] = "2";
    root["LastVersion"]["data"].append(file);
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

DownloadResult RunDownload(const BlobServer& server, std::uint64_t size, const std::string& hash)
{
    LoopRecord record;
    // The first marker starts the loop clock and every occurrence of it is counted. Each
    // occurrence of the second marker overwrites the end, so loop runs from the first counted
    // chunk to the last final read.
    const TraceSink previous = SetTraceSink([&record](const wxString& message) {
        std::lock_guard<std::mutex> guard(record.mutex);
        if (message.Contains(wxString::FromUTF8("===========循环下载===========")))
        {
            // chunks++ == 0 holds only for the first marker.
            if (record.chunks++ == 0)
                record.start = Clock::now();
        }
        else if (message.Contains(wxString::FromUTF8("===========读取最后===========")))
        {
            record.end = Clock::now();
        }
    });
    DownloadResult result;
    const wxString target = ProgramFolder + "/blob.bin";
    {
        // Scoped so that the window's destructor cancels the open and stops the workers before the
        // trace sink is restored and the file is examined.
        UpdateContext context;
        BenchWindow window(context);
        const Clock::time_point begin = Clock::now();
        // The answer text is handed straight to CheckUpdate, so the clock covers the check, the
        // download and everything up to the restart request.
        context.CheckUpdate(wxString::FromUTF8(Answer(server.BlobUrl(size), size, hash)));
        window.RunUntilRestart();
        result.total = Seconds(Clock::now() - begin);
    }
    // Restored only after the workers are stopped, so the record's times are final when they are
    // read below.
    SetTraceSink(previous);
    result.loop = Seconds(record.end - record.start);
    result.chunks = record.chunks;
    // ok means the file exists with exactly the requested size; its contents are not compared
    // here.
    result.ok = wxFileName::FileExists(target) && wxFileName::GetSize(target) == wxULongLong(size);
    wxRemoveFile(target);
    return result;
}

double RunCurl(const BlobServer& server, std::uint64_t size, const std::string& hash, bool& ok)
{
    const std::string file = (ProgramFolder + "/curl.bin").utf8_string();
    // sha256sum runs only if curl succeeds, and its output line starts with the hex digest. Both
    // paths sit inside single quotes, so neither may contain a quote.
    const std::string command = "curl -s -o '" + file + "' '" + server.BlobUrl(size) + "' && sha256sum '" + file + "'";
    const Clock::time_point begin = Clock::now();
    FILE* pipe = ::popen(command.c_str(), "r");
    char line[256] = {0};
    // A failed popen, an empty read or a different digest each leave ok false.
    ok = pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr && std::string(line).rfind(hash, 0) == 0;
    if (pipe != nullptr)
        ::pclose(pipe);
    // The figure includes hashing as well as the transfer, to match what the engine's total
    // covers.
    const double seconds = Seconds(Clock::now() - begin);
    std::remove(file.c_str());
    return seconds;
}

long ResidentKb()
{
    // VmRSS is given in kB; 0 comes back if the line is missing.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// Both lists get entries items. LastVersion keeps file0 to file(9/10 entries - 1), giving every
// fourth one a new hash, and replaces the last tenth with higher numbers. CurrentVersion lists
// file0 to file(entries - 1) in reverse, all with "same" hashes.
std::string ManifestsBody(int entries, Json::Value& root)
{
    // A quarter of the files changes, a tenth is new, a tenth is gone.
    root = Json::Value(Json::objectValue);
    for (const char* which : {"LastVersion", "CurrentVersion"})
    {
        root[which]["status"] = 1;
        root[which]["name"] = "big";
        root[which]["version"] = "2";
        root[which]["data"] = Json::Value(Json::arrayValue);
    }
    for (int i = 0; i < entries; ++i)
    {
        Json::Value file(Json::objectValue);
        file["size"] = "1000";
        file["url"] = "http://127.0.0.1/f" + std::to_string(i);
        file["thisversion"] = "2";
        file["usepath"] = "\\lib\\";
        // With 20000 entries, file0 to file17999 are kept and file38000 to file39999 are new, so
        // file18000 to file19999 are gone. i % 4 == 0 marks 4500 of the kept files as changed.
        file["name"] = "file" + std::to_string(i < entries * 9 / 10 ? i : i + entries) + ".dll";
        file["hash"] = i % 4 == 0 ? "new" + std::to_string(i) : "same" + std::to_string(i);
        root["LastVersion"]["data"].append(file);
        // Reversed, so a name sits at different positions in the two lists and cannot be matched
        // by index.
        file["name"] = "file" + std::to_string(entries - 1 - i) + ".dll";
        file["hash"] = "same" + std::to_string(entries - 1 - i);
        root["CurrentVersion"]["data"].append(file);
    }
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

void CheckUpdateFigures(int entries)
{
    Json::Value root;
    const std::string body = ManifestsBody(entries, root);
    const wxString text = wxString::FromUTF8(body);

    double begin = ThreadCpuSeconds();
    Json::Value parsed;
    // With comments off, this times plain jsoncpp parsing of the same body as a floor for the
    // check.
    Json::Reader().parse(body, parsed, false);
    const double parseOnly = ThreadCpuSeconds() - begin;

    UpdaterSettings settings = GetUpdaterSettings();
    settings.pacing.pollMs = 10;
    InstallUpdaterSettings(settings);
    UpdateContext context;
    BenchWindow window(context);
    begin = ThreadCpuSeconds();
    const Clock::time_point wallBegin = Clock::now();
    // CPU time counts only this thread's work in the check; the wall time also includes any
    // waiting.
    context.CheckUpdate(text);
    const double check = ThreadCpuSeconds() - begin;
    const double checkWall = Seconds(Clock::now() - wallBegin);
    // Plan and removal sizes are read straight from the context right after the check returns.
    const size_t planned = context.m_plan.names.size();
    const size_t removed = context.m_removals.names.size();
    // Stopped here, before the second context is created.
    context.StopAllWorkers();

    // Measured after the check, which thus pays for the process's first
    // large allocations as the program's one check would.
    double readOnly = 0;
    {
        UpdateContext reader;
        BenchWindow readerWindow(reader);
        begin = ThreadCpuSeconds();
        // Times the reading of the answer alone, on a fresh context.
        reader.ReadAnswer(text);
        readOnly = ThreadCpuSeconds() - begin;
    }

    std::printf("CheckUpdate, %d + %d entries (%zu bytes), CPU time of the calling thread: %.3f s (wall %.3f s; "
                "plan %zu, removals %zu); reading the answer alone %.3f s; jsoncpp parse alone %.3f s\n",
                entries, entries, body.size(), check, checkWall, planned, removed, readOnly, parseOnly);
}

struct Options
{
    std::uint64_t downloadMb = 200;
    std::uint64_t pacedMb = 5;
    std::uint64_t memoryMb = 1024;
    std::uint64_t entries = 20000;
};

// A whole number from 1 to the limit, written with digits only.
bool ParseCount(const char* text, std::uint64_t limit, std::uint64_t& count)
{
    // Rejects a sign or a leading space, which strtoull would otherwise accept; "-1" would wrap to
    // a huge value.
    if (*text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // errno catches out-of-range input, *end catches trailing text such as "12MB", and zero or
    // anything over the limit is refused.
    if (errno != 0 || *end != '\0' || value == 0 || value > limit)
        return false;
    count = value;
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    // Sizes stay far below what a byte count can hold; entries fit an int.
    const std::uint64_t maxMb = 1 << 20;
    // Positional: argument N fills count N, so a later value can only be given together with all
    // the earlier ones.
    std::uint64_t* const counts[] = {&options.downloadMb, &options.pacedMb, &options.memoryMb, &options.entries};
    const std::uint64_t limits[] = {maxMb, maxMb, maxMb, 10000000};
    // More than four arguments is a usage error.
    if (argc - 1 > static_cast<int>(std::size(counts)))
        return false;
    for (int i = 1; i < argc; ++i)
    {
        if (!ParseCount(argv[i], limits[i - 1], *counts[i - 1]))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    // Help is recognised only as the sole argument.
    const bool help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
    if (help || !ParseOptions(argc, argv, options))
    {
        std::fprintf(help ? stdout : stderr,
                     "usage: %s [download_mb [paced_mb [memory_mb [entries]]]]\n"
                     "  whole numbers above 0; defaults 200, 5, 1024 and 20000\n",
                     argv[0]);
        // 0 for help, 2 for a usage error.
        return help ? 0 : 2;
    }
    // Here an MB is 1 MiB; the limit of 2^20 MB keeps every size at or below 2^40 bytes.
    const std::uint64_t mb = 1024 * 1024;
    const std::uint64_t downloadSize = options.downloadMb * mb;
    const std::uint64_t pacedSize = options.pacedMb * mb;
    const std::uint64_t memorySize = options.memoryMb * mb;
    // Entries are capped at 10,000,000, so the cast to int and entries * 9 in ManifestsBody both
    // fit.
    const int entries = static_cast<int>(options.entries);

    BlobServer server; // forked before the toolkit starts
    wxInitializer toolkit(argc, argv);
    // mkdtemp replaces the X's in place, so the name must be a writable array.
    char folder[] = "/tmp/ravelto-bench-XXXXXX";
    if (!toolkit.IsOk() || ::mkdtemp(folder) == nullptr)
        return 1;
    // Every later path is built from ProgramFolder, so it is set before anything reads it.
    ProgramFolder = folder;
    ReadLocalVersion();

    // 1. Download and verify, no pauses, against curl and sha256sum.
    const std::string downloadHash = BlobServer::BlobDigest(downloadSize);
    // No chunk pause, so the loop time is pure reading and hashing.
    UsePauses(0);
    const DownloadResult fast = RunDownload(server, downloadSize, downloadHash);
    bool curlOk = false;
    const double curl = RunCurl(server, downloadSize, downloadHash, curlOk);
    std::printf("Download %llu MB, no pauses: engine %.3f s (transfer loop %.3f s, %ld chunks, %s); curl + sha256sum "
                "%.3f s (%s)\n",
                static_cast<unsigned long long>(downloadSize / mb), fast.total, fast.loop, fast.chunks,
                fast.ok ? "ok" : "FAILED", curl, curlOk ? "ok" : "FAILED");

    // 2. The same path with the chunk pause in force.
    const unsigned chunkMs = Pacing().chunkMs;
    // Pacing().chunkMs is the default chunk pause.
    UsePauses(chunkMs);
    const DownloadResult paced = RunDownload(server, pacedSize, BlobServer::BlobDigest(pacedSize));
    // Read time per chunk from the unpaced run. For example, a 2 s loop of 1000 chunks gives 2 ms;
    // with a 10 ms pause, 500 paced chunks are bounded by 500 × 12 ms = 6 s, and a 6.5 s loop
    // prints 92.3 %.
    const double readPerChunk = fast.chunks > 0 ? fast.loop / fast.chunks : 0;
    const double bound = paced.chunks * (chunkMs / 1000.0 + readPerChunk);
    std::printf("Download %llu MB, %u ms per chunk: loop %.3f s for %ld chunks; bound %.3f s; throughput %.1f %% of "
                "the bound (%s)\n",
                static_cast<unsigned long long>(pacedSize / mb), chunkMs, paced.loop, paced.chunks, bound,
                100.0 * bound / paced.loop, paced.ok ? "ok" : "FAILED");

    // 3. The update check on large manifests.
    CheckUpdateFigures(entries);

    // 4. Peak memory during a large download.
    const std::string memoryHash = BlobServer::BlobDigest(memorySize);
    UsePauses(0);
    std::atomic<bool> sampling(true);
    std::atomic<long> peak(0);
    // Taken before the sampler starts, as the baseline for "above idle".
    const long idle = ResidentKb();
    std::thread sampler([&] {
        while (sampling)
        {
            // Only this thread writes peak, so loading and then storing cannot lose a larger
            // value.
            peak = std::max(peak.load(), ResidentKb());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const DownloadResult large = RunDownload(server, memorySize, memoryHash);
    // Cleared after the download returns, so the last samples cover the engine's teardown.
    sampling = false;
    sampler.join();
    std::printf("Download %llu MB: resident memory idle %ld kB, peak %ld kB, %.1f MB above idle (%s, %.3f s)\n",
                static_cast<unsigned long long>(memorySize / mb), idle, peak.load(), (peak - idle) / 1024.0,
                large.ok ? "ok" : "FAILED", large.total);

    // Removes the temporary program folder together with whatever the runs left in it.
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    // Nonzero if any download or the curl check failed.
    return fast.ok && paced.ok && large.ok && curlOk ? 0 : 1;
}

// How long the updater takes from process start until its window is shown
// on the X server, side by side with a toolkit program that shows a bare
// frame, measured the same way. Run by hand under an X server with no window
// manager (a window manager reparents top-level windows, and the root would
// no longer see them mapped):
//   xvfb-run -a -s "-screen 0 1024x768x24" startup_bench [--runs N]
//       [--timeout-ms MS] [--updater FILE] [--skin FILE] [--minimal FILE]
// Three figures per start, each from the moment before the process is
// spawned: "first map" (the window first mapped), "shown" (mapped for the
// last time: the window as it stays) and "ready" (the program answered a
// ping sent after that map, so its event loop runs). The two programs take
// turns, the order flipping every round so that a drift in machine load falls
// on both alike. One unmeasured run of each comes first: it fills the file
// cache and lets the updater create its user store.
// Given --minimal startup_minimal_frame_linked (built beside it), the bare
// frame loads every shared library the updater loads, and what is left of
// the difference is the updater's own start-up work.
#include "ChildProcess.h"
#include "MapWatcher.h"
#include "Workspace.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct Options
{
    int runs = 20;
    std::chrono::milliseconds timeout{20000};
    std::string updater = RAVELTO_BENCH_UPDATER;
    std::string skin = RAVELTO_BENCH_SKIN;
    std::string minimal = RAVELTO_BENCH_MINIMAL;
};

enum Figure
{
    FirstMap,
    Shown,
    Ready,
    FigureCount
};

const char* const kFigureNames[FigureCount] = {"first map", "shown", "ready"};

typedef std::array<double, FigureCount> Times; // milliseconds

struct Subject
{
    Subject(const char* name_, std::string program_, std::string title_)
        : name(name_)
        , program(std::move(program_))
        , title(std::move(title_))
    {
    }

    const char* name;
    std::string program;
    std::string title; // of the window that counts as shown
    std::vector<Times> times;
    int failures = 0;
    int closeRefused = 0;
    int mapsMost = 0;
};

const std::chrono::milliseconds kCloseGrace(5000);

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (option == "--runs")
            options.runs = std::atoi(value);
        else if (option == "--timeout-ms")
            options.timeout = std::chrono::milliseconds(std::atol(value));
        else if (option == "--updater")
            options.updater = value;
        else if (option == "--skin")
            options.skin = value;
        else if (option == "--minimal")
            options.minimal = value;
        else
            return false;
    }
    return options.runs > 0 && options.timeout.count() > 0;
}

double Milliseconds(MapWatcher::Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

// One start of the subject's program: its figures, or nothing with the
// reason printed.
std::optional<Times> RunOnce(MapWatcher& watcher, Subject& subject, const std::vector<std::string>& environment,
                             std::chrono::milliseconds timeout)
{
    watcher.Discard();
    const MapWatcher::Clock::time_point start = MapWatcher::Clock::now();
    ChildProcess child(subject.program, environment);
    const std::optional<MapWatcher::Shown> shown = watcher.WaitForSettledWindow(child, timeout);
    if (!shown)
    {
        std::printf("  %s: %s\n", subject.name,
                    child.IsRunning() ? "no settled window before the timeout" : "ended without showing a window");
        return std::nullopt;
    }
    if (shown->title != subject.title)
    {
        std::printf("  %s: first window was \"%s\", not \"%s\"\n", subject.name, shown->title.c_str(),
                    subject.title.c_str());
        return std::nullopt;
    }
    // Closing as a user would lets the program release its lock itself;
    // the child's destructor kills it if it will not, so that no run can
    // overlap the next.
    watcher.RequestClose(shown->window);
    if (!child.WaitForExit(kCloseGrace))
        ++subject.closeRefused;
    subject.mapsMost = std::max(subject.mapsMost, shown->maps);
    return Times{Milliseconds(shown->firstMap - start), Milliseconds(shown->lastMap - start),
                 Milliseconds(shown->answered - start)};
}

std::vector<double> Column(const Subject& subject, Figure figure)
{
    std::vector<double> values;
    for (const Times& times : subject.times)
        values.push_back(times[figure]);
    return values;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

void PrintSummary(const Subject& subject)
{
    for (int figure = 0; figure < FigureCount; ++figure)
    {
        const std::vector<double> values = Column(subject, Figure(figure));
        const double mean = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
        std::printf("%-8s %-10s %8.1f %8.1f %8.1f %8.1f\n", subject.name, kFigureNames[figure], Median(values),
                    Minimum(values), mean, *std::max_element(values.begin(), values.end()));
    }
}

void PrintRatios(const Subject& minimal, const Subject& updater)
{
    std::printf("\nupdater / minimal    median      min\n");
    for (int figure = 0; figure < FigureCount; ++figure)
    {
        const std::vector<double> ours = Column(updater, Figure(figure));
        const std::vector<double> base = Column(minimal, Figure(figure));
        std::printf("%-18s %8.2f %8.2f\n", kFigureNames[figure], Median(ours) / Median(base),
                    Minimum(ours) / Minimum(base));
    }
    const double shownRatio = Median(Column(updater, Shown)) / Median(Column(minimal, Shown));
    std::printf("shown, median: %.2f times the minimal program, %s 1.30\n", shownRatio,
                shownRatio <= 1.3 ? "within" : "above");
}

void PrintRemarks(const Subject& subject)
{
    std::printf("%s: %zu measured runs, %d failed; the window was mapped up to %d time(s) per start", subject.name,
                subject.times.size(), subject.failures, subject.mapsMost);
    if (subject.closeRefused)
        std::printf("; %d start(s) did not end on a close request and were killed", subject.closeRefused);
    std::printf("\n");
}
}

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: %s [--runs N] [--timeout-ms MS] [--updater FILE] [--skin FILE] [--minimal FILE]\n",
                     argv[0]);
        return 2;
    }
    MapWatcher watcher;
    if (!watcher.IsOk())
    {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "cannot open the X display (DISPLAY=%s)\n", display ? display : "");
        return 1;
    }
    const Workspace workspace(options.updater, options.skin, options.minimal);
    if (!workspace.Problem().empty())
    {
        std::fprintf(stderr, "%s\n", workspace.Problem().c_str());
        return 1;
    }
    const std::vector<std::string> environment = workspace.ChildEnvironment();

    Subject minimal("minimal", workspace.MinimalProgram(), "Minimal frame");
    Subject updater("updater", workspace.UpdaterProgram(), "Ravelto升级程序");
    Subject* subjects[] = {&minimal, &updater};

    std::printf("minimal program: %s\nwarm-up run of each program\n", options.minimal.c_str());
    for (Subject* subject : subjects)
    {
        if (!RunOnce(watcher, *subject, environment, options.timeout))
            return 1;
    }

    std::printf("ms from spawn   %-26s %-26s\n", "minimal", "updater");
    std::printf("round    %8s %8s %8s   %8s %8s %8s\n", "1st map", "shown", "ready", "1st map", "shown", "ready");
    for (int round = 0; round < options.runs; ++round)
    {
        std::optional<Times> times[2];
        for (int turn = 0; turn < 2; ++turn)
        {
            const int index = (turn + round) % 2;
            times[index] = RunOnce(watcher, *subjects[index], environment, options.timeout);
            if (times[index])
                subjects[index]->times.push_back(*times[index]);
            else
                ++subjects[index]->failures;
        }
        std::printf("%5d    ", round + 1);
        for (const std::optional<Times>& run : times)
        {
            const Times shown = run.value_or(Times{-1, -1, -1});
            std::printf("%8.1f %8.1f %8.1f   ", shown[FirstMap], shown[Shown], shown[Ready]);
        }
        std::printf("\n");
    }

    std::printf("\n%-8s %-10s %8s %8s %8s %8s   (ms from spawn)\n", "", "", "median", "min", "mean", "max");
    if (minimal.times.empty() || updater.times.empty())
    {
        std::printf("no successful run of one of the programs\n");
        return 1;
    }
    for (const Subject* subject : subjects)
        PrintSummary(*subject);
    PrintRatios(minimal, updater);
    for (const Subject* subject : subjects)
        PrintRemarks(*subject);
    return minimal.failures || updater.failures ? 1 : 0;
}

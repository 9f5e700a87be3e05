#include "Process.h"

#include "Trace.h"

#include <wx/process.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
const std::chrono::milliseconds kQuitWait(500);
const std::chrono::milliseconds kQuitPoll(10);

// The kernel keeps a task's command name to this many bytes.
const size_t kCommLength = 15;

std::string ProcPath(ProcessId id, const char* entry)
{
    return "/proc/" + std::to_string(id) + "/" + entry;
}

// Whole content of a /proc file; empty when it cannot be read (the process
// may have ended meanwhile, or belong to someone we may not inspect).
std::string ReadProcFile(ProcessId id, const char* entry)
{
    std::string content;
    const int fd = open(ProcPath(id, entry).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<size_t>(got));
    close(fd);
    return content;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// File name of the running executable. The link of a process whose file was
// removed after it started carries this suffix; the process still runs that
// program. Zombies have no link at all, so they are never found.
std::string ExecutableName(ProcessId id)
{
    const std::string deleted = " (deleted)";
    std::vector<char> target(PATH_MAX + deleted.size() + 1);
    const ssize_t length = readlink(ProcPath(id, "exe").c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size())
        return std::string();
    std::string name = BaseName(std::string(target.data(), static_cast<size_t>(length)));
    if (name.size() > deleted.size() && name.compare(name.size() - deleted.size(), deleted.size(), deleted) == 0)
        name.erase(name.size() - deleted.size());
    return name;
}

// A script's process runs its interpreter, but the kernel names the task
// after the script (cut to kCommLength) and starts the interpreter as
// "interpreter [one option from the #! line] script arguments...". The cut
// name picks the candidates; the script's path among the arguments gives its
// whole name.
bool IsScriptNamed(ProcessId id, const std::string& name)
{
    std::string comm = ReadProcFile(id, "comm");
    if (!comm.empty() && comm.back() == '\n')
        comm.pop_back();
    if (comm.empty() || comm != name.substr(0, kCommLength))
        return false;

    const std::string cmdline = ReadProcFile(id, "cmdline");
    size_t start = cmdline.find('\0');
    for (int argument = 1; argument <= 2 && start != std::string::npos; ++argument)
    {
        ++start;
        const size_t end = cmdline.find('\0', start);
        if (end == std::string::npos)
            break;
        if (BaseName(cmdline.substr(start, end - start)) == name)
            return true;
        start = end;
    }
    return false;
}

// Every process id, ascending. False when the process list cannot be read.
bool ListProcesses(std::vector<ProcessId>& ids)
{
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return false;
    while (const dirent* entry = readdir(proc))
    {
        const char* text = entry->d_name;
        char* end = nullptr;
        const unsigned long id = std::strtoul(text, &end, 10);
        if (*text >= '1' && *text <= '9' && *end == '\0')
            ids.push_back(id);
    }
    closedir(proc);
    std::sort(ids.begin(), ids.end());
    return true;
}

// Ended means gone from the list or a zombie waiting for its parent: either
// way its files are no longer in use.
bool HasEnded(ProcessId id)
{
    const std::string stat = ReadProcFile(id, "stat");
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size())
        return true;
    const char state = stat[nameEnd + 2];
    return state == 'Z' || state == 'X';
}
} // namespace

ProcessId FindProcessByName(const wxString& name)
{
    std::vector<ProcessId> ids;
    if (!ListProcesses(ids))
    {
        WriteTrace("Unable to create snapshot!\n");
        return 0;
    }
    const std::string wanted = name.utf8_string();
    if (wanted.empty())
        return 0;
    for (const ProcessId id : ids)
    {
        const std::string executable = ExecutableName(id);
        if (executable.empty())
            continue;
        if (executable == wanted || IsScriptNamed(id, wanted))
            return id;
    }
    return 0;
}

bool RequestProcessQuit(ProcessId id)
{
    // 0 and ids beyond a process id's range would turn into a signal for our
    // own process group or for every process we may signal.
    if (id == 0 || id > static_cast<ProcessId>(INT_MAX))
        return false;
    if (wxProcess::Kill(static_cast<int>(id), wxSIGTERM, wxKILL_NOCHILDREN) != wxKILL_OK)
        return false;

    const auto deadline = std::chrono::steady_clock::now() + kQuitWait;
    while (!HasEnded(id))
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kQuitPoll);
    }
    return true;
}

#include "Process.h"

#include "Trace.h"

#include <wx/process.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

// The absolute path of a file with its folder's symbolic links resolved:
// the form the kernel reports for a running executable. The file itself need
// not exist any more. Empty when the folder cannot be resolved.
std::string CanonicalPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    char* resolved = realpath(folder.empty() ? "/" : folder.c_str(), nullptr);
    if (resolved == nullptr)
        return std::string();
    std::string canonical(resolved);
    free(resolved);
    if (canonical != "/")
        canonical += '/';
    return canonical + BaseName(path);
}

std::string ReadLink(const std::string& path)
{
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size())
        return std::string();
    return std::string(target.data(), static_cast<size_t>(length));
}

// Path of the running executable. The link of a process whose file was
// removed after it started carries this suffix; the process still runs that
// program. Zombies have no link at all, so they are never found.
std::string ExecutablePath(ProcessId id)
{
    const std::string deleted = " (deleted)";
    std::string path = ReadLink(ProcPath(id, "exe"));
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.erase(path.size() - deleted.size());
    return path;
}

// A script's process runs its interpreter, but the kernel names the task
// after the script (cut to kCommLength) and starts the interpreter as
// "interpreter [one option from the #! line] script arguments...". The cut
// name picks the candidates; the script's path among the arguments, taken
// from the process's folder when relative, says which file it is.
bool IsScriptAt(ProcessId id, const std::string& wanted)
{
    std::string comm = ReadProcFile(id, "comm");
    if (!comm.empty() && comm.back() == '\n')
        comm.pop_back();
    if (comm.empty() || comm != BaseName(wanted).substr(0, kCommLength))
        return false;

    const std::string cmdline = ReadProcFile(id, "cmdline");
    size_t start = cmdline.find('\0');
    for (int argument = 1; argument <= 2 && start != std::string::npos; ++argument)
    {
        ++start;
        const size_t end = cmdline.find('\0', start);
        if (end == std::string::npos)
            break;
        std::string script = cmdline.substr(start, end - start);
        if (!script.empty() && script[0] != '/')
            script = ReadLink(ProcPath(id, "cwd")) + "/" + script;
        if (CanonicalPath(script) == wanted)
            return true;
        start = end;
    }
    return false;
}

// Signals are for our own processes only: another user's program, even one
// that we as root could signal, is never the one we mean.
bool IsOurs(ProcessId id)
{
    struct stat info;
    return stat(ProcPath(id, "").c_str(), &info) == 0 && info.st_uid == geteuid();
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

ProcessId FindProcessByPath(const wxString& path)
{
    std::vector<ProcessId> ids;
    if (!ListProcesses(ids))
    {
        WriteTrace("Unable to create snapshot!\n");
        return 0;
    }
    const std::string given = path.utf8_string();
    if (given.empty() || given[0] != '/' || given.back() == '/')
        return 0;
    const std::string wanted = CanonicalPath(given);
    if (wanted.empty())
        return 0;
    for (const ProcessId id : ids)
    {
        if (!IsOurs(id))
            continue;
        const std::string executable = ExecutablePath(id);
        if (executable.empty())
            continue;
        if (executable == wanted || IsScriptAt(id, wanted))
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

std::string OwnExecutablePath()
{
    return ExecutablePath(static_cast<ProcessId>(getpid()));
}

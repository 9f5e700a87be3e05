#include "platform/InstanceLock.h"

#include <wx/utils.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
wxString DefaultFolder()
{
    wxString runtime;
    if (wxGetEnv("XDG_RUNTIME_DIR", &runtime) && runtime.StartsWith("/"))
        return runtime;
    return wxGetHomeDir();
}
} // namespace

InstanceLock::InstanceLock(const wxString& name, const wxString& folder)
    : m_file(-1)
    , m_anotherRunning(false)
{
    wxString fileName = name;
    fileName.Replace("/", "_");
    const wxString path = (folder.empty() ? DefaultFolder() : folder) + "/" + fileName + ".lock";
    // Close-on-exec: the main program started from here must not inherit
    // the lock and hold it after the updater has gone. No symbolic link is
    // followed, so the lock never creates a file elsewhere.
    const int file = open(path.fn_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0)
        return;
    // A lock of the open file, not of the process: the kernel drops it when
    // the holder ends, and a second taking in the same process is refused
    // like one from another process.
    if (flock(file, LOCK_EX | LOCK_NB) == 0)
    {
        m_file = file;
        return;
    }
    m_anotherRunning = errno == EWOULDBLOCK;
    close(file);
}

InstanceLock::~InstanceLock()
{
    // The file stays: removing it could let a second holder lock a file
    // that a third then creates anew beside it.
    if (m_file >= 0)
        close(m_file);
}

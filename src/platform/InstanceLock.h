#ifndef RAVELTO_PLATFORM_INSTANCELOCK_H
#define RAVELTO_PLATFORM_INSTANCELOCK_H

#include <wx/string.h>

// A named lock a process holds until it ends, however it ends: the kernel
// lets it go with the process, so no stale lock outlives a crash and
// nothing has to be written to disk to take it. Its file lies in the
// user's runtime folder ($XDG_RUNTIME_DIR), or in the home folder where
// there is none.
class InstanceLock
{
public:
    // Tries to take the lock `name` in `folder`, or in the default folder
    // when `folder` is empty. A '/' in the name counts as '_'.
    explicit InstanceLock(const wxString& name, const wxString& folder = wxEmptyString);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another holder has the lock. False when this one took it,
    // and also when it could not be taken at all (no usable folder): a
    // start-up then goes on as if nobody else ran.
    bool IsAnotherRunning() const { return m_anotherRunning; }

private:
    int m_file;
    bool m_anotherRunning;
};

#endif

#ifndef RAVELTO_PLATFORM_PROCESS_H
#define RAVELTO_PLATFORM_PROCESS_H

#include <wx/string.h>

#include <string>

// The updater finds the running main program of its own installation and
// asks it, politely, to quit. It never ends a process by force.
typedef unsigned long ProcessId; // 0 = no process

// The lowest id of a process of this user whose executable is the file at
// the absolute `path` (case-sensitive; symbolic links in its folder resolved
// on both sides), or 0 when there is none or the process list cannot be
// read. A program of the same name elsewhere, or another user's, is never
// found. A script counts under its own path, not under its interpreter's;
// an executable deleted since it was started still counts under its path.
ProcessId FindProcessByPath(const wxString& path);

// Asks the process to quit (a termination request it may catch) and waits at
// most 500 ms for it to end. Returns whether it ended within that time; the
// caller keeps polling with FindProcessByPath either way.
bool RequestProcessQuit(ProcessId id);

// The absolute path of this process's own executable file, as the process
// list tells it; empty when it cannot be read.
std::string OwnExecutablePath();

#endif

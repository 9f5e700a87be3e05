#ifndef RAVELTO_PLATFORM_PROCESS_H
#define RAVELTO_PLATFORM_PROCESS_H

#include <wx/string.h>

// The updater finds the running main program by its executable's file name
// and asks it, politely, to quit. It never ends a process by force.
typedef unsigned long ProcessId; // 0 = no process

// The lowest process id whose executable file name is exactly `name`
// (case-sensitive, no folder), or 0 when there is none or the process list
// cannot be read. A script counts under its own file name, not under the
// name of its interpreter; an executable deleted since it was started still
// counts under its name.
ProcessId FindProcessByName(const wxString& name);

// Asks the process to quit (a termination request it may catch) and waits at
// most 500 ms for it to end. Returns whether it ended within that time; the
// caller keeps polling with FindProcessByName either way.
bool RequestProcessQuit(ProcessId id);

#endif

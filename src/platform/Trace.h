#ifndef RAVELTO_PLATFORM_TRACE_H
#define RAVELTO_PLATFORM_TRACE_H

#include <wx/string.h>

#include <functional>

// Diagnostic traces: fixed texts for whoever debugs an update run. They never
// reach the user. By default a message goes to standard error when the
// environment variable RAVELTO_TRACE is set and not empty.
using TraceSink = std::function<void(const wxString&)>;

// Writes one trace message. Safe from any thread.
void WriteTrace(const wxString& message);

// Whether a trace goes anywhere now: a caller about to trace thousands of
// composed messages composes them only then.
bool IsTracing();

// Replaces the destination of traces (an empty sink restores the default)
// and returns the previous one, so tests can read what was traced.
TraceSink SetTraceSink(TraceSink sink);

#endif

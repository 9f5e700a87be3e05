/*
 * Sends trace messages to a replaceable sink or, by default, to standard error. A single mutex
 * guards both, so a sink swap never interleaves with a write.
 */
#include "Trace.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace
{
std::mutex g_sinkMutex;
TraceSink g_sink;

bool TracingToStderr()
{
    // Read once per process; changing the variable later has no effect.
    static const bool enabled = [] {
        const char* value = std::getenv("RAVELTO_TRACE");
        return value != nullptr && *value != '\0';
    }();
    return enabled;
}
} // namespace

void WriteTrace(const wxString& message)
{
    std::lock_guard<std::mutex> guard(g_sinkMutex);
    if (g_sink)
    {
        g_sink(message);
        return;
    }
    if (TracingToStderr())
    {
        const wxScopedCharBuffer utf8 = message.utf8_str();
        std::fwrite(utf8.data(), 1, utf8.length(), stderr);
        // Each message ends on its own line.
        if (!message.EndsWith("\n"))
            std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

bool IsTracing()
{
    std::lock_guard<std::mutex> guard(g_sinkMutex);
    return g_sink || TracingToStderr();
}

TraceSink SetTraceSink(TraceSink sink)
{
    std::lock_guard<std::mutex> guard(g_sinkMutex);
    TraceSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

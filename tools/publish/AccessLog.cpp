/*
 * Formats one access-log line per answered request and writes it under a mutex. Write builds the
 * line with AccessLogLine before taking m_lock, stamping it with the wall clock, so the lock
 * covers only the insertion and flush. The request line is escaped, so a client's bytes cannot add
 * quotes or line breaks to the log.
 */
#include "AccessLog.h"

#include <cstdio>
#include <ctime>
#include <ostream>

namespace
{
// Quotes and control characters would let a client forge log fields.
std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const unsigned char c : text)
    {
        // Each such byte becomes four characters, e.g. a newline (0x0A) becomes \x0A; code has
        // room for those four plus the terminator.
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\')
        {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            escaped += code;
        }
        else
            escaped += static_cast<char>(c);
    }
    return escaped;
}
}

void AccessLog::Write(const HttpRequest& request, int status, std::uint64_t length,
                      std::chrono::steady_clock::duration taken)
{
    const std::string line = AccessLogLine(request, status, length, std::chrono::system_clock::now(), taken);
    const std::lock_guard<std::mutex> hold(m_lock);
    m_out << line << std::flush;
}

std::string AccessLogLine(const HttpRequest& request, int status, std::uint64_t length,
                          std::chrono::system_clock::time_point when, std::chrono::steady_clock::duration taken)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%d/%b/%Y:%H:%M:%S %z", &local);
    char took[32];
    std::snprintf(took, sizeof took, "%.6f", std::chrono::duration<double>(taken).count());
    return (request.remoteAddress.empty() ? "-" : request.remoteAddress) + " - - [" + stamp + "] \"" +
           Escaped(request.method + " " + request.target + " " + request.version) + "\" " + std::to_string(status) +
           " " + (length == 0 ? "-" : std::to_string(length)) + " " + took + "\n";
}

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

void AccessLog::Write(const httplib::Request& request, const httplib::Response& response,
                      std::chrono::steady_clock::duration taken)
{
    const std::string line = AccessLogLine(request, response, std::chrono::system_clock::now(), taken);
    const std::lock_guard<std::mutex> hold(m_lock);
    m_out << line << std::flush;
}

std::string AccessLogLine(const httplib::Request& request, const httplib::Response& response,
                          std::chrono::system_clock::time_point when, std::chrono::steady_clock::duration taken)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%d/%b/%Y:%H:%M:%S %z", &local);
    const std::string length = response.get_header_value("Content-Length");
    char took[32];
    std::snprintf(took, sizeof took, "%.6f", std::chrono::duration<double>(taken).count());
    return (request.remote_addr.empty() ? "-" : request.remote_addr) + " - - [" + stamp + "] \"" +
           Escaped(request.method + " " + request.target + " " + request.version) + "\" " +
           std::to_string(response.status) + " " + (length.empty() || length == "0" ? "-" : length) + " " + took + "\n";
}

#ifndef RAVELTO_PUBLISH_ACCESSLOG_H
#define RAVELTO_PUBLISH_ACCESSLOG_H

#include "HttpRequest.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>

// One line per request in the common log format, followed by the seconds
// the answer took:
//   127.0.0.1 - - [12/Mar/2025:10:01:02 +0100] "GET /path HTTP/1.1" 200 1234 0.000321
// Lines from many threads never interleave.
class AccessLog
{
public:
    explicit AccessLog(std::ostream& out)
        : m_out(out)
    {
    }

    void Write(const HttpRequest& request, int status, std::uint64_t length, std::chrono::steady_clock::duration taken);

private:
    std::ostream& m_out;
    std::mutex m_lock;
};

// length: the Content-Length sent, shown as "-" when 0.
std::string AccessLogLine(const HttpRequest& request, int status, std::uint64_t length,
                          std::chrono::system_clock::time_point when, std::chrono::steady_clock::duration taken);

#endif

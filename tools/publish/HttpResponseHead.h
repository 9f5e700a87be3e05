#ifndef RAVELTO_PUBLISH_HTTPRESPONSEHEAD_H
#define RAVELTO_PUBLISH_HTTPRESPONSEHEAD_H

#include <cstdint>
#include <ctime>
#include <string>

// The fields of one response head besides the status and length.
struct ResponseFields
{
    const char* contentType = nullptr;
    // "bytes 0-9/100" or "bytes */100"; empty for none.
    std::string contentRange;
    bool acceptRanges = false;
    bool allowOnlyGetAndHead = false;
    bool close = false;
    // An HTTP/1.0 client keeps its connection only when told so.
    bool keepAliveNamed = false;
};

// "Tue, 15 Dec 2026 16:11:55 GMT", without the locale's names.
std::string HttpDate(std::time_t when);

// Appends the head, blank line included, to out.
void AppendResponseHead(std::string& out, int status, std::uint64_t length, const ResponseFields& fields,
                        const std::string& date);

#endif

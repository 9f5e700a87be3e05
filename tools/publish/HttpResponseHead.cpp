/*
 * Builds the text of an HTTP/1.1 response head and the date it carries. AppendResponseHead writes
 * the status line, Date, an optional Content-Type, an always-present Content-Length, and then the
 * optional fields in a fixed order, ending with the blank line.
 */
#include "HttpResponseHead.h"

#include <cstdio>

namespace
{
// Reason phrases exist only for the statuses listed; any other status still gets a well-formed
// line, reading "Unknown".
const char* ReasonOf(int status)
{
    switch (status)
    {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Unknown";
    }
}
}

std::string HttpDate(std::time_t when)
{
    // Fixed English tables rather than strftime keep the result independent of the locale; the % 7
    // and % 12 keep every index inside the tables.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    // gmtime_r breaks the time down in UTC into a local struct, so no shared static result is
    // touched.
    gmtime_r(&when, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday % 7], utc.tm_mday,
                  months[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

void AppendResponseHead(std::string& out, int status, std::uint64_t length, const ResponseFields& fields,
                        const std::string& date)
{
    out += "HTTP/1.1 ";
    out += std::to_string(status);
    out += ' ';
    out += ReasonOf(status);
    out += "\r\nDate: ";
    out += date;
    if (fields.contentType != nullptr)
    {
        out += "\r\nContent-Type: ";
        out += fields.contentType;
    }
    out += "\r\nContent-Length: ";
    out += std::to_string(length);
    if (fields.acceptRanges)
        out += "\r\nAccept-Ranges: bytes";
    if (!fields.contentRange.empty())
    {
        out += "\r\nContent-Range: ";
        out += fields.contentRange;
    }
    if (fields.allowOnlyGetAndHead)
        out += "\r\nAllow: GET, HEAD";
    // When both flags are set, close wins; with neither set, no Connection field is sent.
    if (fields.close)
        out += "\r\nConnection: close";
    else if (fields.keepAliveNamed)
        out += "\r\nConnection: keep-alive";
    out += "\r\n\r\n";
}

#ifndef RAVELTO_PUBLISH_HTTPREQUEST_H
#define RAVELTO_PUBLISH_HTTPREQUEST_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the service reads of a request head. Only GET and HEAD are served,
// so a body is never read: a request that announces one is answered and its
// connection closed.
struct HttpRequest
{
    std::string method;
    // As sent, for the access log.
    std::string target;
    // The target before any "?", percent-decoded.
    std::string path;
    std::string version;
    // Empty when there is none.
    std::string range;
    bool keepAlive = false;
    bool hasBody = false;
    std::string remoteAddress;
};

enum class HeadParse
{
    Incomplete,
    Complete,
    Bad,
};

// A head longer than this is refused (431) rather than buffered further.
constexpr std::size_t kMaxRequestHead = 16384;

// Reads one request head from the start of bytes. On Complete, consumed is
// the head's length with its blank line; what follows is the next request.
HeadParse ParseRequestHead(std::string_view bytes, HttpRequest& request, std::size_t& consumed);

// %XX sequences decoded; a "%" not followed by two hex digits stands for
// itself.
std::string PercentDecoded(std::string_view text);

// The one byte range of a Range header, held to the content's length.
struct ByteRange
{
    enum Outcome
    {
        // No header, a header of another unit or form, or several ranges:
        // the whole content is sent.
        Whole,
        Part,
        Unsatisfiable,
    } outcome = Whole;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

ByteRange RangeOf(std::string_view header, std::uint64_t length);

#endif

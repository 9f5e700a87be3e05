/*
 * Parses one HTTP request head from raw bytes into an HttpRequest, decodes percent escapes in
 * paths, and resolves a Range header against a known content length. ParseRequestHead splits the
 * bytes at line feeds. It sends the first line through ReadRequestLine and each later line through
 * ReadHeaderLine, which gathers connection, length and range facts into a HeadFields; these are
 * folded into keepAlive and hasBody only once the blank line is reached. Any malformed part
 * returns Bad rather than being guessed at. Running out of bytes before the blank line returns
 * Incomplete, so the caller can read more and parse again from the start. RangeOf works
 * separately, on the stored range text, once the content's length is known.
 */
#include "HttpRequest.h"

#include <limits>

namespace
{
// Token characters as HTTP defines them: ASCII letters, digits and the listed punctuation. Every
// other byte is refused, including space, control bytes and bytes above 127.
bool IsTokenChar(unsigned char c)
{
    static const std::string_view punctuation = "!#$%&'*+-.^_`|~";
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           punctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsToken(std::string_view text)
{
    if (text.empty())
        return false;
    for (const unsigned char c : text)
    {
        if (!IsTokenChar(c))
            return false;
    }
    return true;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares text case-insensitively against a name already written in lower case, so
// "Content-Length" matches "content-length"; only ASCII letters are folded, and differing lengths
// fail at once.
bool SameLetters(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (Lower(text[i]) != lower[i])
            return false;
    }
    return true;
}

// Strips spaces and tabs from both ends, and all-blank text becomes empty. Once a first non-blank
// byte exists, find_last_not_of cannot return npos, so the length stays in range.
std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string_view();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Decimal digits only; a number too long for 64 bits becomes the largest.
bool ReadNumber(std::string_view digits, std::uint64_t& number)
{
    if (digits.empty())
        return false;
    number = 0;
    for (const char c : digits)
    {
        if (c < '0' || c > '9')
            return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // This test is true exactly when number * 10 + digit would pass the maximum. Once
        // saturated, the number stays at the maximum for every later digit, because the maximum is
        // always above the bound. A sign or any other non-digit makes the whole read fail.
        if (number > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            number = std::numeric_limits<std::uint64_t>::max();
        else
            number = number * 10 + digit;
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The path of an origin-form target ("/a?b") or of an absolute-form one
// ("http://host/a?b"), which a proxy may send.
bool TargetPath(std::string_view target, std::string_view& path)
{
    if (target.empty())
        return false;
    if (target[0] != '/')
    {
        const std::size_t scheme = target.find("://");
        if (scheme == std::string_view::npos ||
            !(SameLetters(target.substr(0, scheme), "http") || SameLetters(target.substr(0, scheme), "https")))
            return false;
        const std::size_t slash = target.find('/', scheme + 3);
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    // Query and fragment are cut off before decoding, so "/a%20b?x" leaves "/a%20b" here.
    path = target.substr(0, target.find_first_of("?#"));
    return true;
}

bool ReadRequestLine(std::string_view line, HttpRequest& request)
{
    // The method ends at the first space and the version starts after the last one, so the target
    // is everything between them. A line with a single space makes the two equal and is refused,
    // and spaces inside the target are caught by the control-byte loop below.
    const std::size_t methodEnd = line.find(' ');
    const std::size_t targetEnd = line.rfind(' ');
    if (methodEnd == std::string_view::npos || targetEnd == methodEnd)
        return false;
    const std::string_view method = line.substr(0, methodEnd);
    const std::string_view target = line.substr(methodEnd + 1, targetEnd - methodEnd - 1);
    const std::string_view version = line.substr(targetEnd + 1);
    std::string_view path;
    if (!IsToken(method) || !TargetPath(target, path) || (version != "HTTP/1.1" && version != "HTTP/1.0"))
        return false;
    for (const unsigned char c : target)
    {
        // The raw target may hold no control byte, space or DEL; percent escapes are the only way
        // to carry such bytes.
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    request.method.assign(method);
    request.target.assign(target);
    // Decoding happens after validation, so the stored path may contain bytes that the raw target
    // could not.
    request.path = PercentDecoded(path);
    request.version.assign(version);
    return true;
}

// Facts that span several header lines and can be judged only when the whole head has been read.
struct HeadFields
{
    bool close = false;
    bool keepAlive = false;
    bool hasLength = false;
    std::uint64_t length = 0;
    int count = 0;
};

bool ReadHeaderLine(std::string_view line, HttpRequest& request, HeadFields& fields)
{
    // At most this many fields; a head of thousands of empty ones would
    // otherwise cost a scan each.
    if (++fields.count > 100)
        return false;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon)))
        return false;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = Trimmed(line.substr(colon + 1));
    for (const unsigned char c : value)
    {
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return false;
    }
    if (SameLetters(name, "connection"))
    {
        std::size_t start = 0;
        // The loop runs while start <= size, so the option after the last comma is read too; the
        // comma position is clamped to the end. "keep-alive, Close" sets both flags, and close
        // wins later.
        while (start <= value.size())
        {
            const std::size_t comma = std::min(value.find(',', start), value.size());
            const std::string_view option = Trimmed(value.substr(start, comma - start));
            fields.close = fields.close || SameLetters(option, "close");
            fields.keepAlive = fields.keepAlive || SameLetters(option, "keep-alive");
            start = comma + 1;
        }
    }
    else if (SameLetters(name, "range"))
    {
        // Two ranges headers leave the request's intent unclear.
        if (!request.range.empty())
            return false;
        request.range.assign(value);
    }
    else if (SameLetters(name, "content-length"))
    {
        std::uint64_t length = 0;
        // A repeated Content-Length is accepted only when it repeats the same number: "5" then "5"
        // passes, "5" then "6" is Bad.
        if (!ReadNumber(value, length) || (fields.hasLength && length != fields.length))
            return false;
        fields.hasLength = true;
        fields.length = length;
    }
    else if (SameLetters(name, "transfer-encoding"))
        request.hasBody = true;
    return true;
}
}

HeadParse ParseRequestHead(std::string_view bytes, HttpRequest& request, std::size_t& consumed)
{
    // Resetting first means no field from an earlier request on the same connection survives into
    // this result.
    request = HttpRequest();
    std::size_t at = 0;
    // Blank lines before a request are ignored, as some clients send one
    // after a body.
    while (at < bytes.size() && (bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    HeadFields fields;
    bool first = true;
    while (true)
    {
        // Lines end at LF, and a CR before it is dropped, so clients that send bare LF are read
        // too. With no LF yet, the head is Incomplete.
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            return HeadParse::Incomplete;
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first)
        {
            if (!ReadRequestLine(line, request))
                return HeadParse::Bad;
            first = false;
            continue;
        }
        // An empty line ends the head; at already points past it, to the first byte of whatever
        // follows.
        if (line.empty())
            break;
        // A line folded onto the one before is obsolete and read differently
        // by different servers.
        if (line[0] == ' ' || line[0] == '\t' || !ReadHeaderLine(line, request, fields))
            return HeadParse::Bad;
    }
    // Content-Length: 0 does not count as a body, but any Transfer-Encoding does.
    request.hasBody = request.hasBody || fields.length > 0;
    // HTTP/1.1 keeps the connection unless it is told to close; HTTP/1.0 keeps it only when it
    // names keep-alive. Close overrides both.
    request.keepAlive = !fields.close && (request.version == "HTTP/1.1" || fields.keepAlive);
    // consumed includes any blank lines skipped before the request line.
    consumed = at;
    return HeadParse::Complete;
}

std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The test i + 2 < size makes sure both hex digits exist, so "%20" becomes a space while
        // "%zz" and a trailing "%2" are copied as they stand.
        const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low < 0)
        {
            decoded += text[i];
            continue;
        }
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

ByteRange RangeOf(std::string_view header, std::uint64_t length)
{
    ByteRange range;
    const std::string_view unit = "bytes=";
    // The "bytes=" unit is matched case-insensitively; any other unit leaves the outcome Whole.
    if (header.size() < unit.size() || !SameLetters(header.substr(0, unit.size()), unit))
        return range;
    const std::string_view bounds = Trimmed(header.substr(unit.size()));
    const std::size_t dash = bounds.find('-');
    // A list of ranges (any comma) is not split up; the whole content is sent instead.
    if (dash == std::string_view::npos || bounds.find(',') != std::string_view::npos)
        return range;
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    const bool hasFrom = ReadNumber(bounds.substr(0, dash), from);
    const bool hasTo = ReadNumber(bounds.substr(dash + 1), to);
    // Accepted forms are "a-b", "a-" (from a to the end) and "-n" (the last n bytes). A bare "-",
    // a side that holds non-digits, or an end before the start leaves the outcome Whole.
    if ((!hasFrom && dash != 0) || (!hasTo && dash + 1 != bounds.size()) || (!hasFrom && !hasTo) ||
        (hasFrom && hasTo && to < from))
        return range;
    // Unsatisfiable when the start lies at or past the end, or when a suffix asks for zero bytes
    // or the content is empty.
    if (hasFrom ? from >= length : (to == 0 || length == 0))
    {
        range.outcome = ByteRange::Unsatisfiable;
        return range;
    }
    range.outcome = ByteRange::Part;
    // With length 100: "bytes=-30" gives 70 to 99, "bytes=90-200" gives 90 to 99, and "bytes=-500"
    // gives 0 to 99.
    range.first = hasFrom ? from : length - std::min(to, length);
    range.last = hasFrom && hasTo ? std::min(to, length - 1) : length - 1;
    return range;
}

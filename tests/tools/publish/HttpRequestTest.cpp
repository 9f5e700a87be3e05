/*
 * Tests the request-head parser and the Range reader behind the HTTP server. ParseRequestHead
 * takes raw bytes, fills an HttpRequest and sets how many bytes the head took; it returns
 * Complete, Incomplete while the blank line ending the head has not come, or Bad for a head to
 * refuse. RangeOf turns a Range header and a content length into a ByteRange that is Whole, one
 * inclusive Part, or Unsatisfiable. Each test runs a table of cases, every case traced with
 * SCOPED_TRACE.
 */
#include "HttpRequest.h"

#include <gtest/gtest.h>

#include <string>

TEST(RequestHead, ReadsWhatTheServiceActsOn)
{
    // An empty line before the request line is skipped, field names match in any case, field
    // values lose their surrounding spaces, and Connection is read as a list.
    const std::string bytes = "\r\nGET /files/2.0/a%20b%2Fc%zz.dll?x=%41 HTTP/1.1\r\n"
                              "Host: h\r\n"
                              "rAnGe:  bytes=0-9 \r\n"
                              "Connection: TE, Keep-Alive\r\n"
                              "\r\n"
                              "HEAD / HTTP/1.1\r\n\r\n";
    HttpRequest request;
    std::size_t consumed = 0;
    ASSERT_EQ(ParseRequestHead(bytes, request, consumed), HeadParse::Complete);
    EXPECT_EQ(request.method, "GET");
    // target keeps the raw bytes, query included; only path is decoded, and the query's %41 stays
    // as it is.
    EXPECT_EQ(request.target, "/files/2.0/a%20b%2Fc%zz.dll?x=%41");
    // An escaped slash is no separator, and a broken escape stands for itself.
    EXPECT_EQ(request.path, "/files/2.0/a b/c%zz.dll");
    EXPECT_EQ(request.version, "HTTP/1.1");
    EXPECT_EQ(request.range, "bytes=0-9");
    // Keep-Alive appears in the Connection list here, on top of HTTP/1.1 keeping the connection by
    // default.
    EXPECT_TRUE(request.keepAlive);
    EXPECT_FALSE(request.hasBody);
    // The next request, sent behind this one, is left for its turn.
    EXPECT_EQ(bytes.substr(consumed), "HEAD / HTTP/1.1\r\n\r\n");
}

TEST(RequestHead, KeepsTheConnectionAsEachVersionDefaults)
{
    // HTTP/1.1 keeps the connection unless told to close, HTTP/1.0 closes unless told keep-alive,
    // and close wins when both appear; a body is announced by a nonzero Content-Length or by
    // chunked encoding; an absolute-form target keeps only its path, with / when it has none.
    const struct
    {
        const char* head;
        bool keepAlive;
        bool hasBody;
        const char* path;
    } cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", true, false, "/"},
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false, false, "/"},
        {"GET / HTTP/1.0\r\n\r\n", false, false, "/"},
        {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true, false, "/"},
        {"GET / HTTP/1.0\r\nConnection: keep-alive, close\r\n\r\n", false, false, "/"},
        // Bare line feeds, as some scripts send them.
        {"GET /a HTTP/1.1\nConnection: close\n\n", false, false, "/a"},
        {"POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\n", true, true, "/"},
        {"POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", true, false, "/"},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", true, true, "/"},
        {"GET http://example.com/files/x?y HTTP/1.1\r\n\r\n", true, false, "/files/x"},
        {"GET https://example.com HTTP/1.1\r\n\r\n", true, false, "/"},
    };
    for (const auto& headCase : cases)
    {
        SCOPED_TRACE(headCase.head);
        HttpRequest request;
        std::size_t consumed = 0;
        ASSERT_EQ(ParseRequestHead(headCase.head, request, consumed), HeadParse::Complete);
        // Each head is consumed whole, bare line feeds included.
        EXPECT_EQ(consumed, std::string(headCase.head).size());
        EXPECT_EQ(request.keepAlive, headCase.keepAlive);
        EXPECT_EQ(request.hasBody, headCase.hasBody);
        EXPECT_EQ(request.path, headCase.path);
    }
}

TEST(RequestHead, RefusesWhatServersReadDifferentlyAndWaitsForTheRest)
{
    std::string manyFields = "GET / HTTP/1.1\r\n";
    // 101 fields, one past a limit of at most 100 that the parser refuses.
    for (int i = 0; i < 101; ++i)
        manyFields += "X: y\r\n";
    manyFields += "\r\n";
    // Incomplete while no blank line has come, even on empty input; Bad for a missing or unknown
    // version, a doubled space, a space inside the target, a target that is neither a path nor
    // http(s), a bad method character, control bytes, a space before the colon, a line without a
    // colon, a folded line, a Content-Length that is not a number, and repeated Content-Length or
    // Range fields.
    const struct
    {
        std::string head;
        HeadParse parse;
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: h\r\n", HeadParse::Incomplete},
        {"GET / HTTP/1.1", HeadParse::Incomplete},
        {"", HeadParse::Incomplete},
        {"GET /\r\n\r\n", HeadParse::Bad},
        {"GET / HTTP/2.0\r\n\r\n", HeadParse::Bad},
        {"GET  / HTTP/1.1\r\n\r\n", HeadParse::Bad},
        {"GET /a b HTTP/1.1\r\n\r\n", HeadParse::Bad},
        {"GET a HTTP/1.1\r\n\r\n", HeadParse::Bad},
        {"GET ftp://h/a HTTP/1.1\r\n\r\n", HeadParse::Bad},
        {"G(T / HTTP/1.1\r\n\r\n", HeadParse::Bad},
        {std::string("GET /\x01 HTTP/1.1\r\n\r\n"), HeadParse::Bad},
        {"GET / HTTP/1.1\r\nHost : h\r\n\r\n", HeadParse::Bad},
        {"GET / HTTP/1.1\r\nNo colon\r\n\r\n", HeadParse::Bad},
        {"GET / HTTP/1.1\r\nX: a\r\n folded\r\n\r\n", HeadParse::Bad},
        {std::string("GET / HTTP/1.1\r\nX: a\x7F\r\n\r\n"), HeadParse::Bad},
        {"GET / HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", HeadParse::Bad},
        {"GET / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", HeadParse::Bad},
        {"GET / HTTP/1.1\r\nRange: bytes=0-1\r\nRange: bytes=2-3\r\n\r\n", HeadParse::Bad},
        {manyFields, HeadParse::Bad},
    };
    for (const auto& headCase : cases)
    {
        SCOPED_TRACE(headCase.head);
        HttpRequest request;
        std::size_t consumed = 0;
        EXPECT_EQ(ParseRequestHead(headCase.head, request, consumed), headCase.parse);
    }
}

// first and last are inclusive byte offsets; a suffix range -N takes the last N bytes, and an end
// past the content, even one past 64 bits, is cut to length - 1.
TEST(ByteRangeOf, HoldsOneRangeToTheContent)
{
    const struct
    {
        const char* header;
        std::uint64_t length;
        ByteRange::Outcome outcome;
        std::uint64_t first;
        std::uint64_t last;
    } cases[] = {
        {"bytes=0-9", 100, ByteRange::Part, 0, 9},
        {"Bytes=10-", 100, ByteRange::Part, 10, 99},
        {"bytes=-10", 100, ByteRange::Part, 90, 99},
        {"bytes=-1000", 100, ByteRange::Part, 0, 99},
        {"bytes=90-1000", 100, ByteRange::Part, 90, 99},
        {"bytes=5-99999999999999999999999", 100, ByteRange::Part, 5, 99},
        {"bytes=100-", 100, ByteRange::Unsatisfiable, 0, 0},
        {"bytes=99999999999999999999999-", 100, ByteRange::Unsatisfiable, 0, 0},
        {"bytes=-0", 100, ByteRange::Unsatisfiable, 0, 0},
        {"bytes=0-", 0, ByteRange::Unsatisfiable, 0, 0},
        {"bytes=-5", 0, ByteRange::Unsatisfiable, 0, 0},
        // Not a range this service reads: the whole content goes out.
        {"", 100, ByteRange::Whole, 0, 0},
        {"items=0-9", 100, ByteRange::Whole, 0, 0},
        {"bytes=0-9,20-29", 100, ByteRange::Whole, 0, 0},
        {"bytes=9-0", 100, ByteRange::Whole, 0, 0},
        {"bytes=-", 100, ByteRange::Whole, 0, 0},
        {"bytes=a-9", 100, ByteRange::Whole, 0, 0},
        {"bytes=0-9a", 100, ByteRange::Whole, 0, 0},
        {"bytes=5", 100, ByteRange::Whole, 0, 0},
    };
    for (const auto& rangeCase : cases)
    {
        SCOPED_TRACE(rangeCase.header);
        const ByteRange range = RangeOf(rangeCase.header, rangeCase.length);
        EXPECT_EQ(range.outcome, rangeCase.outcome);
        // first and last are only meaningful for a Part.
        if (range.outcome == ByteRange::Part)
        {
            EXPECT_EQ(range.first, rangeCase.first);
            EXPECT_EQ(range.last, rangeCase.last);
        }
    }
}

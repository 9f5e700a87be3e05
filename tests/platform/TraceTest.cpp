/*
 * Checks the trace sink: the innermost TraceCapture receives every WriteTrace message, from any
 * thread and with non-ASCII text intact, and the outer capture receives messages again once the
 * inner one ends. IsTracing is on while a capture exists, and otherwise follows RAVELTO_TRACE.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/Trace.h"

TEST(Trace, SinkReceivesEveryMessageFromAnyThreadAndIsRestored)
{
    std::vector<wxString> seenAfter;
    {
        TraceCapture outer;
        {
            TraceCapture inner;
            std::thread worker([] { WriteTrace(wxString::FromUTF8("文件下载成功\n")); });
            worker.join();
            WriteTrace("second");
            const std::vector<wxString> expected{wxString::FromUTF8("文件下载成功\n"), "second"};
            EXPECT_EQ(inner.Messages(), expected);
        }
        WriteTrace("to outer");
        seenAfter = outer.Messages();
    }
    EXPECT_EQ(seenAfter, std::vector<wxString>{"to outer"});
}

TEST(Trace, TracingIsOnWhileASinkListensOrTheEnvironmentAsks)
{
    const char* value = std::getenv("RAVELTO_TRACE");
    // An empty value counts as not asked.
    const bool asked = value != nullptr && *value != '\0';
    EXPECT_EQ(IsTracing(), asked);
    {
        TraceCapture capture;
        EXPECT_TRUE(IsTracing());
    }
    EXPECT_EQ(IsTracing(), asked);
}

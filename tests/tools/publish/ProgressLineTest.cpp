/*
 * Checks ProgressLine's output and ByteCount's sizes. On a terminal, one line is rewritten in
 * place with carriage returns and clear-to-end escapes; elsewhere each showing is a line of its
 * own. Pacing hides work that ends early and spaces out the showings of long work, and byte counts
 * keep three figures in decimal units.
 */
#include "ProgressLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

namespace
{
// Both durations are zero, so every Update is shown at once.
const ProgressLine::Pacing kAtOnce = {std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
}

TEST(ProgressLine, PlainLinesElsewhereOneRewrittenLineOnATerminal)
{
    for (const bool terminal : {false, true})
    {
        SCOPED_TRACE(terminal ? "terminal" : "log");
        std::ostringstream out;
        // The totals are 2 files and 3,000,000,000 bytes, so half the bytes shows as "1.50 GB of
        // 3.00 GB".
        ProgressLine progress(out, terminal, kAtOnce, "hashed", 2, 3000000000);
        progress.Update(1, 1500000000);
        progress.Update(2, 3000000000);
        progress.Finish();
        const std::string text = out.str();
        const std::string first = "hashed 1 of 2 files, 1.50 GB of 3.00 GB, ";
        const std::string last = "hashed 2 of 2 files, 3.00 GB of 3.00 GB, ";
        if (terminal)
        {
            // Each showing returns to the line's start and clears its rest.
            EXPECT_EQ(text.rfind("\r" + first, 0), 0u) << text;
            // Before the last showing, the rest of the previous line is cleared and the cursor
            // returns to the line's start.
            EXPECT_NE(text.find("\x1b[K\r" + last), std::string::npos) << text;
            // The only newline is the last character, written by Finish.
            EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
        }
        else
        {
            EXPECT_EQ(text.rfind(first, 0), 0u) << text;
            EXPECT_EQ(text.find('\r'), std::string::npos) << text;
            EXPECT_NE(text.find("\n" + last), std::string::npos) << text;
        }
        // The rate's figure depends on the clock; its place does not.
        const std::string end = terminal ? "B/s\x1b[K\n" : "B/s\n";
        ASSERT_GT(text.size(), end.size());
        EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
    }
}

TEST(ProgressLine, ShortWorkShowsNothingAndLongWorkIsPaced)
{
    std::ostringstream quiet;
    // Three files of 300 bytes end before the log pacing shows anything, so the output is empty.
    ProgressLine shortWork(quiet, false, ProgressLine::ForLog(), "written", 3, 300);
    shortWork.Update(3, 300);
    shortWork.Finish();
    EXPECT_EQ(quiet.str(), "");

    std::ostringstream paced;
    // The first showing waits 20 ms; the one-hour gap keeps every later showing back until Finish.
    ProgressLine longWork(paced, false, {std::chrono::milliseconds(20), std::chrono::hours(1)}, "written", 1000, 1000);
    for (std::size_t done = 1; done <= 1000; ++done)
    {
        longWork.Update(done, done);
        if (done == 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    longWork.Finish();
    const std::string lines = paced.str();
    EXPECT_EQ(lines.substr(0, 30), "written 11 of 1000 files, 11 B");
    EXPECT_NE(lines.find("\nwritten 1000 of 1000 files, 1.00 kB of 1.00 kB, "), std::string::npos) << lines;
    // Two newlines: one after the line for 11 and one after Finish's line for 1000.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
}

TEST(ProgressLine, ByteCountsKeepThreeFigures)
{
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 B"}, {999, "999 B"}, {1000, "1.00 kB"}, {12345, "12.3 kB"}, {999499, "999 kB"}, {2500000000, "2.50 GB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ByteCount(bytes), text) << bytes;
}

/*
 * Tests UpdateContext on its own: ownership of its one download stream, URL lookup limited to
 * planned files, the main-closed flag, queued notifications and the stopping of registered
 * workers. WatchedStream reports its destruction through a caller's bool, and StoppableThread
 * registers with the context on start and unregisters from OnExit as a worker would.
 */
#include "EngineFixture.h"

#include "update/UpdateContext.h"

#include <wx/mstream.h>
#include <wx/thread.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
// A stream that tells the test when it is destroyed.
class WatchedStream : public wxMemoryInputStream
{
public:
    // Wraps a one-byte buffer; the referenced bool must outlive the stream.
    explicit WatchedStream(bool& destroyed)
        : wxMemoryInputStream("x", 1)
        , m_destroyed(destroyed)
    {
    }
    ~WatchedStream() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

// A worker that registers like the real one and runs until asked to stop.
class StoppableThread : public wxThread
{
public:
    StoppableThread(UpdateContext& context, std::atomic<int>& ended)
        : wxThread(wxTHREAD_JOINABLE)
        , m_context(context)
        , m_ended(ended)
    {
    }

    static StoppableThread* Start(UpdateContext& context, std::atomic<int>& ended)
    {
        // Create comes before AddWorker and Run after it, so the context knows the thread before
        // it can end and call RemoveWorker.
        StoppableThread* thread = new StoppableThread(context, ended);
        EXPECT_EQ(thread->Create(), wxTHREAD_NO_ERROR);
        context.AddWorker(thread);
        EXPECT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
        return thread;
    }

protected:
    ExitCode Entry() override
    {
        // Polls every millisecond until a stop is requested.
        while (!TestDestroy())
            Sleep(1);
        // Ending takes a moment, so a stop that did not wait shows.
        Sleep(50);
        return 0;
    }

    void OnExit() override
    {
        // Counting before RemoveWorker means that once StopAllWorkers returns, ended already
        // includes this thread.
        ++m_ended;
        m_context.RemoveWorker(this);
    }

private:
    UpdateContext& m_context;
    std::atomic<int>& m_ended;
};
} // namespace

// The first stream is accepted, a second is refused and handed back undestroyed, passing nullptr
// destroys the held one, and a context's destructor destroys the stream it holds.
TEST(UpdateContext, StreamOwnership)
{
    UpdateContext context;
    EXPECT_EQ(context.GetDownloadStream(), nullptr);
    EXPECT_EQ(context.SetDownloadStream(nullptr), nullptr);

    bool firstGone = false;
    bool secondGone = false;
    auto first = std::make_unique<WatchedStream>(firstGone);
    const wxInputStream* held = first.get();
    EXPECT_EQ(context.SetDownloadStream(std::move(first)), nullptr);
    EXPECT_EQ(context.GetDownloadStream(), held);

    // A second stream is refused and handed back whole.
    auto second = std::make_unique<WatchedStream>(secondGone);
    const wxInputStream* offered = second.get();
    std::unique_ptr<wxInputStream> refused = context.SetDownloadStream(std::move(second));
    EXPECT_EQ(refused.get(), offered);
    EXPECT_EQ(context.GetDownloadStream(), held);
    EXPECT_FALSE(secondGone);
    refused.reset();
    EXPECT_TRUE(secondGone);
    EXPECT_FALSE(firstGone);

    EXPECT_EQ(context.SetDownloadStream(nullptr), nullptr);
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(context.GetDownloadStream(), nullptr);

    bool lastGone = false;
    {
        UpdateContext dying;
        EXPECT_EQ(dying.SetDownloadStream(std::make_unique<WatchedStream>(lastGone)), nullptr);
    }
    EXPECT_TRUE(lastGone);
}

TEST(UpdateContext, DownloadUrlOnlyForPlannedFiles)
{
    UpdateContext context;
    context.m_plan.names.push_back("a.dll");
    context.m_plan.url["a.dll"] = "http://h/a.dll";
    context.m_latest.url["b.dll"] = "http://h/b.dll";
    EXPECT_EQ(context.GetDownloadUrl("a.dll"), "http://h/a.dll");
    // Lookup is case-sensitive and reads only m_plan, so a URL known only in m_latest is not
    // returned.
    EXPECT_EQ(context.GetDownloadUrl("A.dll"), "");
    EXPECT_EQ(context.GetDownloadUrl("b.dll"), "");
}

TEST(UpdateContext, MainClosedFlag)
{
    UpdateContext context;
    EXPECT_FALSE(context.IsMainClosed());
    context.SetMainClosed();
    EXPECT_TRUE(context.IsMainClosed());
}

TEST(UpdateContext, NotificationsReachTheWindowInOrderAsCopies)
{
    UpdateContext context;
    context.PostNotification(NotifyFileName, "nobody"); // no window yet: dropped

    NotificationRecorder window;
    context.SetWindow(&window);
    wxString text = Text("文件");
    context.PostNotification(NotifyFileName, text);
    // The window must still see the earlier text, so posting keeps a copy of it.
    text = "changed after posting";
    context.PostNotification(42, NOTIFY_KEEP_LABEL);
    EXPECT_TRUE(window.Received().empty()) << "queued, not delivered at once";

    // NOTIFY_KEEP_LABEL arrives as the text -1.
    const std::vector<Notification> expected = {{NotifyFileName, Text("文件")}, {42, "-1"}};
    EXPECT_EQ(window.Deliver(), expected);
}

TEST(UpdateContext, NotificationsFromAnotherThread)
{
    UpdateContext context;
    NotificationRecorder window;
    context.SetWindow(&window);
    // Posting from another thread, joined before Deliver, still keeps all 100 notifications in
    // posting order.
    std::thread poster([&context] {
        for (int i = 0; i < 100; ++i)
            context.PostNotification(i, wxString::Format("%d", i));
    });
    poster.join();
    const std::vector<Notification> received = window.Deliver();
    ASSERT_EQ(received.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(received[i], (Notification{i, wxString::Format("%d", i)}));
}

TEST(UpdateContext, StopAllWorkersWaitsForEveryWorker)
{
    // Zero, one and two workers; StopAllWorkers must return only after each has run OnExit and
    // left the list.
    for (int workers = 0; workers <= 2; ++workers)
    {
        SCOPED_TRACE(workers);
        UpdateContext context;
        std::atomic<int> ended(0);
        for (int i = 0; i < workers; ++i)
            StoppableThread::Start(context, ended);
        EXPECT_EQ(context.CountWorkers(), static_cast<size_t>(workers));

        context.StopAllWorkers();
        EXPECT_EQ(ended.load(), workers);
        EXPECT_EQ(context.CountWorkers(), 0u);
        // A second stop finds nothing to wait for.
        context.StopAllWorkers();
    }
}

TEST(UpdateContext, DestroyingTheContextStopsItsWorkers)
{
    std::atomic<int> ended(0);
    {
        // The context's destructor stops and waits for the worker, so ended is 1 once the scope
        // closes.
        UpdateContext context;
        StoppableThread::Start(context, ended);
    }
    EXPECT_EQ(ended.load(), 1);
}

/*
 * Tests UpdateContext::CheckUpdate on whole answers: the plan of files to fetch, the removals, the
 * traces the comparison writes, the notifications and the worker a check starts. Answers are built
 * with AnswerJson from a newest and an installed list; the table test feeds each CompareCase
 * through a fresh context and checks plan, removals and traces against it.
 */
#include "EngineFixture.h"
#include "Manifest.h"
#include "TestSupport.h"

#include "update/UpdateContext.h"

namespace
{
// The window never answers, so the worker that a check starts waits for
// the main program while the test looks at the plan; the context stops it.
class UpdatePlanTest : public EngineTest
{
protected:
    UpdatePlanTest()
    {
        // Only the poll pause changes, to 5 ms; every other setting stays as currently installed.
        UpdaterSettings settings = GetUpdaterSettings();
        settings.pacing.pollMs = 5;
        InstallUpdaterSettings(settings);
        m_context.SetWindow(&m_window);
    }

    NotificationRecorder m_window;
    UpdateContext m_context;
};

struct CompareCase
{
    const char* label;
    std::vector<ManifestFile> latest;
    std::vector<ManifestFile> installed;
    std::vector<wxString> plan;
    std::vector<wxString> removals;
    std::vector<const char*> traces; // between the two comparison banners, then the removals
};

// Banners traced before and after the comparison; kStart is prepended to every expected trace
// list, while kEnd is written into each case.
const char* const kStart = "=================文件对比===============================================\n";
const char* const kEnd = "=================文件对比结束===============================================\n";

// Matching is by exact, case-sensitive name with the folder ignored: a newest file with an equal
// hash is left out of the plan, a different hash plans it, an unmatched newest file is planned as
// new and an unmatched installed file is removed. Repeated names pair one-to-one in list order:
// newest x,x,x against installed x,y,x pairs the first two x, plans the third as new and removes
// y.
std::vector<CompareCase> CompareCases()
{
    return {
        {"equal, changed, new and removed",
         {{"same.dll", "h1"}, {"changed.dll", "h2"}, {"new.dll", "h3"}},
         {{"gone.dll", "h4"}, {"changed.dll", "old"}, {"same.dll", "h1"}},
         {"changed.dll", "new.dll"},
         {"gone.dll"},
         {"完全相同 直接杀掉：same.dll\n", "需要更新文件：changed.dll\n", "新增文件：new.dll\n", kEnd,
          "需要删除文件gone.dll\n"}},
        {"equal content in another folder stays",
         {{"a.dll", "h", "\\new\\"}},
         {{"a.dll", "h", "\\old\\"}},
         {},
         {},
         {"完全相同 直接杀掉：a.dll\n", kEnd}},
        {"changed content in another folder goes to the new folder",
         {{"a.dll", "h2", "\\new\\"}},
         {{"a.dll", "h1", "\\old\\"}},
         {"a.dll"},
         {},
         {"需要更新文件：a.dll\n", kEnd}},
        {"names differing in case are different files",
         {{"A.dll", "h"}},
         {{"a.dll", "h"}},
         {"A.dll"},
         {"a.dll"},
         {"新增文件：A.dll\n", kEnd, "需要删除文件a.dll\n"}},
        {"a repeated newest name matches once",
         {{"x.dll", "h"}, {"x.dll", "h"}},
         {{"x.dll", "h"}},
         {"x.dll"},
         {},
         {"完全相同 直接杀掉：x.dll\n", "新增文件：x.dll\n", kEnd}},
        {"a repeated installed name is matched first to last",
         {{"x.dll", "h"}},
         {{"x.dll", "h"}, {"y.dll", "h"}, {"x.dll", "h"}},
         {},
         {"y.dll", "x.dll"},
         {"完全相同 直接杀掉：x.dll\n", kEnd, "需要删除文件y.dll\n", "需要删除文件x.dll\n"}},
        {"repeated names on both sides pair in list order",
         {{"x.dll", "h"}, {"x.dll", "h"}, {"x.dll", "h"}},
         {{"x.dll", "h"}, {"y.dll", "h"}, {"x.dll", "h"}},
         {"x.dll"},
         {"y.dll"},
         {"完全相同 直接杀掉：x.dll\n", "完全相同 直接杀掉：x.dll\n", "新增文件：x.dll\n", kEnd,
          "需要删除文件y.dll\n"}},
        {"empty newest list removes everything",
         {},
         {{"a.dll", "h"}, {"b.dll", "h"}},
         {},
         {"a.dll", "b.dll"},
         {kEnd, "需要删除文件a.dll\n", "需要删除文件b.dll\n"}},
    };
}
} // namespace

TEST_F(UpdatePlanTest, ComparisonTable)
{
    for (const CompareCase& c : CompareCases())
    {
        SCOPED_TRACE(c.label);
        UpdateContext context;
        context.SetWindow(&m_window);
        TraceCapture traces;
        // Each case uses a fresh context on the shared window; the worker it starts is stopped and
        // the window drained at the end of the case.
        EXPECT_TRUE(context.CheckUpdate(wxString::FromUTF8(AnswerJson(1, c.latest, 1, c.installed))));
        const std::vector<wxString> traced = traces.Messages();

        EXPECT_EQ(context.m_plan.names, c.plan);
        EXPECT_EQ(context.m_removals.names, c.removals);
        EXPECT_EQ(context.m_hasRemovals, !c.removals.empty());
        // After the comparison the newest list is emptied and the installed list holds exactly the
        // files to remove.
        EXPECT_TRUE(context.m_latest.names.empty());
        EXPECT_EQ(context.m_installed.names, c.removals);

        std::vector<wxString> expected = {Text(kStart)};
        for (const char* text : c.traces)
            expected.push_back(Text(text));
        EXPECT_EQ(traced, expected);
        context.StopAllWorkers();
        m_window.Deliver();
    }
}

TEST_F(UpdatePlanTest, PlannedFilesCarryTheNewestValues)
{
    ManifestFile newest("a.dll", "h2", "\\bin\\", "http://h/a2", "22");
    ManifestFile old("a.dll", "h1", "\\old\\", "http://h/a1", "11");
    // The planned entry takes the newest side's hash, folder, URL and size, and GetDownloadUrl
    // finds it through the plan.
    EXPECT_TRUE(m_context.CheckUpdate(wxString::FromUTF8(AnswerJson(1, {newest}, 1, {old}))));
    const FileList& plan = m_context.m_plan;
    EXPECT_EQ(LookUp(plan.hash, "a.dll"), "h2");
    EXPECT_EQ(LookUp(plan.usepath, "a.dll"), "\\bin\\");
    EXPECT_EQ(LookUp(plan.url, "a.dll"), "http://h/a2");
    EXPECT_EQ(LookUp(plan.size, "a.dll"), "22");
    EXPECT_EQ(LookUp(plan.thisversion, "a.dll"), "2.0");
    EXPECT_EQ(m_context.GetDownloadUrl("a.dll"), "http://h/a2");
}

TEST_F(UpdatePlanTest, NewestVersionOnlyPlansEverythingInOrder)
{
    TraceCapture traces;
    // Installed status 0 skips the comparison: each newest entry is planned in order, the repeated
    // b included and looked up with the first b's hash, no comparison trace is written, and one
    // worker starts.
    EXPECT_TRUE(m_context.CheckUpdate(
        wxString::FromUTF8(AnswerJson(1, {{"b", "1"}, {"a", "2"}, {"b", "3"}}, 0, {{"c", "4"}}))));
    EXPECT_EQ(m_context.m_plan.names, (std::vector<wxString>{"b", "a", "b"}));
    EXPECT_EQ(LookUp(m_context.m_plan.hash, "b"), "1");
    EXPECT_FALSE(m_context.m_hasRemovals);
    EXPECT_TRUE(traces.Messages().empty());
    EXPECT_EQ(m_context.CountWorkers(), 1u);

    const std::vector<Notification> received = m_window.Deliver();
    // Index 4 follows the NotifyFileName one at 0 and one notification per entry at 1 to 3; the
    // closing one at 5 carries code 100.
    ASSERT_GE(received.size(), 6u);
    EXPECT_EQ(received[0], (Notification{NotifyFileName, Text("文件名称")}));
    EXPECT_EQ(received[4], (Notification{NotifyChecking, Text("正在获取远端数据..")}));
    EXPECT_EQ(received[5], (Notification{100, Text("更新全部文件")}));
}

TEST_F(UpdatePlanTest, NotificationsOfAComparisonCheck)
{
    // With both sections set, the per-entry notifications cover the newest entry and then the
    // installed one before the code-100 message.
    EXPECT_TRUE(m_context.CheckUpdate(wxString::FromUTF8(AnswerJson(1, {{"a", "1"}}, 1, {{"b", "2"}}))));
    const std::vector<Notification> received = m_window.Deliver();
    const std::vector<Notification> expected = {
        {NotifyFileName, Text("文件名称")},
        {NotifyChecking, Text("正在获取解析远端数据..a文件")},
        {NotifyChecking, Text("正在获取解析远端数据..b文件")},
        {NotifyChecking, Text("正在获取远端数据..")},
        {100, Text("开始对比文件")},
    };
    ASSERT_GE(received.size(), expected.size());
    EXPECT_EQ(std::vector<Notification>(received.begin(), received.begin() + expected.size()), expected);
}

TEST_F(UpdatePlanTest, NothingToDoOrNotJsonStartsNoWorker)
{
    m_context.m_plan.names.push_back("stale");
    // Newest status 0 makes CheckUpdate return false and clears the stale plan. A body that is not
    // JSON still returns true and ends with the NotifyFileName notification, and neither check
    // starts a worker.
    EXPECT_FALSE(m_context.CheckUpdate(wxString::FromUTF8(AnswerJson(0, {{"a", "1"}}, 1, {{"a", "2"}}))));
    EXPECT_TRUE(m_context.m_plan.names.empty());
    EXPECT_EQ(m_window.Deliver().back(), (Notification{100, Text("已是最新版本 不需要更新")}));

    EXPECT_TRUE(m_context.CheckUpdate("<html>"));
    EXPECT_EQ(m_window.Deliver().back(), (Notification{NotifyFileName, Text("文件名称")}));
    EXPECT_EQ(m_context.CountWorkers(), 0u);
}

TEST_F(UpdatePlanTest, ANewCheckStopsTheEarlierWorker)
{
    // A second check stops the first worker before starting its own, so the count stays 1 and the
    // plan holds only b.
    EXPECT_TRUE(m_context.CheckUpdate(wxString::FromUTF8(AnswerJson(1, {{"a", "1"}}, 0, {}))));
    EXPECT_EQ(m_context.CountWorkers(), 1u);
    EXPECT_TRUE(m_context.CheckUpdate(wxString::FromUTF8(AnswerJson(1, {{"b", "1"}}, 0, {}))));
    EXPECT_EQ(m_context.CountWorkers(), 1u);
    EXPECT_EQ(m_context.m_plan.names, std::vector<wxString>{"b"});
}

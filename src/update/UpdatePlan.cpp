// The update check: from the service's answer to a plan and a worker.
#include "MyThread.h"
#include "Text.h"
#include "UpdateContext.h"

#include "platform/Trace.h"

#include <limits>
#include <string_view>
#include <unordered_map>

namespace
{
void PlanFile(FileList& plan, const FileList& latest, const wxString& name)
{
    plan.names.push_back(name);
    // A repeated name is planned with the same texts again: they are in.
    bool added = false;
    const size_t slot = plan.AddName(name, added);
    if (!added)
        return;
    plan.size.AtSlot(slot) = LookUp(latest.size, name);
    plan.url.AtSlot(slot) = LookUp(latest.url, name);
    plan.hash.AtSlot(slot) = LookUp(latest.hash, name);
    plan.thisversion.AtSlot(slot) = LookUp(latest.thisversion, name);
    plan.usepath.AtSlot(slot) = LookUp(latest.usepath, name);
}

std::wstring_view View(const wxString& text)
{
    return text.ToStdWstring();
}
} // namespace

bool UpdateContext::CheckUpdate(const wxString& body, AnswerOutcome* outcome)
{
    StopAllWorkers();
    m_plan.Clear();
    PostNotification(NotifyFileName, Text("文件名称"));

    const AnswerOutcome answer = ReadAnswer(body);
    if (outcome != nullptr)
        *outcome = answer;
    switch (answer)
    {
    case AnswerNotJson: return true;
    case AnswerNone: PostNotification(100, Text("已是最新版本 不需要更新")); return false;
    case AnswerLatestOnly:
        PlanWholeVersion();
        PostNotification(100, Text("更新全部文件"));
        break;
    case AnswerInstalledKnown:
        PostNotification(100, Text("开始对比文件"));
        CompareVersions();
        break;
    }

    SetDownloadStream(nullptr);
    if (MyThread* worker = CreateWorker(*this))
    {
        // Once created, the thread only waits for this signal to start.
        worker->SetPriority(WXTHREAD_DEFAULT_PRIORITY);
        worker->Run();
    }
    return true;
}

void UpdateContext::PlanWholeVersion()
{
    m_plan.Reserve(m_latest.names.size());
    for (const wxString& name : m_latest.names)
        PlanFile(m_plan, m_latest, name);
}

// Gives exactly the result of searching the installed list from its start
// for each newest file in turn (first match, plan order, removal order),
// without the quadratic cost: per installed name, its first entry not yet
// taken, and the entries of a repeated name chained in list order.
void UpdateContext::CompareVersions()
{
    const wxString same = Text("完全相同 直接杀掉：");
    const wxString changed = Text("需要更新文件：");
    const wxString added = Text("新增文件：");
    const wxString removed = Text("需要删除文件");

    WriteTrace(Text("=================文件对比===============================================\n"));
    const std::vector<wxString>& installed = m_installed.names;
    const size_t none = std::numeric_limits<size_t>::max();
    std::vector<size_t> nextSameName(installed.size(), none);
    // Keys view the installed names, which stay in place until the end.
    std::unordered_map<std::wstring_view, size_t> firstUntaken;
    firstUntaken.reserve(installed.size());
    for (size_t i = installed.size(); i-- > 0;)
    {
        const auto [slot, fresh] = firstUntaken.try_emplace(View(installed[i]), i);
        if (!fresh)
        {
            nextSameName[i] = slot->second;
            slot->second = i;
        }
    }
    std::vector<bool> taken(installed.size(), false);
    m_plan.Reserve(m_latest.names.size());

    for (const wxString& name : m_latest.names)
    {
        const auto found = firstUntaken.find(View(name));
        if (found != firstUntaken.end() && found->second != none)
        {
            taken[found->second] = true;
            found->second = nextSameName[found->second];
            if (LookUp(m_latest.hash, name) == LookUp(m_installed.hash, name))
            {
                WriteTrace(same + name + "\n");
                continue;
            }
            WriteTrace(changed + name + "\n");
        }
        else
        {
            WriteTrace(added + name + "\n");
        }
        PlanFile(m_plan, m_latest, name);
    }
    m_latest.names.clear();
    WriteTrace(Text("=================文件对比结束===============================================\n"));

    std::vector<wxString> remaining;
    for (size_t i = 0; i < taken.size(); ++i)
    {
        if (!taken[i])
            remaining.push_back(installed[i]);
    }
    m_installed.names.swap(remaining);
    if (m_installed.names.empty())
        return;
    m_hasRemovals = true;
    m_removals.Clear();
    m_removals.Reserve(m_installed.names.size());
    for (const wxString& name : m_installed.names)
    {
        WriteTrace(removed + name + "\n");
        m_removals.names.push_back(name);
        m_removals.usepath[name] = LookUp(m_installed.usepath, name);
    }
}

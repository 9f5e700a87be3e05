// The update check: from the service's answer to a plan and a worker.
#include "MyThread.h"
#include "Text.h"
#include "UpdateContext.h"

#include "platform/Trace.h"

namespace
{
// from: the name's slot in the newest list.
void PlanFile(FileList& plan, const FileList& latest, const wxString& name, size_t from)
{
    plan.names.push_back(name);
    // A repeated name is planned with the same texts again: they are in.
    bool added = false;
    const size_t slot = plan.AddName(name, added);
    if (!added)
        return;
    plan.size.AtSlot(slot) = latest.size.TextAt(from);
    plan.url.AtSlot(slot) = latest.url.TextAt(from);
    plan.hash.AtSlot(slot) = latest.hash.TextAt(from);
    plan.thisversion.AtSlot(slot) = latest.thisversion.TextAt(from);
    plan.usepath.AtSlot(slot) = latest.usepath.TextAt(from);
}

void TraceName(bool tracing, const wxString& label, const wxString& name)
{
    if (tracing)
        WriteTrace(label + name + "\n");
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
        PlanFile(m_plan, m_latest, name, m_latest.Slot(name));
}

// Gives exactly the result of searching the installed list from its start
// for each newest file in turn (first match, plan order, removal order),
// without the quadratic cost: per installed name, its first entry not yet
// taken, and the entries of a repeated name chained in list order.
void UpdateContext::CompareVersions()
{
    const bool tracing = IsTracing();
    const wxString same = Text("完全相同 直接杀掉：");
    const wxString changed = Text("需要更新文件：");
    const wxString added = Text("新增文件：");
    const wxString removed = Text("需要删除文件");

    WriteTrace(Text("=================文件对比===============================================\n"));
    const std::vector<wxString>& installed = m_installed.names;
    const size_t none = FileNameIndex::npos;
    // By installed slot, the first entry of that name not yet taken; by
    // entry, the next entry of the same name.
    std::vector<size_t> firstUntaken(m_installed.SlotCount(), none);
    std::vector<size_t> nextSameName(installed.size(), none);
    for (size_t i = installed.size(); i-- > 0;)
    {
        const size_t slot = m_installed.Slot(installed[i]);
        if (slot == none)
            continue;
        nextSameName[i] = firstUntaken[slot];
        firstUntaken[slot] = i;
    }
    std::vector<bool> taken(installed.size(), false);
    m_plan.Reserve(m_latest.names.size());

    for (const wxString& name : m_latest.names)
    {
        const size_t from = m_latest.Slot(name);
        const size_t slot = m_installed.Slot(name);
        const size_t entry = slot == none ? none : firstUntaken[slot];
        if (entry != none)
        {
            taken[entry] = true;
            firstUntaken[slot] = nextSameName[entry];
            if (m_latest.hash.TextAt(from) == m_installed.hash.TextAt(slot))
            {
                TraceName(tracing, same, name);
                continue;
            }
            TraceName(tracing, changed, name);
        }
        else
        {
            TraceName(tracing, added, name);
        }
        PlanFile(m_plan, m_latest, name, from);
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
        TraceName(tracing, removed, name);
        m_removals.names.push_back(name);
        m_removals.usepath[name] = LookUp(m_installed.usepath, name);
    }
}

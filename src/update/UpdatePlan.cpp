// The update check: from the service's answer to a plan and a worker.
#include "MyThread.h"
#include "UpdateContext.h"

#include "platform/Trace.h"

#include <deque>
#include <map>

namespace
{
wxString Text(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

void PlanFile(FileList& plan, const FileList& latest, const wxString& name)
{
    plan.names.push_back(name);
    plan.size[name] = LookUp(latest.size, name);
    plan.url[name] = LookUp(latest.url, name);
    plan.hash[name] = LookUp(latest.hash, name);
    plan.thisversion[name] = LookUp(latest.thisversion, name);
    plan.usepath[name] = LookUp(latest.usepath, name);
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
    case AnswerNotJson:
        return true;
    case AnswerNone:
        PostNotification(100, Text("已是最新版本 不需要更新"));
        return false;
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
    for (const wxString& name : m_latest.names)
        PlanFile(m_plan, m_latest, name);
}

// Gives exactly the result of searching the installed list from its start
// for each newest file in turn (first match, plan order, removal order),
// without the quadratic cost: a queue of positions per installed name
// stands for "the first entry not yet taken".
void UpdateContext::CompareVersions()
{
    WriteTrace(Text("=================文件对比===============================================\n"));
    std::map<wxString, std::deque<size_t>> positions;
    for (size_t i = 0; i < m_installed.names.size(); ++i)
        positions[m_installed.names[i]].push_back(i);
    std::vector<bool> taken(m_installed.names.size(), false);

    for (const wxString& name : m_latest.names)
    {
        const auto found = positions.find(name);
        if (found != positions.end() && !found->second.empty())
        {
            taken[found->second.front()] = true;
            found->second.pop_front();
            if (LookUp(m_latest.hash, name) == LookUp(m_installed.hash, name))
            {
                WriteTrace(Text("完全相同 直接杀掉：") + name + "\n");
                continue;
            }
            WriteTrace(Text("需要更新文件：") + name + "\n");
        }
        else
        {
            WriteTrace(Text("新增文件：") + name + "\n");
        }
        PlanFile(m_plan, m_latest, name);
    }
    m_latest.names.clear();
    WriteTrace(Text("=================文件对比结束===============================================\n"));

    std::vector<wxString> remaining;
    for (size_t i = 0; i < taken.size(); ++i)
    {
        if (!taken[i])
            remaining.push_back(m_installed.names[i]);
    }
    m_installed.names.swap(remaining);
    if (m_installed.names.empty())
        return;
    m_hasRemovals = true;
    m_removals.Clear();
    for (const wxString& name : m_installed.names)
    {
        WriteTrace(Text("需要删除文件") + name + "\n");
        m_removals.names.push_back(name);
        m_removals.usepath[name] = LookUp(m_installed.usepath, name);
    }
}

/*
 * Runs one update on a joinable background thread. It clears temporary leftovers, asks the main
 * program to close and waits for it, deletes the removed files, downloads the planned ones, and
 * records the new version before asking for a restart. It talks to the window only through context
 * notifications, and it reads the plan and the download streams from the shared context. Every
 * wait goes through Pause, so a stop request ends the run at the next look, with no version
 * written and no restart asked for.
 */
#include "MyThread.h"

#include "Downloader.h"
#include "HttpInputStream.h"
#include "InstallPaths.h"
#include "Pacing.h"
#include "ProgramFolder.h"
#include "ReplacementFile.h"
#include "Text.h"
#include "UpdateContext.h"
#include "VersionStore.h"

#include "platform/Trace.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// After this many polls without an answer the request is made again.
const int kPollsBeforeAsking = 10;

// The usual decimal rule: leading blanks and a sign, then digits up to the
// first other character; 0 when there are none.
long ParseSize(const wxString& text)
{
    // Example: " 1024kb" gives 1024, "-5" gives -5 and "" gives 0; text out of range saturates at
    // the limits of long.
    return std::strtol(text.utf8_string().c_str(), nullptr, 10);
}

bool IsRegularFile(const wxString& path)
{
    struct stat info;
    return ::stat(path.fn_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void TraceRefused(const wxString& name)
{
    WriteTrace(Text("拒绝清单条目（路径或地址不合规）：") + name + "\n");
}
} // namespace

// The pacing is copied here once, so a later SetPacing does not reach a running worker; the chunk
// pause keeps its state across all files of the run.
MyThread::MyThread(UpdateContext* context)
    : wxThread(wxTHREAD_JOINABLE)
    , m_context(context)
    , m_pacing(GetPacing())
    , m_chunkPause(m_pacing.chunkMs)
{
}

MyThread::~MyThread() = default;

void MyThread::OnExit()
{
    // Runs on the worker thread whichever way Entry returned, so a stopped worker also leaves the
    // context's list.
    m_context->RemoveWorker(this);
}

wxThread::ExitCode MyThread::Entry()
{
    // Nothing the toolkit would log during the run may bother the user.
    wxLogNull quiet;
    UpdateContext& context = *m_context;
    RemoveLeftovers();

    if (!Pause(m_pacing.stepMs))
        return 0;
    context.PostNotification(NotifyCloseMain, Text("检测到更新正在关闭Ravelto。。"));
    if (!Pause(m_pacing.stepMs) || !WaitForMainProgram())
        return 0;

    context.PostNotification(NotifyResetGauge, Text("开始检查文件"));
    bool failed = false;
    if (!Pause(m_pacing.stepMs) || !DeleteRemovedFiles(failed) || !Pause(m_pacing.stepMs) ||
        !DownloadPlannedFiles(failed))
        return 0;

    // A run with a failed file, or whose version cannot be recorded, keeps
    // the old version on record, so that the next check offers the same
    // update again.
    if (!failed && !WriteLocalVersion(context.m_latestName, context.m_latestVersion))
    {
        WriteTrace(Text("版本记录写入失败\n"));
        failed = true;
    }
    context.SetRunFailed(failed);
    context.PostNotification(100, Text(failed ? "部分文件更新失败" : "完成"));
    if (!Pause(m_pacing.stepMs))
        return 0;
    // Reached only when no pause was cut short; a stopped run ends without a restart request.
    context.PostNotification(NotifyRestart, Text("完成"));
    return 0;
}

bool MyThread::Pause(unsigned milliseconds)
{
    return PauseUnlessStopped(milliseconds, [this] { return TestDestroy(); });
}

void MyThread::RemoveLeftovers()
{
    const UpdateContext& context = *m_context;
    // The version store's folder is always scanned, and the set keeps a folder shared by many
    // files from being read twice. Entries whose path is refused are left out here; the step that
    // meets them reports them.
    std::set<wxString> folders = {wxFileName(LocalVersionPath()).GetPath()};
    const auto addFolders = [&folders](const std::vector<wxString>& names, const FileTextMap& usepath) {
        for (const wxString& name : names)
        {
            wxString path;
            if (BuildInstallPath(LookUp(usepath, name), name, path))
                folders.insert(wxFileName(path).GetPath());
        }
    };
    addFolders(context.m_plan.names, context.m_plan.usepath);
    if (context.m_hasRemovals)
        addFolders(context.m_removals.names, context.m_removals.usepath);
    for (const wxString& folder : folders)
        ReplacementFile::RemoveLeftovers(folder);
}

bool MyThread::WaitForMainProgram()
{
    const wxString text = Text("检测到更新正在关闭Ravelto。。");
    int polls = 0;
    while (!m_context->IsMainClosed())
    {
        if (!Pause(m_pacing.pollMs))
            return false;
        m_context->PostNotification(NotifyPollMain, text);
        // With the default 1000 ms poll, the close request is repeated after eleven polls, about
        // every eleven seconds, followed by one step pause.
        if (++polls > kPollsBeforeAsking)
        {
            polls = 0;
            m_context->PostNotification(NotifyCloseMain, text);
            if (!Pause(m_pacing.stepMs))
                return false;
        }
    }
    return true;
}

bool MyThread::DeleteRemovedFiles(bool& failed)
{
    UpdateContext& context = *m_context;
    if (!context.m_hasRemovals)
        return true;
    context.PostNotification(NotifyResetGauge, Text("开始清理文件"));
    for (const wxString& name : context.m_removals.names)
    {
        context.PostNotification(NotifyResetGauge, Text("开始清理文件..") + name);
        if (!Pause(m_pacing.fileMs))
            return false;
        wxString path;
        // A refused entry marks the run failed but does not stop the other deletions.
        if (!BuildInstallPath(LookUp(context.m_removals.usepath, name), name, path))
        {
            TraceRefused(name);
            failed = true;
            continue;
        }
        // A file that is gone already or cannot go is passed over.
        if (IsRegularFile(path))
            ::unlink(path.fn_str());
    }
    // Cleared only after every entry was visited; a stop in the middle leaves the removals
    // pending.
    context.m_hasRemovals = false;
    return true;
}

bool MyThread::WaitForStream(const wxString& name)
{
    int emptyPolls = 0;
    for (;;)
    {
        // Sampled before the pause, so even a stream that is already there costs one poll interval
        // before the download starts.
        const bool arrived = m_context->GetDownloadStream() != nullptr;
        if (!Pause(m_pacing.pollMs))
            return false;
        if (arrived)
            return true;
        WriteTrace(Text("流为空 请求 链接 \n"));
        // After eleven empty polls the download is requested again.
        if (++emptyPolls > kPollsBeforeAsking)
        {
            emptyPolls = 0;
            m_context->PostNotification(NotifyOpenDownload, name);
        }
    }
}

bool MyThread::DownloadPlannedFiles(bool& failed)
{
    UpdateContext& context = *m_context;
    const FileList& plan = context.m_plan;
    for (const wxString& name : plan.names)
    {
        if (TestDestroy())
            return false;
        wxString path;
        // Both the target path and the URL must pass before anything is asked of the service.
        if (!BuildInstallPath(LookUp(plan.usepath, name), name, path) || !IsHttpUrl(LookUp(plan.url, name)))
        {
            TraceRefused(name);
            failed = true;
            continue;
        }
        context.PostNotification(NotifyChecking, name);
        if (!Pause(m_pacing.fileMs))
            return false;
        context.PostNotification(NotifyOpenDownload, name);
        if (!WaitForStream(name) || TestDestroy())
            return false;

        WriteTrace(path + Text("文件下载开始 \n"));
        // A missing or non-numeric size arrives as 0, and the stop test is this thread's own.
        const bool ok = DownloadFile(
            context, [this] { return TestDestroy(); }, m_chunkPause, path, ParseSize(LookUp(plan.size, name)),
            LookUp(plan.hash, name));
        WriteTrace(path + Text("文件下载开始\n"));
        if (!Pause(m_pacing.stepMs))
            return false;
        WriteTrace(path + Text(ok ? "文件下载成功\n" : "文件下载失败\n"));
        if (!Pause(m_pacing.stepMs))
            return false;
        // A failed file does not stop the remaining files, but it stops the version from being
        // recorded at the end.
        if (!ok)
            failed = true;
    }
    return true;
}

MyThread* CreateWorker(UpdateContext& context)
{
    MyThread* worker = new MyThread(&context);
    if (worker->Create() != wxTHREAD_NO_ERROR)
    {
        // A thread that never runs would never leave the list of workers.
        delete worker;
        wxLogError("Can't create thread!");
        return nullptr;
    }
    context.AddWorker(worker);
    return worker;
}

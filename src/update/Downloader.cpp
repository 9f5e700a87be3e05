#include "Downloader.h"

#include "Fingerprint.h"
#include "HttpInputStream.h"
#include "InstallPaths.h"
#include "ReplacementFile.h"
#include "Text.h"
#include "UpdateContext.h"

#include "platform/Trace.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
const size_t kChunkSize = 10240;

// The limit of a body whose manifest gives no usable size.
const std::uint64_t kUnsizedBodyLimit = std::uint64_t(1) << 30;

// Where a download goes while it arrives: the target's replacement file,
// fingerprinted as it is written so the content is never read twice.
class DownloadOutput
{
public:
    explicit DownloadOutput(const wxString& target)
        : m_file(target)
    {
    }

    bool IsOk() const { return m_file.IsOk(); }
    void Write(const void* data, size_t length)
    {
        m_fingerprint.Update(data, length);
        m_file.Write(data, length);
    }
    std::uint64_t GetLength() const { return m_file.GetLength(); }
    ReplacementFile& File() { return m_file; }
    std::string HexDigest() { return m_fingerprint.HexDigest(); }

private:
    ReplacementFile m_file;
    Fingerprint m_fingerprint;
};

void TracePath(const wxString& path, const char* text)
{
    WriteTrace(path + Text(text));
}

// The stream is given back on every path that found one; the two traces
// around it mark that for whoever follows a run.
void ReleaseStream(UpdateContext& context, const wxString& path)
{
    TracePath(path, "===========流初始化===========\n");
    context.SetDownloadStream(nullptr);
    TracePath(path, "===========流初始化===========\n");
}

// The most bytes a body announced with this size may bring.
std::uint64_t BodyLimit(long size)
{
    const bool usable = size > 0 && static_cast<unsigned long>(size) <= UINT32_MAX;
    return usable ? static_cast<std::uint64_t>(size) : kUnsizedBodyLimit;
}

// One read of at most kChunkSize bytes (and at most one byte beyond the
// body's limit) into the output, with its progress notification and pause.
void DownloadChunk(UpdateContext& context, SteadyPause& chunkPause, DownloadOutput& output, long size)
{
    char buffer[kChunkSize];
    const std::uint64_t room = BodyLimit(size) + 1 - std::min(output.GetLength(), BodyLimit(size));
    const size_t wanted = static_cast<size_t>(std::min<std::uint64_t>(sizeof buffer, room));
    const size_t got = context.GetDownloadStream()->Read(buffer, wanted).LastRead();
    output.Write(buffer, got);

    // Both as 32-bit values, as the service states sizes; no clamping, so the
    // byte that shows a body longer than announced shows just above 100.
    const std::uint32_t length = static_cast<std::uint32_t>(output.GetLength());
    const std::uint32_t expected = static_cast<std::uint32_t>(size);
    const double percentage = expected == 0 ? 0.0 : static_cast<double>(length) / expected * 100.0;
    WriteTrace(Text("===========循环下载进度 "));
    WriteTrace(wxString::Format("%g", percentage));
    WriteTrace("===========\n ");
    // A size far below the body's length must not overflow the code.
    const int code = percentage >= INT_MAX ? INT_MAX : static_cast<int>(percentage);
    context.PostNotification(code, NOTIFY_KEEP_LABEL);
    chunkPause.Pause();
}
} // namespace

bool DownloadFile(UpdateContext& context, const StopTest& stopped, SteadyPause& chunkPause, const wxString& path,
                  long size, const wxString& hash)
{
    TracePath(path, "=====================文件下载开始==================\n");
    MakeParentFolders(path, wxTOKEN_RET_EMPTY);
    TracePath(path, "===========创建目录===========\n");
    if (stopped())
        return false;
    TracePath(path, "===========判断流===========\n");
    if (context.GetDownloadStream() == nullptr)
    {
        TracePath(path, "===========流初始化===========\n");
        return false;
    }
    TracePath(path, "===========判断流成功===========\n");
    DownloadOutput output(path);
    TracePath(path, "===========输出===========\n");
    if (!output.IsOk())
    {
        ReleaseStream(context, path);
        return false;
    }
    TracePath(path, "===========输出流OK===========\n");
    // A stream of ours waits for data in short slices, so that a stop is
    // seen while the server stalls.
    if (HttpInputStream* http = dynamic_cast<HttpInputStream*>(context.GetDownloadStream()))
        http->SetGiveUp(stopped);
    const std::uint64_t limit = BodyLimit(size);
    for (;;)
    {
        wxInputStream* in = context.GetDownloadStream();
        if (in->Eof() || in->GetLastError() != wxSTREAM_NO_ERROR)
            break;
        if (output.GetLength() > limit)
        {
            TracePath(path, "===========下载内容超过清单大小===========\n");
            break;
        }
        TracePath(path, "===========循环下载OK===========\n");
        if (stopped())
            break;
        TracePath(path, "===========循环下载===========\n");
        DownloadChunk(context, chunkPause, output, size);
    }
    // Stopped, between chunks or while the stream waited for data.
    if (stopped())
    {
        output.File().Discard();
        context.SetDownloadStream(nullptr);
        return false;
    }
    TracePath(path, "===========读取最后===========\n");
    const bool complete = context.GetDownloadStream()->Eof() && output.GetLength() <= limit;
    const bool ok = complete && SameFingerprint(output.HexDigest(), hash.utf8_string()) && output.File().Commit();
    if (!ok)
        output.File().Discard();
    ReleaseStream(context, path);
    return ok;
}

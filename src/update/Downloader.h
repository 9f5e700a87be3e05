#ifndef RAVELTO_UPDATE_DOWNLOADER_H
#define RAVELTO_UPDATE_DOWNLOADER_H

#include "Fingerprint.h"
#include "ReplacementFile.h"

#include <wx/string.h>

class MyThread;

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
    void Write(const void* data, size_t length);
    std::uint64_t GetLength() const { return m_file.GetLength(); }
    ReplacementFile& File() { return m_file; }
    std::string HexDigest() { return m_fingerprint.HexDigest(); }

private:
    ReplacementFile m_file;
    Fingerprint m_fingerprint;
};

// A body never brings more than its announced size; where the manifest
// gives no usable size (missing, not a number, 0 or less, or beyond 32
// bits) it may bring at most this much.
const std::uint64_t kUnsizedBodyLimit = std::uint64_t(1) << 30;

// The most bytes a body announced with this size may bring.
std::uint64_t BodyLimit(long size);

// Copies the worker's handed-over download stream into the file at path,
// which is replaced only when the whole body has arrived, its fingerprint
// equals hash (letter case aside) and the new content is safely on disk.
// The stream is released in every case in which one was held. A body that
// passes its BodyLimit fails at once; no more than one byte beyond the
// limit is ever written.
bool DownloadFile(MyThread* worker, const wxString& path, long size, const wxString& hash);

// One read of at most 10240 bytes (and at most one byte beyond the body's
// limit) into the output, with its progress notification and pause.
void DownloadChunk(DownloadOutput& output, MyThread* worker, long size);

// Creates every missing folder on a file's path.
bool MakeDirs(const wxString& path);

#endif

#ifndef RAVELTO_UPDATE_REPLACEMENTFILE_H
#define RAVELTO_UPDATE_REPLACEMENTFILE_H

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The new content of a file, written beside it under a name that is clearly
// ours (".ravelto-part-XXXXXX", of one length whatever the target's name, so
// that a target with a name near the system's limit still has one) and moved
// over it in one rename once complete. Until Commit the old file stays
// exactly as it was, whatever happens to the process; an object destroyed
// without Commit removes its temporary file.
class ReplacementFile
{
public:
    explicit ReplacementFile(const wxString& target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Whether the temporary file could be created.
    bool IsOk() const { return m_fd >= 0; }
    // False once any write has failed; the file is then never committed.
    bool Write(const void* data, std::size_t length);
    std::uint64_t GetLength() const { return m_length; }

    // Flushes the content to disk, gives it the target's permission bits
    // (for a new file 0644, or 0755 for a program: ELF header or "#!") and
    // renames it over the target, then flushes the folder so that the rename
    // survives a power loss. False, with the target untouched and the
    // temporary file gone, when any step fails.
    bool Commit();
    void Discard();

    const std::string& TemporaryPath() const { return m_tempPath; }

    // Whether a file name is one of our temporary names.
    static bool IsTemporaryName(const std::string& name);
    // Removes the temporary files a crashed run left in a folder (regular
    // files with our exact name pattern, nothing else); how many went.
    static int RemoveLeftovers(const wxString& folder);

private:
    int NewFileMode() const;

    std::string m_target;
    std::string m_tempPath;
    int m_fd;
    bool m_writeFailed;
    std::uint64_t m_length;
    unsigned char m_head[4];
    std::size_t m_headLength;
};

// Flushes a folder's entries (renames, removals) to disk.
bool SyncFolder(const std::string& folder);

#endif

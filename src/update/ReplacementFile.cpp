/*
 * Writes a file's new content into a uniquely named temporary file beside the target and moves it
 * over the target by rename only in Commit; otherwise the temporary file is removed. Write keeps
 * the first four bytes so that Commit can give a new file an executable mode. The static helpers
 * recognise and remove temporary files left by earlier runs, and SyncFolder flushes a folder after
 * a rename or removal.
 */
#include "ReplacementFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const char kTemporaryPrefix[] = ".ravelto-part-";
// mkostemp's six random characters.
const std::size_t kRandomLength = 6;

std::string FolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    // The folder keeps its trailing slash; a bare name's folder is the current one.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}
} // namespace

ReplacementFile::ReplacementFile(const wxString& target)
    : m_target(target.utf8_string())
    , m_fd(-1)
    , m_writeFailed(false)
    , m_length(0)
    , m_head()
    , m_headLength(0)
{
    const std::string::size_type slash = m_target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1);
    const std::string pattern = folder + kTemporaryPrefix + std::string(kRandomLength, 'X');
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // O_CLOEXEC keeps the descriptor out of programs the process starts. On failure m_tempPath
    // stays empty and m_fd stays below 0, which every later call checks.
    m_fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (m_fd >= 0)
        m_tempPath = buffer.data();
}

ReplacementFile::~ReplacementFile()
{
    Discard();
}

bool ReplacementFile::Write(const void* data, std::size_t length)
{
    if (m_fd < 0 || m_writeFailed)
        return false;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Copies only the bytes that fall within the file's first four. Example: a first write of 2
    // bytes fills head[0..1]; a second write of 5 bytes fills head[2..3] from its bytes 0 and 1.
    while (m_headLength < sizeof m_head && length > 0 && m_headLength < m_length + length)
    {
        m_head[m_headLength] = bytes[m_headLength - m_length];
        ++m_headLength;
    }
    std::size_t done = 0;
    while (done < length)
    {
        const ssize_t written = ::write(m_fd, bytes + done, length - done);
        // An interrupted write is retried and a short write resumes where it stopped; a zero or
        // failed write marks the file failed for good.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            m_writeFailed = true;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    m_length += length;
    return true;
}

int ReplacementFile::NewFileMode() const
{
    static const unsigned char elf[4] = {0x7f, 'E', 'L', 'F'};
    const bool isElf = m_headLength == 4 && std::memcmp(m_head, elf, 4) == 0;
    const bool isScript = m_headLength >= 2 && m_head[0] == '#' && m_head[1] == '!';
    return isElf || isScript ? 0755 : 0644;
}

bool ReplacementFile::Commit()
{
    if (m_fd < 0)
        return false;
    struct stat existing;
    // stat follows symlinks, so the mode comes from the file the target resolves to; the mask
    // keeps the permission bits without the file type.
    const int mode = ::stat(m_target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
    bool ok = !m_writeFailed && ::fchmod(m_fd, mode) == 0 && ::fsync(m_fd) == 0;
    // close runs whatever came before it, and its failure also fails the commit.
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    if (ok && std::rename(m_tempPath.c_str(), m_target.c_str()) == 0)
    {
        m_tempPath.clear();
        SyncFolder(FolderOf(m_target));
        return true;
    }
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    return false;
}

void ReplacementFile::Discard()
{
    if (m_fd >= 0)
    {
        ::close(m_fd);
        m_fd = -1;
    }
    // Clearing the path makes Discard harmless after Commit or on a second call.
    if (!m_tempPath.empty())
    {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

bool ReplacementFile::IsTemporaryName(const std::string& name)
{
    const std::size_t prefix = sizeof kTemporaryPrefix - 1;
    if (name.size() != prefix + kRandomLength || name.compare(0, prefix, kTemporaryPrefix) != 0)
        return false;
    for (std::size_t i = prefix; i < name.size(); ++i)
    {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

int ReplacementFile::RemoveLeftovers(const wxString& folder)
{
    const std::string path = folder.utf8_string();
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir))
    {
        if (!IsTemporaryName(entry->d_name))
            continue;
        struct stat info;
        // Symlinks are not followed, so a link or folder bearing our name is left alone.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    if (removed > 0)
        SyncFolder(path);
    return removed;
}

bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

/*
 * Sets up a throw-away folder tree for one benchmark run and removes it again when the Workspace
 * is destroyed. The constructor creates a unique root with mkdtemp, makes the install/skinfiles,
 * minimal and home folders, and copies the updater, the skin package and the minimal program into
 * them. It never throws: the first failure is kept as a message that Problem() returns, and the
 * later steps are skipped. ChildEnvironment hands a child process this process's environment with
 * HOME pointed at the workspace's own home folder.
 */
#include "Workspace.h"

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
fs::path MakeTemporaryFolder()
{
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp rewrites the trailing XXXXXX in place,
    // so the pattern must be a writable buffer and then holds the created path.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ravelto-startup-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return fs::path();
    return fs::path(pattern);
}
}

Workspace::Workspace(const fs::path& updater, const fs::path& skinPackage, const fs::path& minimal)
    : m_root(MakeTemporaryFolder())
{
    if (m_root.empty())
    {
        m_problem = "cannot create a temporary folder";
        return;
    }
    std::error_code error;
    fs::create_directories(m_root / "install" / "skinfiles", error);
    // Each step runs only while error is still clear, so the message reports the first failing
    // step and nothing after it is attempted.
    if (!error)
        fs::create_directories(m_root / "minimal", error);
    if (!error)
        fs::create_directories(m_root / "home", error);
    if (!error)
        fs::copy_file(updater, UpdaterProgram(), error);
    if (!error)
        fs::copy_file(skinPackage, m_root / "install" / "skinfiles" / "update_skin.zip", error);
    if (!error)
        fs::copy_file(minimal, MinimalProgram(), error);
    if (error)
        m_problem = "cannot lay out " + m_root.string() + ": " + error.message();
}

Workspace::~Workspace()
{
    // An empty root means mkdtemp failed, so there is nothing to remove.
    if (m_root.empty())
        return;
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

std::string Workspace::UpdaterProgram() const
{
    return (m_root / "install" / "RaveltoUpdater").string();
}

std::string Workspace::MinimalProgram() const
{
    return (m_root / "minimal" / "minimal_frame").string();
}

std::vector<std::string> Workspace::ChildEnvironment() const
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
    {
        // Every inherited HOME entry is dropped, so the result carries exactly one HOME, the
        // workspace's.
        if (std::strncmp(*entry, "HOME=", 5) != 0)
            environment.emplace_back(*entry);
    }
    environment.push_back("HOME=" + (m_root / "home").string());
    return environment;
}

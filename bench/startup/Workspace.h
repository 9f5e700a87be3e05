#ifndef RAVELTO_BENCH_STARTUP_WORKSPACE_H
#define RAVELTO_BENCH_STARTUP_WORKSPACE_H

#include <filesystem>
#include <string>
#include <vector>

// A throw-away folder for one benchmark: an installation folder with the
// updater and its skin package, the minimal program beside it, and a home
// folder of its own for both, so that the updater's per-user lock cannot
// meet a lock of someone else's updater on the same machine.
class Workspace
{
public:
    Workspace(const std::filesystem::path& updater, const std::filesystem::path& skinPackage,
              const std::filesystem::path& minimal);
    ~Workspace();

    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // Empty when the folder could not be laid out; then Problem() says why.
    const std::string& Problem() const { return m_problem; }

    std::string UpdaterProgram() const;
    std::string MinimalProgram() const;
    // This process's environment with HOME moved into the workspace.
    std::vector<std::string> ChildEnvironment() const;

private:
    std::filesystem::path m_root;
    std::string m_problem;
};

#endif

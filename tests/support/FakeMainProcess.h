#ifndef RAVELTO_TESTS_FAKEMAINPROCESS_H
#define RAVELTO_TESTS_FAKEMAINPROCESS_H

#include <wx/string.h>

#include <sys/types.h>

#include <chrono>

// A real process standing in for the main program. The constructor copies
// the stand-in into `folder` under `fileName`, starts it there and returns
// once it handles quit requests. It exits on SIGTERM, or, with
// `ignoreTermSeconds`, that many seconds after the first SIGTERM (a main
// program slow to quit). Failures to start throw std::runtime_error.
//
// Form::Script starts a "#!/bin/sh" script of that name instead: its process
// runs the shell, and the system's short task name is the script's name cut
// to 15 characters. It exits on SIGTERM; it cannot delay.
//
// The destructor kills (SIGKILL) and reaps the process if it still runs.
// The process runs in a process group of its own.
class FakeMainProcess
{
public:
    enum class Form
    {
        Program,
        Script
    };

    explicit FakeMainProcess(const wxString& folder, const wxString& fileName = "Ravelto.exe",
                             int ignoreTermSeconds = 0, Form form = Form::Program);
    ~FakeMainProcess();
    FakeMainProcess(const FakeMainProcess&) = delete;
    FakeMainProcess& operator=(const FakeMainProcess&) = delete;

    long Pid() const { return static_cast<long>(m_pid); }
    // Where the started file lies.
    const wxString& Path() const { return m_path; }

    // False once the process has ended; reaps it then.
    bool IsRunning();
    bool WaitForExit(std::chrono::milliseconds timeout);

private:
    void Start(int ignoreTermSeconds, Form form);

    wxString m_path;
    pid_t m_pid = 0;
    bool m_reaped = false;
};

#endif

/*
 * Sets up what an end-to-end test runs against. It provides a release store folder whose
 * releases.json grows with each Add, and a ravelto-publish child process whose first output line
 * gives its loopback host and port. It also provides a proxy that can sit between updater and
 * service, and an installation folder holding the updater, its HTTP module, a skin package and
 * updater.ini. Tests point the installation at the service or the proxy with UseService before
 * starting an UpdaterProcess. That process gets its own HOME and runtime folder, so its lock is
 * the test's alone; process searches read /proc, and every wait polls until Patience runs out.
 */
#include "EndToEndFixture.h"

#include "SkinPackageFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <sstream>

namespace
{
// Pauses of the worker, short enough for a run of a few seconds.
const char ShortPacing[] = "[pacing]\nstep_ms=50\nfile_ms=10\nchunk_ms=0\npoll_ms=50\n";

// The ASSERT macros in this void helper return only from the helper, not from the calling test:
// the test is marked failed but goes on. An executable copy gets owner read, write and execute and
// nothing else.
void CopyInto(const wxString& from, const wxString& to, bool executable)
{
    ASSERT_TRUE(wxFileName::Mkdir(wxFileName(to).GetPath(), 0755, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxCopyFile(from, to)) << to;
    if (executable)
    {
        ASSERT_TRUE(wxFileName(to).SetPermissions(wxS_IRUSR | wxS_IWUSR | wxS_IXUSR));
    }
}

// Each file goes to its relative path under `below`, which is empty for the installation root and
// "VERSION/" in the store. The sample main program is then copied in as Ravelto.exe, so every
// release carries the same main program bytes.
void WriteFiles(const TempDir& folder, const wxString& below, const ReleaseFiles& files)
{
    for (const auto& file : files)
        folder.Write(below + wxString::FromUTF8(file.first), file.second);
    CopyInto(RAVELTO_SAMPLE_MAIN, folder.Sub(below + "Ravelto.exe"), true);
}

// Only &, < , > and the double quote are escaped; every other byte, UTF-8 included, passes through
// unchanged.
std::string XmlAttribute(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}
} // namespace

// Matches the text WriteLocalVersion builds for names and versions without tabs or line breaks, so
// tests can compare the file byte for byte.
std::string UsersXml(const std::string& name, const std::string& version)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<users Version=\"1.0\">\n  <user name=\"" + XmlAttribute(name) +
           "\" version=\"" + XmlAttribute(version) + "\"/>\n</users>\n";
}

// The whole of releases.json is written again after each Add, listing releases in the order added.
// For example, after 1.0 then 2.0 it reads {"releases": [{"version": "1.0", "name": "Ravelto
// 1.0"}, {"version": "2.0", "name": "Ravelto 2.0"}]}. Versions and names go in unescaped.
void ReleaseStoreFolder::Add(const std::string& version, const std::string& name, const ReleaseFiles& files)
{
    WriteFiles(m_folder, wxString::FromUTF8(version) + "/", files);
    m_releases.emplace_back(version, name);
    std::string list;
    for (const auto& release : m_releases)
        list += (list.empty() ? "" : ", ") +
                ("{\"version\": \"" + release.first + "\", \"name\": \"" + release.second + "\"}");
    m_folder.Write("releases.json", "{\"releases\": [" + list + "]}\n");
}

namespace
{
std::vector<std::string> ServeCommand(const ReleaseStoreFolder& store, const std::vector<std::string>& options)
{
    // Port 0 lets the system choose a free port; the service reports the real one on its first
    // output line.
    std::vector<std::string> command = {RAVELTO_PUBLISH, "serve", store.Path().utf8_string(), "--listen",
                                        "127.0.0.1:0"};
    command.insert(command.end(), options.begin(), options.end());
    return command;
}
} // namespace

PublishService::PublishService(const ReleaseStoreFolder& store, const std::vector<std::string>& options)
    : m_process(ServeCommand(store, options))
{
    // "listening on http://127.0.0.1:PORT, newest version ..."
    const std::string line = m_process.ReadLine(Patience);
    const std::string prefix = "listening on http://";
    const std::string::size_type end = line.find(',');
    if (line.rfind(prefix, 0) == 0 && end != std::string::npos)
        m_hostPort = line.substr(prefix.size(), end - prefix.size());
    EXPECT_FALSE(m_hostPort.empty()) << "ravelto-publish said: " << line;
}

RewritingProxy::RewritingProxy(const std::string& serviceHostPort,
                               std::function<std::string(const std::string&)> rewrite)
    : m_rewrite(std::move(rewrite))
    , m_service(serviceHostPort)
{
    // The handler runs on the server's own threads, hence the atomic counters. Each GET opens a
    // fresh client to the service and passes the path on.
    m_server.Server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        httplib::Client service("http://" + m_service);
        const httplib::Result passed = service.Get(request.path);
        if (!passed)
        {
            response.status = 502;
            return;
        }
        response.status = passed->status;
        std::string body = passed->body;
        // Only version answers are rewritten, and Rewritten counts only bodies the rewrite really
        // changed. Signature requests pass through untouched but are counted.
        if (request.path.rfind("/Down/swupdate/t/pc/v/", 0) == 0)
        {
            body = m_rewrite(passed->body);
            m_rewritten += body != passed->body;
        }
        if (request.path.rfind("/Down/swupdate/t/pc/s/", 0) == 0)
            ++m_signatureRequests;
        response.set_content(body, passed->get_header_value("Content-Type"));
    });
}

std::string UnusedLoopbackHostPort()
{
    // Binding loopback to port 0 makes the system pick a port, which getsockname reads back. The
    // socket is closed without ever listening, so connections there are refused.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(listener);
    EXPECT_TRUE(bound);
    return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// SkinPackage::Missing writes no package at all.
Installation::Installation(SkinPackage skin)
{
    CopyInto(RAVELTO_UPDATER, Path("RaveltoUpdater"), true);
    // An installation holds the module the updater loads for its requests.
    CopyInto(RAVELTO_HTTP_MODULE, Path(RAVELTO_HTTP_MODULE_NAME), false);
    const wxString package = Path("skinfiles/update_skin.zip");
    if (skin == SkinPackage::Shipped)
        CopyInto(RAVELTO_SKIN_PACKAGE, package, false);
    else if (skin == SkinPackage::Broken)
        m_folder.Write("skinfiles/update_skin.zip", "PK\x03\x04 but no archive follows");
    else if (skin == SkinPackage::OverfilledGrid)
        WriteOverfilledGridPackage();
}

void Installation::WriteOverfilledGridPackage() const
{
    const wxString source = wxString::FromUTF8(RAVELTO_SKIN_SOURCE);
    PackageFiles files;
    wxArrayString images;
    wxDir::GetAllFiles(source + "/images", &images, "*.png");
    for (const wxString& image : images)
        files["images/" + wxFileName(image).GetFullName()] = ReadFileBytes(image);
    std::string xml = ReadFileBytes(source + "/skin.xml");
    const std::string frame = "<SimpleFrame name=\"PlayerFrame\"";
    // skin.xml must contain the frame's opening text; the guibuilder attribute is inserted right
    // after it.
    xml.replace(xml.find(frame), frame.size(), frame + " guibuilder=\"layout/grid.lay\"");
    files["skin.xml"] = xml;
    // The layout is stored as UTF-16LE text: a one-cell grid, G(1,1), given three items.
    const wxScopedCharBuffer layout = wxString("V{G(1,1){'a' 'b' 'c'}}").mb_str(wxMBConvUTF16LE());
    files["layout/grid.lay"] = std::string(layout.data(), layout.length());
    wxFileName::Mkdir(Path("skinfiles"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    WriteZipPackage(m_folder, "skinfiles/update_skin.zip", files);
}

Installation::~Installation()
{
    // Kills, with no grace, every process running this installation's Ravelto.exe, including one
    // the updater started again.
    for (const pid_t pid : ProcessesRunning(MainProgram()))
        ::kill(pid, SIGKILL);
}

void Installation::UseService(const std::string& hostPort, const std::string& publicKeys) const
{
    const std::string security = publicKeys.empty() ? std::string() : "[security]\npublic_keys=" + publicKeys + "\n";
    m_folder.Write("updater.ini", "[service]\nhost=" + hostPort + "\n" + ShortPacing + security);
}

void Installation::RecordVersion(const std::string& name, const std::string& version) const
{
    m_folder.Write("Users/Users.xml", UsersXml(name, version));
}

void Installation::Put(const ReleaseFiles& files) const
{
    WriteFiles(m_folder, wxString(), files);
}

std::vector<pid_t> ProcessesRunning(const std::string& executable)
{
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return found;
    while (const dirent* entry = ::readdir(proc))
    {
        char* end = nullptr;
        // Non-numeric entries of /proc, such as "self", are skipped.
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        char target[PATH_MAX];
        // readlink does not add a terminating NUL, hence the explicit length. Links that cannot be
        // read are skipped. On Linux, a program whose file was deleted reads as its path plus "
        // (deleted)" and does not match.
        const ssize_t length =
            ::readlink(("/proc/" + std::string(entry->d_name) + "/exe").c_str(), target, sizeof target);
        if (length > 0 && std::string(target, static_cast<std::size_t>(length)) == executable)
            found.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return found;
}

unsigned long long FileIdentity(const wxString& path)
{
    struct stat status;
    // Only the inode is compared, not the device. Replacing a file by rename gives a new inode;
    // rewriting it in place keeps the old one.
    return ::stat(path.utf8_str(), &status) == 0 ? static_cast<unsigned long long>(status.st_ino) : 0;
}

// env passes the variables to the updater alone. m_pid keeps the id after the child is reaped,
// when the ChildProcess's own Pid reads 0, which WaitForEnd relies on.
UpdaterProcess::UpdaterProcess(const Installation& installation, const wxString& home)
    : m_process({"/usr/bin/env", "HOME=" + home.utf8_string(), "XDG_RUNTIME_DIR=" + home.utf8_string(),
                 "NO_AT_BRIDGE=1", installation.Updater()})
    , m_pid(m_process.Pid())
{
}

WindowId UpdaterProcess::WaitForWindow()
{
    std::vector<WindowId> windows;
    // The predicate stores each poll's list. On time-out the last list may hold none or several
    // windows, and the result is then 0.
    RunLoopUntil([&] { return (windows = ShownWindows(m_pid)).size() == 1; }, Patience);
    return windows.size() == 1 ? windows.front() : 0;
}

std::vector<WindowId> UpdaterProcess::WaitForDialogs(std::size_t count)
{
    std::vector<WindowId> dialogs;
    // The list is rebuilt on every poll, so WaitForDialogs(0) waits until no dialog is shown.
    RunLoopUntil(
        [&] {
            dialogs.clear();
            for (const WindowId window : ShownWindows(m_pid))
            {
                if (IsDialog(window))
                    dialogs.push_back(window);
            }
            return dialogs.size() == count;
        },
        Patience);
    return dialogs;
}

bool UpdaterProcess::WaitForEnd(int* status)
{
    const int exitStatus = m_process.Wait(Patience);
    if (status != nullptr)
        *status = exitStatus;
    return m_process.Pid() == 0;
}

bool UpdaterProcess::Running()
{
    // The short wait reaps the child if it has ended, turning Pid to 0; otherwise it just lets the
    // 20 ms pass.
    m_process.Wait(std::chrono::milliseconds(20));
    return m_process.Pid() != 0;
}

bool ClickInWindow(WindowId window, const wxRect& place)
{
    const wxRect frame = WindowGeometry(window);
    if (frame.IsEmpty())
        return false;
    // `place` is in window coordinates. For a frame at (100,200) and a place of (10,20,30,26), the
    // click lands at (125,233).
    return ClickAt(frame.GetPosition() + wxPoint(place.x + place.width / 2, place.y + place.height / 2));
}

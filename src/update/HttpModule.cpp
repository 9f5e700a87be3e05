#include "HttpModule.h"

#include "platform/Process.h"
#include "platform/Trace.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <mutex>
#include <string>

namespace
{
// The folder of the running executable, which is not the installation
// folder the engine updates: tests point that one elsewhere.
std::string ExecutableFolder()
{
    const std::string program = OwnExecutablePath();
    return program.substr(0, program.rfind('/') + 1);
}

bool Exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

std::string& Fallback()
{
    static std::string path;
    return path;
}

// The program's folder first, then the fallback. When neither holds the
// module, the failure names the program's folder, where an installation
// keeps it. Empty when the program's folder is unknown and no fallback
// holds the module: a bare name would have the loader search for it.
std::string ModulePath()
{
    const std::string folder = ExecutableFolder();
    const std::string beside = folder.empty() ? std::string() : folder + RAVELTO_HTTP_MODULE_NAME;
    if ((beside.empty() || !Exists(beside)) && !Fallback().empty() && Exists(Fallback()))
        return Fallback();
    return beside;
}

HttpClient* OpenModule(std::string& why)
{
    const std::string path = ModulePath();
    if (path.empty())
    {
        why = "(the program's own folder is unknown)";
        return nullptr;
    }
    // Never closed: the client lives as long as the process.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        why = dlerror();
        return nullptr;
    }
    const auto factory = reinterpret_cast<HttpClientFactory>(dlsym(module, kHttpClientFactoryName));
    if (factory == nullptr)
    {
        why = dlerror();
        return nullptr;
    }
    return factory();
}
} // namespace

void SetHttpModuleFallback(const std::string& path)
{
    Fallback() = path;
}

HttpClient* LoadHttpClient()
{
    static std::once_flag once;
    static HttpClient* client = nullptr;
    std::call_once(once, [] {
        std::string why;
        client = OpenModule(why);
        if (client == nullptr)
            WriteTrace(wxString::FromUTF8("网络模块无法加载 ") + wxString::FromUTF8(why) + "\n");
    });
    return client;
}

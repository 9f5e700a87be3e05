#include "HttpModule.h"

#include "platform/Trace.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

namespace
{
std::string ProgramFolder()
{
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return std::string();
    const std::string program(path.data(), static_cast<size_t>(length));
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
// keeps it.
std::string ModulePath()
{
    const std::string beside = ProgramFolder() + RAVELTO_HTTP_MODULE_NAME;
    if (!Exists(beside) && !Fallback().empty() && Exists(Fallback()))
        return Fallback();
    return beside;
}

HttpClient* OpenModule(std::string& why)
{
    // Never closed: the client lives as long as the process.
    void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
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

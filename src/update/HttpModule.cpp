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

// What the module exports; both null unless it loaded whole.
struct ModuleExports
{
    HttpClient* client = nullptr;
    const Cryptography* cryptography = nullptr;
};

bool OpenModule(ModuleExports& exports, std::string& why)
{
    const std::string path = ModulePath();
    if (path.empty())
    {
        why = "(the program's own folder is unknown)";
        return false;
    }
    // Never closed: what it exports lives as long as the process.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        why = dlerror();
        return false;
    }
    const auto client = reinterpret_cast<HttpClientFactory>(dlsym(module, kHttpClientFactoryName));
    const auto cryptography = reinterpret_cast<CryptographyFactory>(dlsym(module, kCryptographyFactoryName));
    if (client == nullptr || cryptography == nullptr)
    {
        why = dlerror();
        return false;
    }
    exports.client = client();
    exports.cryptography = cryptography();
    return true;
}

const ModuleExports& LoadModule()
{
    static std::once_flag once;
    static ModuleExports exports;
    std::call_once(once, [] {
        std::string why;
        if (!OpenModule(exports, why))
            WriteTrace(wxString::FromUTF8("网络模块无法加载 ") + wxString::FromUTF8(why) + "\n");
    });
    return exports;
}
} // namespace

void SetHttpModuleFallback(const std::string& path)
{
    Fallback() = path;
}

HttpClient* LoadHttpClient()
{
    return LoadModule().client;
}

const Cryptography* LoadModuleCryptography()
{
    return LoadModule().cryptography;
}

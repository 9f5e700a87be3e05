#include "PublishCommand.h"

#include "AnswerSigning.h"
#include "KeygenCommand.h"
#include "ReleaseStore.h"
#include "ServiceContent.h"
#include "StaticExport.h"
#include "UpdateService.h"

#include <map>
#include <ostream>

namespace
{
const char* const kUsage =
    "usage: ravelto-publish check STORE\n"
    "       ravelto-publish serve STORE [--listen HOST:PORT] [--base-url URL] [--threads N]\n"
    "                                   [--signing-key PRIVATE.pem [--expires-in DAYS]]\n"
    "       ravelto-publish export STORE OUTDIR --base-url URL [--signing-key PRIVATE.pem [--expires-in DAYS]]\n"
    "       ravelto-publish keygen PRIVATE.pem\n";

// Below this many files the fingerprints take no time worth reporting.
const std::size_t kProgressFrom = 1000;

struct Arguments
{
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
};

bool SplitArguments(const std::vector<std::string>& args, Arguments& parsed)
{
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        if (args[i].rfind("--", 0) != 0)
            parsed.positional.push_back(args[i]);
        else if (i + 1 < args.size())
        {
            parsed.options[args[i]] = args[i + 1];
            ++i;
        }
        else
            return false;
    }
    return true;
}

int Usage(std::ostream& err, const std::string& why)
{
    if (!why.empty())
        err << "ravelto-publish: " << why << "\n";
    err << kUsage;
    return 2;
}

bool OnlyOptions(const Arguments& parsed, std::initializer_list<const char*> known, std::string& unknown)
{
    for (const auto& option : parsed.options)
    {
        bool found = false;
        for (const char* name : known)
            found = found || option.first == name;
        if (!found)
        {
            unknown = option.first;
            return false;
        }
    }
    return true;
}

// Scans and fingerprints the store; false, with every problem reported,
// when it is not fit to publish.
bool LoadStore(const std::string& root, ReleaseStore& store, std::ostream& err)
{
    store = ScanStore(root);
    const std::size_t total = store.FileCount();
    FingerprintStore(store, [&err, total](std::size_t done, std::size_t) {
        if (total >= kProgressFrom && (done % kProgressFrom == 0 || done == total))
            err << "fingerprints: " << done << " of " << total << " files\n" << std::flush;
    });
    for (const std::string& problem : store.problems)
        err << problem << "\n";
    return store.problems.empty();
}

bool SplitListen(const std::string& text, std::string& host, int& port)
{
    const std::string::size_type colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(digits);
    return port <= 65535;
}

int Check(const Arguments& parsed, std::ostream& out, std::ostream& err)
{
    if (parsed.positional.size() != 2 || !parsed.options.empty())
        return Usage(err, "check takes the store folder only");
    ReleaseStore store;
    if (!LoadStore(parsed.positional[1], store, err))
        return 1;
    out << store.releases.size() << " versions, " << store.FileCount() << " files, newest "
        << store.Newest().version << "\n";
    return 0;
}

int Serve(const Arguments& parsed, std::ostream& out, std::ostream& err,
          const std::function<void(UpdateService&)>& runUntilStopped)
{
    std::string unknown;
    if (parsed.positional.size() != 2 || !OnlyOptions(parsed, {"--listen", "--base-url", "--threads", kSigningKeyOption, kExpiresInOption}, unknown))
        return Usage(err, unknown.empty() ? "serve takes the store folder" : "unknown option " + unknown);
    std::string host;
    int port = 0;
    const auto listen = parsed.options.find("--listen");
    if (!SplitListen(listen == parsed.options.end() ? "127.0.0.1:8080" : listen->second, host, port))
        return Usage(err, "--listen wants HOST:PORT");
    std::size_t threads = kDefaultServiceThreads;
    const auto threadOption = parsed.options.find("--threads");
    if (threadOption != parsed.options.end())
    {
        const std::string& digits = threadOption->second;
        if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(digits) == 0)
            return Usage(err, "--threads wants a number from 1 to 9999");
        threads = static_cast<std::size_t>(std::stoi(digits));
    }

    BaseUrl base;
    std::string error;
    const auto baseOption = parsed.options.find("--base-url");
    if (baseOption != parsed.options.end() && !ParseBaseUrl(baseOption->second, base, error))
        return Usage(err, error);

    UpdateService service(threads);
    if (!service.Bind(host, port))
    {
        err << "cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    ReleaseStore store;
    if (!LoadStore(parsed.positional[1], store, err))
        return 1;
    const std::string hostInUrl = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    const std::string listening = "http://" + hostInUrl + ":" + std::to_string(service.Port());
    if (baseOption == parsed.options.end())
        ParseBaseUrl(listening, base, error);

    ServiceContent content = BuildServiceContent(store, base);
    if (const int status = SignServiceContent(parsed.options, content, err))
        return status;
    service.Publish(std::move(content));
    out << "listening on " << listening << ", newest version " << store.Newest().version << "\n" << std::flush;
    runUntilStopped(service);
    return 0;
}

int Export(const Arguments& parsed, std::ostream& out, std::ostream& err)
{
    std::string unknown;
    if (parsed.positional.size() != 3 || !OnlyOptions(parsed, {"--base-url", kSigningKeyOption, kExpiresInOption}, unknown))
        return Usage(err, unknown.empty() ? "export takes the store and the output folder" : "unknown option " + unknown);
    const auto baseOption = parsed.options.find("--base-url");
    if (baseOption == parsed.options.end())
        return Usage(err, "export needs --base-url");
    BaseUrl base;
    std::string error;
    if (!ParseBaseUrl(baseOption->second, base, error))
        return Usage(err, error);

    ReleaseStore store;
    if (!LoadStore(parsed.positional[1], store, err))
        return 1;
    ServiceContent content = BuildServiceContent(store, base);
    if (const int status = SignServiceContent(parsed.options, content, err))
        return status;
    error = ExportTree(store, base, content, parsed.positional[2]);
    if (!error.empty())
    {
        err << error << "\n";
        return 1;
    }
    out << "exported " << store.releases.size() << " versions, " << store.FileCount() << " files\n";
    return 0;
}
}

int RunPublish(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<void(UpdateService&)>& runUntilStopped)
{
    Arguments parsed;
    parsed.positional.push_back(args.empty() ? std::string() : args.front());
    if (args.empty() || !SplitArguments(args, parsed))
        return Usage(err, args.empty() ? "" : "an option lacks its value");
    const std::string& command = parsed.positional.front();
    if (command == "check")
        return Check(parsed, out, err);
    if (command == "serve")
        return Serve(parsed, out, err, runUntilStopped);
    if (command == "export")
        return Export(parsed, out, err);
    if (command == "keygen")
    {
        if (parsed.positional.size() != 2 || !parsed.options.empty())
            return Usage(err, "keygen takes the private key's file only");
        return RunKeygen(parsed.positional[1], out, err);
    }
    return Usage(err, "unknown command " + command);
}

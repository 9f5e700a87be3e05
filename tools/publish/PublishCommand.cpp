/*
 * Command-line front end for publishing a release store. A table of commands drives argument
 * parsing, the usage lines, the help text and the dispatch. RunPublish handles --help and
 * --version, finds the command named by the first argument, and shows its help if any argument
 * asks for it. Otherwise it parses the rest into an Invocation and calls the command's run with a
 * Session that bundles the streams, the terminal flag and the callback that keeps a service
 * running. Each command loads and fingerprints the store through LoadStore before it checks,
 * serves or exports. Exit status is 0 when done, 1 on failure and 2 for arguments that do not fit.
 */
#include "PublishCommand.h"

#include "AnswerSigning.h"
#include "KeygenCommand.h"
#include "ProgressLine.h"
#include "ReleaseStore.h"
#include "ServiceContent.h"
#include "StaticExport.h"
#include "UpdateService.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <stdexcept>

namespace
{
const char* const kProgram = "ravelto-publish";

// Options are keyed by the exact name in the table, such as "--listen"; Value returns a pointer,
// so an absent option differs from a flag's empty value.
struct Invocation
{
    std::vector<std::string> operands;
    // Flags are present with an empty value.
    std::map<std::string, std::string> options;

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    const std::string* Value(const std::string& name) const
    {
        const auto found = options.find(name);
        return found == options.end() ? nullptr : &found->second;
    }
};

// Holds only references, so a Session is meant to live no longer than the one command run it is
// made for.
struct Session
{
    std::ostream& out;
    std::ostream& err;
    bool terminal;
    // Serve hands its UpdateService to this callback and returns only after the callback does.
    const std::function<void(UpdateService&)>& runUntilStopped;
};

struct OptionRule
{
    const char* name;
    // What the value stands for; none for a flag.
    const char* value;
    const char* help;
    // A required option is shown without brackets in the usage line and checked after all
    // arguments are parsed.
    bool required = false;
};

struct CommandRule
{
    const char* name;
    std::vector<const char*> operands;
    const char* summary;
    std::vector<OptionRule> options;
    int (*run)(const Invocation&, Session&);
};

int Check(const Invocation& given, Session& session);
int Serve(const Invocation& given, Session& session);
int Export(const Invocation& given, Session& session);
int Keygen(const Invocation& given, Session& session);

// Each command with its operands and options: the parser, the usage and
// the help are all read from here.
const std::vector<CommandRule>& Commands()
{
    // Built once, on the first call; every function that looks up commands reads this same table.
    static const std::vector<CommandRule> commands = {
        {"check", {"STORE"}, "Reports the problems and warnings of a release store.", {}, Check},
        {"serve",
         {"STORE"},
         "Serves the store to updaters until Ctrl-C or SIGTERM, one access-log line per request.",
         {{"--listen", "HOST:PORT", "where to listen, 127.0.0.1:8080 by default; port 0 takes a free port"},
          {"--base-url", "URL", "start of every file URL, the listening address by default"},
          {"--threads", "N", "threads serving connections, one per core by default"},
          {"--quiet", nullptr, "no access log"},
          {kSigningKeyOption, "PRIVATE.pem", "sign every answer with this key (made by keygen)"},
          {kExpiresInOption, "DAYS", "with --signing-key: the signatures expire after DAYS days"}},
         Serve},
        {"export",
         {"STORE", "OUTDIR"},
         "Writes the answers and files as a static tree for a web server or CDN.",
         {{"--base-url", "URL", "start of every file URL", true},
          {"--link-from", "STORE", "hard-link the files from the store itself (the same STORE)"},
          {kSigningKeyOption, "PRIVATE.pem", "sign every answer with this key (made by keygen)"},
          {kExpiresInOption, "DAYS", "with --signing-key: the signatures expire after DAYS days"}},
         Export},
        {"keygen",
         {"PRIVATE.pem"},
         "Makes an Ed25519 key pair: writes the private key (owner-only) and prints the public key.",
         {},
         Keygen},
    };
    return commands;
}

// "--name VALUE", or the bare name of a flag.
std::string OptionText(const OptionRule& option)
{
    return std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
}

std::string UsageLine(const CommandRule& command)
{
    std::string line = std::string(kProgram) + " " + command.name;
    for (const char* operand : command.operands)
        line += std::string(" ") + operand;
    for (const OptionRule& option : command.options)
    {
        const std::string text = OptionText(option);
        // For export this gives "ravelto-publish export STORE OUTDIR --base-url URL [--link-from
        // STORE] ..." in table order.
        line += option.required ? " " + text : " [" + text + "]";
    }
    return line;
}

void GlobalUsage(std::ostream& to)
{
    const char* lead = "usage: ";
    for (const CommandRule& command : Commands())
    {
        to << lead << UsageLine(command) << "\n";
        // Later lines are indented by the width of "usage: ", so the commands line up under the
        // first one.
        lead = "       ";
    }
    to << lead << kProgram << " --help | --version\n"
       << "\"" << kProgram << " COMMAND --help\" describes a command.\n";
}

void CommandUsage(const CommandRule& command, std::ostream& to, bool withHelp)
{
    to << "usage: " << UsageLine(command) << "\n";
    if (!withHelp)
        return;
    to << command.summary << "\n";
    for (const OptionRule& option : command.options)
    {
        std::string text = OptionText(option);
        // Pads the option text to at least 22 columns, always leaving two spaces before the help.
        // "--listen HOST:PORT" is 18 characters and is padded to 22, while longer texts simply
        // push their help to the right.
        text.resize(std::max<std::size_t>(text.size() + 2, 22), ' ');
        to << "  " << text << option.help << "\n";
    }
}

int Refuse(std::ostream& err, const std::string& why, const CommandRule* command)
{
    err << kProgram << ": " << why << "\n";
    if (command)
        CommandUsage(*command, err, false);
    else
        GlobalUsage(err);
    // Usage errors go to err with the usage of the command, or of every command, and exit with 2.
    return 2;
}

bool IsHelp(const std::string& arg)
{
    return arg == "--help" || arg == "-h";
}

// Empty text when the arguments fit the command.
std::string ParseArguments(const CommandRule& command, const std::vector<std::string>& args, Invocation& given)
{
    // args[0] is the command's name, so parsing starts at 1. Anything not starting with '-', and a
    // lone "-", counts as an operand.
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg[0] != '-')
        {
            given.operands.push_back(arg);
            continue;
        }
        // Both "--name=value" and "--name value" are read; the name is the text before any '='.
        const std::string::size_type equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const auto found = std::find_if(command.options.begin(), command.options.end(),
                                        [&name](const OptionRule& option) { return name == option.name; });
        if (found == command.options.end())
            return "unknown option " + name;
        const OptionRule* known = &*found;
        if (given.Has(name))
            return name + " is given twice";
        if (known->value == nullptr && equals != std::string::npos)
            return name + " takes no value";
        // The next argument is taken as the value whatever it is, so "--listen --quiet" gives
        // --listen the value "--quiet"; only a value option at the very end is refused.
        if (known->value != nullptr && equals == std::string::npos && i + 1 == args.size())
            return name + " lacks its value (" + known->value + ")";
        given.options[name] = known->value == nullptr       ? std::string()
                              : equals != std::string::npos ? arg.substr(equals + 1)
                                                            : args[++i];
    }
    // Required options and operand counts are checked after the loop, so the order of arguments
    // does not matter.
    for (const OptionRule& option : command.options)
    {
        if (option.required && !given.Has(option.name))
            return std::string(command.name) + " needs " + option.name;
    }
    if (given.operands.size() != command.operands.size())
    {
        std::string wanted;
        for (const char* operand : command.operands)
            wanted += std::string(" ") + operand;
        return std::string(command.name) + " takes" + wanted;
    }
    return std::string();
}

ProgressLine::Pacing PacingFor(const Session& session)
{
    return session.terminal ? ProgressLine::ForTerminal() : ProgressLine::ForLog();
}

// Scans and fingerprints the store; false, with every problem reported,
// when it is not fit to publish. Warnings are reported either way.
bool LoadStore(const std::string& root, ReleaseStore& store, Session& session)
{
    // The progress total comes from BytesToFingerprint, and progress is reported on err, so out
    // carries only results.
    store = ScanStore(root);
    ProgressLine progress(session.err, session.terminal, PacingFor(session), "hashed", store.FileCount(),
                          BytesToFingerprint(store));
    FingerprintStore(store, [&progress](std::size_t files, std::uint64_t bytes) { progress.Update(files, bytes); });
    progress.Finish();
    for (const std::string& problem : store.problems)
        session.err << problem << "\n";
    for (const std::string& warning : store.warnings)
        session.err << "warning: " << warning << "\n";
    return store.problems.empty();
}

bool SplitListen(const std::string& text, std::string& host, int& port)
{
    // Splitting at the last colon lets "[::1]:8080" give host "::1" and port 8080. A leading colon
    // (no host) is refused, and brackets are stripped only around a longer host than "[]".
    const std::string::size_type colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string digits = text.substr(colon + 1);
    // At most five digits keeps stoi from overflowing before the 65535 check; port 0 passes and
    // lets the system choose.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(digits);
    return port <= 65535;
}

const CommandRule& CommandNamed(const char* name)
{
    for (const CommandRule& command : Commands())
    {
        if (std::string(command.name) == name)
            return command;
    }
    // Reached only when a name asked for here is missing from the table.
    throw std::logic_error(std::string("no command ") + name);
}

int Check(const Invocation& given, Session& session)
{
    ReleaseStore store;
    if (!LoadStore(given.operands[0], store, session))
        return 1;
    session.out << store.releases.size() << " versions, " << store.FileCount() << " files, newest "
                << store.Newest().version << "\n";
    return 0;
}

int Serve(const Invocation& given, Session& session)
{
    const CommandRule& command = CommandNamed("serve");
    std::string host;
    int port = 0;
    const std::string* listen = given.Value("--listen");
    if (!SplitListen(listen ? *listen : "127.0.0.1:8080", host, port))
        return Refuse(session.err, "--listen wants HOST:PORT", &command);
    std::size_t threads = DefaultServiceThreads();
    if (const std::string* digits = given.Value("--threads"))
    {
        // Four digits at most keep stoi in range, giving 1 to 9999; zero is refused, while "0005"
        // is read as 5.
        if (digits->empty() || digits->size() > 4 || digits->find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(*digits) == 0)
            return Refuse(session.err, "--threads wants a number from 1 to 9999", &command);
        threads = static_cast<std::size_t>(std::stoi(*digits));
    }
    BaseUrl base;
    std::string error;
    const std::string* baseUrl = given.Value("--base-url");
    if (baseUrl && !ParseBaseUrl(*baseUrl, base, error))
        return Refuse(session.err, error, &command);

    // Binding before the store is loaded means an unusable address is reported without first
    // hashing the whole store.
    UpdateService service(threads);
    if (!service.Bind(host, port))
    {
        session.err << "cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    ReleaseStore store;
    if (!LoadStore(given.operands[0], store, session))
        return 1;
    // An IPv6 host gets its brackets back for the URL, and Port() is used so that a requested port
    // 0 shows the real one.
    const std::string hostInUrl = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    const std::string listening = "http://" + hostInUrl + ":" + std::to_string(service.Port());
    if (!baseUrl)
        ParseBaseUrl(listening, base, error);

    ServiceContent content = BuildServiceContent(store, base);
    // A nonzero status from signing becomes the exit status as it is.
    if (const int status = SignServiceContent(given.options, content, session.err))
        return status;
    service.Publish(std::move(content));
    if (!given.Has("--quiet"))
        service.LogRequestsTo(session.out);
    service.LogProblemsTo(session.err);
    session.out << "listening on " << listening << ", newest version " << store.Newest().version << "\n" << std::flush;
    session.runUntilStopped(service);
    return 0;
}

int Export(const Invocation& given, Session& session)
{
    const CommandRule& command = CommandNamed("export");
    BaseUrl base;
    std::string error;
    // Dereferenced without a check because --base-url is required and ParseArguments has already
    // refused its absence.
    if (!ParseBaseUrl(*given.Value("--base-url"), base, error))
        return Refuse(session.err, error, &command);
    ExportOptions options;
    if (const std::string* linkFrom = given.Value("--link-from"))
    {
        // Named rather than implied, so that a store edited in place later
        // changes the tree only where the publisher asked for it.
        std::error_code same;
        // Refused both when the paths differ and when either cannot be compared, such as a path
        // that does not exist, which sets the error code.
        if (!std::filesystem::equivalent(*linkFrom, given.operands[0], same) || same)
            return Refuse(session.err, "--link-from names the store being exported", &command);
        options.linkFromStore = true;
    }

    ReleaseStore store;
    if (!LoadStore(given.operands[0], store, session))
        return 1;
    ServiceContent content = BuildServiceContent(store, base);
    if (const int status = SignServiceContent(given.options, content, session.err))
        return status;
    // The total for the progress line is the sum of the file sizes in every release.
    std::uint64_t bytes = 0;
    for (const Release& release : store.releases)
    {
        for (const StoredFile& file : release.files)
            bytes += file.size;
    }
    ProgressLine progress(session.err, session.terminal, PacingFor(session), "written", store.FileCount(), bytes);
    options.progress = [&progress](std::size_t files, std::uint64_t done) { progress.Update(files, done); };
    // ExportTree returns an empty text on success and a message otherwise; the progress line is
    // finished either way before reporting.
    error = ExportTree(store, base, content, given.operands[1], options);
    progress.Finish();
    if (!error.empty())
    {
        session.err << error << "\n";
        return 1;
    }
    session.out << "exported " << store.releases.size() << " versions, " << store.FileCount() << " files\n";
    return 0;
}

int Keygen(const Invocation& given, Session& session)
{
    return RunKeygen(given.operands[0], session.out, session.err);
}
}

int RunPublish(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<void(UpdateService&)>& runUntilStopped, bool errIsTerminal)
{
    if (args.empty())
        return Refuse(err, "a command is needed", nullptr);
    const std::string& first = args.front();
    if (IsHelp(first))
    {
        GlobalUsage(out);
        return 0;
    }
    if (first == "--version")
    {
        out << kProgram << " " << RAVELTO_PUBLISH_VERSION << "\n";
        return 0;
    }
    for (const CommandRule& command : Commands())
    {
        if (first != command.name)
            continue;
        // Every argument, including the command's own name, is scanned for help, so "serve STORE
        // --help" prints help even when other arguments are wrong.
        for (const std::string& arg : args)
        {
            if (IsHelp(arg))
            {
                CommandUsage(command, out, true);
                return 0;
            }
        }
        Invocation given;
        const std::string wrong = ParseArguments(command, args, given);
        if (!wrong.empty())
            return Refuse(err, wrong, &command);
        Session session{out, err, errIsTerminal, runUntilStopped};
        return command.run(given, session);
    }
    // An unmatched first argument that starts with '-' is reported as an option, anything else as
    // a command.
    return Refuse(err, (first[0] == '-' ? "unknown option " : "unknown command ") + first, nullptr);
}

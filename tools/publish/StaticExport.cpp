#include "StaticExport.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

const char* const kUnknownVersionFile = "Down/swupdate/t/pc/unknown-version";
const char* const kNginxFile = "nginx-server.conf";

namespace
{
bool WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

bool CopyFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    return fs::copy_file(from, to, error) && !error;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string ListenLine(const BaseUrl& base)
{
    const bool https = base.origin.rfind("https://", 0) == 0;
    const std::string authority = base.origin.substr(https ? 8 : 7);
    const std::string::size_type colon = authority.rfind(':');
    const bool hasPort = colon != std::string::npos && authority.find(']', colon) == std::string::npos;
    const std::string port = hasPort ? authority.substr(colon + 1) : (https ? "443" : "80");
    const std::string host = hasPort ? authority.substr(0, colon) : authority;
    std::string lines = "    listen " + port + (https ? " ssl" : "") + ";\n"
                        "    server_name " + host + ";\n";
    if (https)
        lines += "    # Fill in the certificate of " + host + ".\n"
                 "    ssl_certificate     /etc/ssl/certs/CHANGE-ME.pem;\n"
                 "    ssl_certificate_key /etc/ssl/private/CHANGE-ME.key;\n";
    return lines;
}

// Unknown versions, the empty one included (its path is the folder itself),
// find no answer file and get the fallback; nothing else is served.
std::string NginxServerBlock(const BaseUrl& base, const fs::path& root, const AnswerSignatures& signatures)
{
    const std::string answers = kAnswerPath;
    return "# The Ravelto update service as a static tree.\n"
           "server {\n" +
           ListenLine(base) +
           "    root " + Quoted(root.string()) + ";\n"
           "    autoindex off;\n"
           "\n"
           "    location " + answers + " {\n"
           "        types { }\n"
           "        default_type application/json;\n"
           "        try_files $uri /" + kUnknownVersionFile + ";\n"
           "    }\n"
           "    location = /" + kUnknownVersionFile + " {\n"
           "        internal;\n"
           "        types { }\n"
           "        default_type application/json;\n"
           "    }\n" +
           NginxSignatureLocations(signatures) +
           "    location " + base.path + "/files/ {\n"
           "        types { }\n"
           "        default_type application/octet-stream;\n"
           "        try_files $uri =404;\n"
           "    }\n"
           "    location / {\n"
           "        return 404;\n"
           "    }\n"
           "}\n";
}
}

std::string ExportTree(const ReleaseStore& store, const BaseUrl& base, const ServiceContent& content,
                       const std::string& outdir)
{
    std::error_code error;
    const fs::path root = fs::absolute(outdir, error);
    if (fs::exists(root, error) && !fs::is_empty(root, error))
        return outdir + ": not empty; export writes into a new or empty folder";
    if (!fs::create_directories(root, error) && error)
        return outdir + ": cannot be created";

    for (const auto& [version, body] : content.answers)
    {
        if (!WriteBytes(root / (kAnswerPath + 1) / version, body))
            return "cannot write the answer for " + version;
    }
    if (!WriteBytes(root / kUnknownVersionFile, content.fallback))
        return "cannot write the answer for unknown versions";
    for (const auto& [version, signature] : content.signatures.byVersion)
    {
        if (!WriteBytes(root / (kSignaturePath + 1) / version, signature))
            return "cannot write the signature for " + version;
    }
    if (!content.signatures.IsEmpty() && !WriteBytes(root / kUnknownVersionSignatureFile, content.signatures.fallback))
        return "cannot write the signature for unknown versions";

    const fs::path filesRoot = root / (base.path.empty() ? std::string() : base.path.substr(1)) / "files";
    for (const Release& release : store.releases)
    {
        for (const StoredFile& file : release.files)
        {
            if (!CopyFile(store.PathOf(release, file), filesRoot / release.version / file.relative))
                return "cannot copy " + release.version + "/" + file.relative;
        }
    }
    if (!WriteBytes(root / kNginxFile, NginxServerBlock(base, root, content.signatures)))
        return std::string("cannot write ") + kNginxFile;
    return std::string();
}

/*
 * Writes a release store and its service content out as a static folder tree that any web server
 * can serve, plus an nginx server block for it. ExportTree refuses a non-empty target, then writes
 * the answer and signature files for each version. It then passes every file of every release
 * through one FilePlacer, which hard-links repeated content to where it was first placed and
 * otherwise links from the store or copies, checking the source's stamp before and after. The
 * first error text ends the export and is returned, and an empty text means success.
 */
#include "StaticExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

const char* const kUnknownVersionFile = "Down/swupdate/t/pc/unknown-version";
const char* const kNginxFile = "nginx-server.conf";

namespace
{
// The stream state after close is the only success test, so a failure to create the folders shows
// up as a failed open.
bool WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

// Places the files of the tree and counts what it placed.
class FilePlacer
{
public:
    // Keeps a reference, so the options must outlive the placer; in ExportTree both live in the
    // same call.
    explicit FilePlacer(const ExportOptions& options)
        : m_options(options)
    {
    }

    // Empty text when the file is in place.
    std::string Place(const ReleaseStore& store, const Release& release, const StoredFile& file, const fs::path& to);

private:
    // A hard link fails when the target exists or the two paths lie on different file systems, and
    // the callers then fall back to another way.
    bool Link(const fs::path& from, const fs::path& to) const { return ::link(from.c_str(), to.c_str()) == 0; }
    bool Copy(int from, const fs::path& to);
    // Links add a whole file's size at once, while copies call this per chunk. Since m_files grows
    // only after a file is finished, progress during a copy still shows the previous file count.
    void Placed(std::uint64_t bytes)
    {
        m_bytes += bytes;
        if (m_options.progress)
            m_options.progress(m_files, m_bytes);
    }

    const ExportOptions& m_options;
    // The first place of each content, by its fingerprint and size.
    std::map<std::pair<std::string, std::uint64_t>, fs::path> m_placed;
    std::size_t m_files = 0;
    std::uint64_t m_bytes = 0;
};

// Example: the first file with key (h, 10) finds no entry, so it is opened in the store, checked,
// linked or copied, and its target is recorded. A later file with the same hash and size is linked
// to that target without reading the store, and it still counts 10 bytes.
std::string FilePlacer::Place(const ReleaseStore& store, const Release& release, const StoredFile& file,
                              const fs::path& to)
{
    const std::string where = release.version + "/" + file.relative;
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    // Content is matched by fingerprint and size together, so two files share one copy only when
    // both are equal.
    const auto key = std::make_pair(file.hash, file.size);
    const auto known = m_placed.find(key);
    bool copied = false;
    // If the link to the recorded place fails, the file is placed from the store as if its content
    // were new.
    if (known == m_placed.end() || !Link(known->second, to))
    {
        // The bytes must be those the manifests describe, so the file is
        // compared with its state when the fingerprint was taken, before
        // and after it is placed.
        const std::string source = store.PathOf(release, file);
        const int descriptor = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return "cannot read " + where;
        FileStamp stamp;
        bool same = StampOfDescriptor(descriptor, stamp) && stamp == file.stamp;
        const bool linked = same && m_options.linkFromStore && Link(source, to);
        copied = same && !linked && Copy(descriptor, to);
        // The second stamp check catches a change made while the bytes were being linked or
        // copied.
        same = same && StampOfDescriptor(descriptor, stamp) && stamp == file.stamp;
        ::close(descriptor);
        if (!same)
            return where + " changed since its fingerprint was taken; export again";
        if (!linked && !copied)
            return "cannot write " + where;
        // When a known key failed to link, emplace keeps the older path, so later duplicates still
        // try that one first.
        m_placed.emplace(key, to);
    }
    ++m_files;
    // A copy counted its bytes as it wrote them.
    Placed(copied ? 0 : file.size);
    return std::string();
}

// O_EXCL makes this fail when the target already exists. pread reads at explicit offsets, so the
// source descriptor's file position is never moved. The copy succeeds only when every write
// succeeded, the last read hit end of file (returned 0) and close succeeded.
bool FilePlacer::Copy(int from, const fs::path& to)
{
    const int descriptor = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    char buffer[1 << 16];
    off_t offset = 0;
    // Starting at 1 lets the loop run once; a read error (-1) ends it and makes the result false.
    ssize_t got = 1;
    bool written = true;
    while (written && got > 0)
    {
        got = ::pread(from, buffer, sizeof buffer, offset);
        // write may take only part of the buffer, so the rest is written in further rounds; a
        // result of 0 or less stops both loops.
        for (ssize_t done = 0; written && done < got;)
        {
            const ssize_t put = ::write(descriptor, buffer + done, static_cast<std::size_t>(got - done));
            written = put > 0;
            done += written ? put : 0;
        }
        if (got > 0)
        {
            offset += got;
            Placed(static_cast<std::uint64_t>(got));
        }
    }
    return ::close(descriptor) == 0 && written && got == 0;
}

// Backslash-escapes quotes and backslashes for the nginx root directive, for example a"b becomes
// "a\"b".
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
    std::string lines = "    listen " + port + (https ? " ssl" : "") +
                        ";\n"
                        "    server_name " +
                        host + ";\n";
    if (https)
        lines += "    # Fill in the certificate of " + host +
                 ".\n"
                 "    ssl_certificate     /etc/ssl/certs/CHANGE-ME.pem;\n"
                 "    ssl_certificate_key /etc/ssl/private/CHANGE-ME.key;\n";
    return lines;
}

// Unknown versions, the empty one included (its path is the folder itself),
// find no answer file and get the fallback; nothing else is served.
std::string NginxServerBlock(const BaseUrl& base, const fs::path& root, const AnswerSignatures& signatures)
{
    // "types { }" empties the MIME map so that default_type always applies. A version with no
    // answer file falls back to the unknown-version file, which is marked internal and so cannot
    // be requested directly. The final "location /" returns 404 for everything else.
    const std::string answers = kAnswerPath;
    return "# The Ravelto update service as a static tree.\n"
           "server {\n" +
           ListenLine(base) + "    root " + Quoted(root.string()) +
           ";\n"
           "    autoindex off;\n"
           "\n"
           "    location " +
           answers +
           " {\n"
           "        types { }\n"
           "        default_type application/json;\n"
           "        try_files $uri /" +
           kUnknownVersionFile +
           ";\n"
           "    }\n"
           "    location = /" +
           kUnknownVersionFile +
           " {\n"
           "        internal;\n"
           "        types { }\n"
           "        default_type application/json;\n"
           "    }\n" +
           NginxSignatureLocations(signatures) + "    location " + base.path +
           "/files/ {\n"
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

// The root is made absolute so that the root path written into the nginx block works from any
// working directory.
std::string ExportTree(const ReleaseStore& store, const BaseUrl& base, const ServiceContent& content,
                       const std::string& outdir, const ExportOptions& options)
{
    std::error_code error;
    const fs::path root = fs::absolute(outdir, error);
    if (fs::exists(root, error) && !fs::is_empty(root, error))
        return outdir + ": not empty; export writes into a new or empty folder";
    // create_directories returns false for a folder that already exists and is empty, so only a
    // set error code counts as failure.
    if (!fs::create_directories(root, error) && error)
        return outdir + ": cannot be created";

    for (const auto& [version, body] : content.answers)
    {
        // Skipping the leading slash matters because appending an absolute path to a
        // std::filesystem path replaces the whole path instead of extending it.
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
    // The fallback signature is written only when there are signatures at all.
    if (!content.signatures.IsEmpty() && !WriteBytes(root / kUnknownVersionSignatureFile, content.signatures.fallback))
        return "cannot write the signature for unknown versions";

    // Drops the leading slash of the base path, and an empty base path puts the files at
    // root/files; this matches the nginx location base.path + "/files/".
    const fs::path filesRoot = root / (base.path.empty() ? std::string() : base.path.substr(1)) / "files";
    FilePlacer placer(options);
    for (const Release& release : store.releases)
    {
        for (const StoredFile& file : release.files)
        {
            const std::string placed = placer.Place(store, release, file, filesRoot / release.version / file.relative);
            if (!placed.empty())
                return placed;
        }
    }
    // The server block is written last, after every file it points to has been placed.
    if (!WriteBytes(root / kNginxFile, NginxServerBlock(base, root, content.signatures)))
        return std::string("cannot write ") + kNginxFile;
    return std::string();
}

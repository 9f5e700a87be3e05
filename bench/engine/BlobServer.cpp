/*
 * Serves test blobs from a forked child process. The constructor forks, and the child binds a free
 * loopback port and sends its number back through a pipe before it listens. The destructor kills
 * and reaps the child. The served bytes and BlobDigest both come from one 64 KiB pattern repeated
 * from offset zero, so a download of N bytes can be checked against BlobDigest(N) without storing
 * the blob.
 */
#include "BlobServer.h"

#include "update/Fingerprint.h"

#include <httplib.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
const size_t kPatternSize = 1 << 16;

const std::vector<char>& Pattern()
{
    // A 32-bit xorshift step from a fixed seed, so every process builds identical bytes.
    static const std::vector<char> pattern = [] {
        std::vector<char> bytes(kPatternSize);
        std::uint32_t state = 2463534242u;
        for (char& byte : bytes)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            byte = static_cast<char>(state);
        }
        return bytes;
    }();
    return pattern;
}

void Serve(int portPipe)
{
    httplib::Server server;
    server.Get(R"(/blob/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const std::uint64_t size = std::strtoull(req.matches[1].str().c_str(), nullptr, 10);
        res.set_content_provider(size, "application/octet-stream",
                                 [](size_t offset, size_t length, httplib::DataSink& sink) {
                                     // Byte k of any blob is pattern[k % 65536]. A request at
                                     // offset 70000 starts at 4464 and sends at most 61072 bytes,
                                     // and the provider is called again for the rest.
                                     const size_t start = offset % kPatternSize;
                                     const size_t piece = std::min(length, kPatternSize - start);
                                     return sink.write(Pattern().data() + start, piece);
                                 });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (::write(portPipe, &port, sizeof port) != sizeof port)
        std::_Exit(1);
    ::close(portPipe);
    server.listen_after_bind();
    // _Exit skips the destructors and atexit handlers copied from the parent.
    std::_Exit(0);
}
} // namespace

BlobServer::BlobServer()
    : m_child(-1)
    , m_port(0)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe");
    const pid_t parent = ::getpid();
    m_child = ::fork();
    if (m_child == 0)
    {
        // However the benchmark ends, killed or crashed included, its
        // server goes with it instead of serving on alone.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            std::_Exit(1);
        ::close(fds[0]);
        Serve(fds[1]);
    }
    ::close(fds[1]);
    // A short read means the child died before writing, and a port of zero or less means its bind
    // failed; either way no URL is handed out.
    if (m_child < 0 || ::read(fds[0], &m_port, sizeof m_port) != sizeof m_port || m_port <= 0)
        throw std::runtime_error("blob server did not start");
    ::close(fds[0]);
}

BlobServer::~BlobServer()
{
    ::kill(m_child, SIGKILL);
    ::waitpid(m_child, nullptr, 0);
}

std::string BlobServer::BlobUrl(std::uint64_t size) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/blob/" + std::to_string(size);
}

std::string BlobServer::BlobDigest(std::uint64_t size)
{
    Fingerprint fingerprint;
    for (std::uint64_t done = 0; done < size;)
    {
        // The same 64 KiB pieces the server sends: 100000 bytes hash as 65536 and then 34464.
        const size_t piece = static_cast<size_t>(std::min<std::uint64_t>(kPatternSize, size - done));
        fingerprint.Update(Pattern().data(), piece);
        done += piece;
    }
    return fingerprint.HexDigest();
}

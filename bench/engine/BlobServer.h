#ifndef RAVELTO_BENCH_ENGINE_BLOBSERVER_H
#define RAVELTO_BENCH_ENGINE_BLOBSERVER_H

#include <sys/types.h>

#include <cstdint>
#include <string>

// An HTTP server in a child process of its own, so that its memory does
// not count against the downloading process. GET /blob/N answers N bytes of
// a fixed pseudo-random pattern, made as they are sent.
class BlobServer
{
public:
    BlobServer();
    ~BlobServer();
    BlobServer(const BlobServer&) = delete;
    BlobServer& operator=(const BlobServer&) = delete;

    std::string BlobUrl(std::uint64_t size) const;

    // The SHA-256 hex digest of the blob of that size.
    static std::string BlobDigest(std::uint64_t size);

private:
    pid_t m_child;
    int m_port;
};

#endif

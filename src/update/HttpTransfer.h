#ifndef RAVELTO_UPDATE_HTTPTRANSFER_H
#define RAVELTO_UPDATE_HTTPTRANSFER_H

#include <cstddef>
#include <memory>
#include <string>

// What the HTTP module offers the engine. The module carries the transfer
// library and its long chain of dependencies, so the process maps them only
// once the first request is made, never at start-up. Only these interfaces
// with the factory below, and the cryptography (Cryptography.h), cross
// between the two.

// Takes the body of a transfer as it arrives.
class HttpBodyReceiver
{
public:
    virtual ~HttpBodyReceiver() = default;
    // False refuses the piece: the transfer holds it, and everything after
    // it, until Resume.
    virtual bool Receive(const char* data, std::size_t size) = 0;
};

// One GET under way.
class HttpTransfer
{
public:
    enum Outcome
    {
        Running,
        Succeeded,
        Failed
    };

    virtual ~HttpTransfer() = default;
    // Moves the transfer as far as it goes without waiting, handing what
    // arrives to the receiver.
    virtual Outcome Perform() = 0;
    // Waits up to waitMs for the connection to have something for Perform.
    virtual void Wait(long waitMs) = 0;
    // Delivers the refused piece again, then lets the rest follow.
    virtual void Resume() = 0;
    // The status of the last response so far; 0 before one arrived.
    virtual long GetStatus() const = 0;
};

// The module's entry point, which lives as long as the process.
class HttpClient
{
public:
    virtual ~HttpClient() = default;
    // Whether url is an absolute http or https URL that transfers accept.
    virtual bool IsHttpUrl(const std::string& url) const = 0;
    // Starts a GET of url, which follows redirects and checks certificates
    // against the system's and, unless caFile is empty, those of caFile.
    // Null when the transfer cannot be set up. The receiver must outlive it.
    virtual std::unique_ptr<HttpTransfer> StartGet(const std::string& url, const std::string& caFile,
                                                   HttpBodyReceiver& receiver) = 0;
};

// The module's single export: prepares the transfer library for the process
// on the first call and returns the client.
extern "C" HttpClient* RaveltoHttpClient();
using HttpClientFactory = decltype(&RaveltoHttpClient);
const char kHttpClientFactoryName[] = "RaveltoHttpClient";

#endif

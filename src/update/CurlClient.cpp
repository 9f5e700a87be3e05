// The HTTP module's code: transfers over libcurl. It is built as a module of
// its own and loaded on the first request (see HttpModule.h).
#include "HttpTransfer.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>

namespace
{
const long kConnectTimeoutSeconds = 20;
// A transfer slower than 1 byte per second for this long is a dead server.
const long kStallSeconds = 60;
const long kMaxRedirects = 10;

// Adds the certificates of a PEM file to those the connection trusts,
// leaving the system's own in place.
CURLcode AddExtraCertificates(CURL*, void* sslContext, void* pemPath)
{
    const std::string& path = *static_cast<const std::string*>(pemPath);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    BIO* bio = BIO_new_file(path.c_str(), "r");
    if (bio == nullptr)
        return CURLE_SSL_CACERT_BADFILE;
    int added = 0;
    while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
    {
        if (X509_STORE_add_cert(store, certificate) == 1)
            ++added;
        X509_free(certificate);
    }
    ERR_clear_error();
    BIO_free(bio);
    return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

struct EasyCleanup
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

struct MultiCleanup
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

struct UrlCleanup
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct CurlFree
{
    void operator()(char* text) const { curl_free(text); }
};

// Members go in reverse order: the easy handle before the multi handle it
// was added to, and both before the certificate path the easy one points at.
class CurlTransfer : public HttpTransfer
{
public:
    explicit CurlTransfer(HttpBodyReceiver& receiver)
        : m_receiver(receiver)
        , m_multi(curl_multi_init())
        , m_easy(curl_easy_init())
        , m_added(false)
    {
    }

    ~CurlTransfer() override
    {
        if (m_added)
            curl_multi_remove_handle(m_multi.get(), m_easy.get());
    }

    bool Start(const std::string& url, const std::string& caFile)
    {
        if (!m_easy || !m_multi)
            return false;
        CURL* easy = m_easy.get();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &m_receiver);
        m_caFile = caFile;
        if (!m_caFile.empty())
        {
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &AddExtraCertificates);
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &m_caFile);
        }
        m_added = curl_multi_add_handle(m_multi.get(), easy) == CURLM_OK;
        return m_added;
    }

    Outcome Perform() override
    {
        int running = 0;
        if (curl_multi_perform(m_multi.get(), &running) != CURLM_OK)
            return Failed;
        Outcome outcome = Running;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi.get(), &left))
        {
            if (message->msg == CURLMSG_DONE)
                outcome = message->data.result == CURLE_OK ? Succeeded : Failed;
        }
        return outcome;
    }

    void Wait(long waitMs) override { curl_multi_poll(m_multi.get(), nullptr, 0, static_cast<int>(waitMs), nullptr); }

    void Resume() override { curl_easy_pause(m_easy.get(), CURLPAUSE_CONT); }

    long GetStatus() const override
    {
        long status = 0;
        curl_easy_getinfo(m_easy.get(), CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

private:
    static size_t OnData(char* data, size_t size, size_t count, void* receiver)
    {
        const size_t length = size * count;
        return static_cast<HttpBodyReceiver*>(receiver)->Receive(data, length) ? length : CURL_WRITEFUNC_PAUSE;
    }

    HttpBodyReceiver& m_receiver;
    std::string m_caFile;
    std::unique_ptr<CURLM, MultiCleanup> m_multi;
    std::unique_ptr<CURL, EasyCleanup> m_easy;
    bool m_added;
};

class CurlClient : public HttpClient
{
public:
    // Before any handle exists, and once: the module is loaded under a
    // once-only guard, so no other thread can be using the library yet.
    CurlClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }

    bool IsHttpUrl(const std::string& url) const override
    {
        std::unique_ptr<CURLU, UrlCleanup> parsed(curl_url());
        if (!parsed)
            return false;
        char* scheme = nullptr;
        if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
            curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
            return false;
        const std::unique_ptr<char, CurlFree> owned(scheme);
        return std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0;
    }

    std::unique_ptr<HttpTransfer> StartGet(const std::string& url, const std::string& caFile,
                                           HttpBodyReceiver& receiver) override
    {
        auto transfer = std::make_unique<CurlTransfer>(receiver);
        if (!transfer->Start(url, caFile))
            return nullptr;
        return transfer;
    }
};
} // namespace

extern "C" __attribute__((visibility("default"))) HttpClient* RaveltoHttpClient()
{
    static CurlClient client;
    return &client;
}

#include "HttpInputStream.h"

#include "Settings.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace
{
// Buffered body beyond this pauses the transfer until the reader catches
// up, so a slow reader never holds more than this much of a large file.
const size_t kHighWater = 256 * 1024;
const long kConnectTimeoutSeconds = 20;
// A transfer slower than 1 byte per second for this long is a dead server.
const long kStallSeconds = 60;
const long kMaxRedirects = 10;
// How long one look at the connection may wait before the give-up test is
// asked again.
const long kWaitSliceMs = 100;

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
} // namespace

// Members go in reverse order: the easy handle before the multi handle it
// was added to, and both before the certificate path the easy one points at.
struct HttpInputStream::Transfer
{
    std::string caFile;
    std::unique_ptr<CURLM, MultiCleanup> multi;
    std::unique_ptr<CURL, EasyCleanup> easy;
    bool added = false;

    ~Transfer()
    {
        if (added)
            curl_multi_remove_handle(multi.get(), easy.get());
    }
};

HttpInputStream::HttpInputStream()
    : m_transfer(std::make_unique<Transfer>())
    , m_readPos(0)
    , m_paused(false)
    , m_finished(false)
    , m_failed(false)
    , m_status(0)
{
}

HttpInputStream::~HttpInputStream() = default;

std::unique_ptr<HttpInputStream> HttpInputStream::Open(const wxString& url, const StopTest& giveUp)
{
    if (!IsHttpUrl(url))
        return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<HttpInputStream> stream(new HttpInputStream);
    if (!stream->Start(url.utf8_string(), giveUp))
        return nullptr;
    return stream;
}

bool HttpInputStream::Start(const std::string& url, const StopTest& giveUp)
{
    InitHttpClient();
    Transfer& t = *m_transfer;
    t.easy.reset(curl_easy_init());
    t.multi.reset(curl_multi_init());
    if (!t.easy || !t.multi)
        return false;
    CURL* easy = t.easy.get();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpInputStream::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    t.caFile = GetUpdaterSettings().caFile.utf8_string();
    if (!t.caFile.empty())
    {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &AddExtraCertificates);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &t.caFile);
    }
    if (curl_multi_add_handle(t.multi.get(), easy) != CURLM_OK)
        return false;
    t.added = true;

    const bool arrived = WaitForData(giveUp);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &m_status);
    // Given up before the first byte: only a final status makes it a stream
    // (a redirect's status comes before the real answer).
    if (!arrived)
        return m_status >= 200 && m_status < 300;
    if (Buffered() == 0 && m_failed)
        return false;
    return m_status > 0 && m_status < 400;
}

bool HttpInputStream::WaitForData(const StopTest& giveUp)
{
    Transfer& t = *m_transfer;
    while (Buffered() == 0 && !m_finished)
    {
        if (giveUp && giveUp())
            return false;
        if (m_paused)
        {
            // Resuming hands over the data held back at the pause.
            m_paused = false;
            curl_easy_pause(t.easy.get(), CURLPAUSE_CONT);
            continue;
        }
        int running = 0;
        if (curl_multi_perform(t.multi.get(), &running) != CURLM_OK)
        {
            m_finished = m_failed = true;
            break;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(t.multi.get(), &left))
        {
            if (message->msg == CURLMSG_DONE)
            {
                m_finished = true;
                m_failed = message->data.result != CURLE_OK;
            }
        }
        if (Buffered() == 0 && !m_finished)
            curl_multi_poll(t.multi.get(), nullptr, 0, kWaitSliceMs, nullptr);
    }
    return true;
}

size_t HttpInputStream::OnData(char* data, size_t size, size_t count, void* self)
{
    HttpInputStream& stream = *static_cast<HttpInputStream*>(self);
    if (stream.Buffered() >= kHighWater)
    {
        stream.m_paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (stream.m_readPos == stream.m_buffer.size())
    {
        stream.m_buffer.clear();
        stream.m_readPos = 0;
    }
    const size_t length = size * count;
    stream.m_buffer.append(data, length);
    return length;
}

bool HttpInputStream::CanRead() const
{
    // Only what has arrived can be read without waiting; the toolkit's Read
    // stops there instead of blocking for a full buffer.
    return Buffered() > 0;
}

size_t HttpInputStream::OnSysRead(void* buffer, size_t size)
{
    if (Buffered() == 0 && !WaitForData(m_giveUp))
    {
        m_lasterror = wxSTREAM_READ_ERROR;
        return 0;
    }
    if (Buffered() == 0)
    {
        m_lasterror = m_failed ? wxSTREAM_READ_ERROR : wxSTREAM_EOF;
        return 0;
    }
    const size_t length = std::min(size, Buffered());
    std::memcpy(buffer, m_buffer.data() + m_readPos, length);
    m_readPos += length;
    m_lasterror = wxSTREAM_NO_ERROR;
    return length;
}

void InitHttpClient()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsHttpUrl(const wxString& url)
{
    InitHttpClient();
    std::unique_ptr<CURLU, UrlCleanup> parsed(curl_url());
    if (!parsed)
        return false;
    char* scheme = nullptr;
    if (curl_url_set(parsed.get(), CURLUPART_URL, url.utf8_string().c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
        return false;
    const std::unique_ptr<char, CurlFree> owned(scheme);
    return std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0;
}

wxString FetchUrlText(const wxString& url)
{
    if (!IsHttpUrl(url))
        return wxString();
    // The check blocks the window: the whole answer gets one deadline, and
    // an endless one is cut off before it fills memory.
    const StopTest giveUp = Deadline(GetPacing().answerWaitMs);
    const std::unique_ptr<HttpInputStream> stream = HttpInputStream::Open(url, giveUp);
    if (!stream)
        return "-1";
    stream->SetGiveUp(giveUp);
    std::string body;
    char buffer[64 * 1024];
    for (;;)
    {
        const size_t got = stream->Read(buffer, sizeof buffer).LastRead();
        // Checked before the text grows, so it never holds more than the cap.
        if (got > kMaxAnswerBytes - body.size())
            return "-1";
        body.append(buffer, got);
        if (stream->Eof())
            break;
        if (stream->GetLastError() != wxSTREAM_NO_ERROR)
            return "-1";
    }
    return wxString::FromUTF8(body.data(), body.size());
}

bool FetchUrlBytes(const wxString& url, std::size_t limit, std::string& bytes)
{
    bytes.clear();
    const std::unique_ptr<HttpInputStream> stream = HttpInputStream::Open(url);
    if (!stream)
        return false;
    char buffer[4096];
    while (!stream->Eof())
    {
        stream->Read(buffer, sizeof buffer);
        bytes.append(buffer, stream->LastRead());
        if (bytes.size() > limit || (!stream->Eof() && stream->GetLastError() != wxSTREAM_NO_ERROR))
            return false;
    }
    return true;
}

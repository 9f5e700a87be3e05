#include "HttpInputStream.h"

#include "HttpModule.h"
#include "Settings.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// Buffered body beyond this pauses the transfer until the reader catches
// up, so a slow reader never holds more than this much of a large file.
const size_t kHighWater = 256 * 1024;
// How long one look at the connection may wait before the give-up test is
// asked again.
const long kWaitSliceMs = 100;
} // namespace

HttpInputStream::HttpInputStream()
    : m_readPos(0)
    , m_paused(false)
    , m_finished(false)
    , m_failed(false)
    , m_status(0)
{
}

HttpInputStream::~HttpInputStream() = default;

std::unique_ptr<HttpInputStream> HttpInputStream::Open(const wxString& url, const StopTest& giveUp)
{
    HttpClient* client = LoadHttpClient();
    const std::string address = url.utf8_string();
    if (client == nullptr || !client->IsHttpUrl(address))
        return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<HttpInputStream> stream(new HttpInputStream);
    if (!stream->Start(*client, address, giveUp))
        return nullptr;
    return stream;
}

bool HttpInputStream::Start(HttpClient& client, const std::string& url, const StopTest& giveUp)
{
    m_transfer = client.StartGet(url, GetUpdaterSettings().caFile.utf8_string(), *this);
    if (!m_transfer)
        return false;
    const bool arrived = WaitForData(giveUp);
    m_status = m_transfer->GetStatus();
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
    while (Buffered() == 0 && !m_finished)
    {
        if (giveUp && giveUp())
            return false;
        if (m_paused)
        {
            // Resuming hands over the data held back at the pause.
            m_paused = false;
            m_transfer->Resume();
            continue;
        }
        const HttpTransfer::Outcome outcome = m_transfer->Perform();
        if (outcome != HttpTransfer::Running)
        {
            m_finished = true;
            m_failed = outcome == HttpTransfer::Failed;
        }
        if (Buffered() == 0 && !m_finished)
            m_transfer->Wait(kWaitSliceMs);
    }
    return true;
}

bool HttpInputStream::Receive(const char* data, size_t size)
{
    if (Buffered() >= kHighWater)
    {
        m_paused = true;
        return false;
    }
    if (m_readPos == m_buffer.size())
    {
        m_buffer.clear();
        m_readPos = 0;
    }
    m_buffer.append(data, size);
    return true;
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

bool IsHttpUrl(const wxString& url)
{
    HttpClient* client = LoadHttpClient();
    return client != nullptr && client->IsHttpUrl(url.utf8_string());
}

wxString FetchUrlText(const wxString& url)
{
    // A client that cannot be loaded fails the request like a lost
    // connection, whatever the URL.
    if (LoadHttpClient() == nullptr)
        return "-1";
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

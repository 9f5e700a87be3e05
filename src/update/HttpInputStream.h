#ifndef RAVELTO_UPDATE_HTTPINPUTSTREAM_H
#define RAVELTO_UPDATE_HTTPINPUTSTREAM_H

#include "HttpTransfer.h"
#include "Pacing.h"

#include <wx/stream.h>
#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>

// The body of one HTTP(S) GET as a toolkit input stream. It may be opened
// on one thread and read on another (one at a time), which is how the
// update window hands a download to the worker. Redirects are followed, a
// server that stops answering is given up after a while, and certificates
// are always checked (with the extra ones of the installed settings).
//
// Reading follows the toolkit's conventions: Read delivers what has arrived
// (at least one byte unless the body is over), LastRead counts it, Eof turns
// true once a read found the end, and a transfer that breaks off, or a read
// given up (SetGiveUp), leaves the stream with wxSTREAM_READ_ERROR.
class HttpInputStream : public wxInputStream, private HttpBodyReceiver
{
public:
    // Makes the request and returns once its outcome is known (the first
    // body byte, or the end). Null for a URL that is not http or https, a
    // refused or failed connection or handshake, or a status of 400 or more.
    // With a give-up test, it returns once that turns true too: with the
    // stream when a successful status has arrived by then, else null.
    static std::unique_ptr<HttpInputStream> Open(const wxString& url, const StopTest& giveUp = StopTest());

    // Asked at least every 100 ms while a read waits for data; when it turns
    // true the read ends with wxSTREAM_READ_ERROR. None by default.
    void SetGiveUp(const StopTest& giveUp) { m_giveUp = giveUp; }

    ~HttpInputStream() override;

    bool CanRead() const override;
    bool IsSeekable() const override { return false; }

    long GetStatus() const { return m_status; }

protected:
    size_t OnSysRead(void* buffer, size_t size) override;

private:
    HttpInputStream();
    bool Start(HttpClient& client, const std::string& url, const StopTest& giveUp);
    // Drives the transfer until data is buffered or it has ended (true), or
    // until giveUp turns true (false).
    bool WaitForData(const StopTest& giveUp);
    size_t Buffered() const { return m_buffer.size() - m_readPos; }
    bool Receive(const char* data, size_t size) override;

    std::unique_ptr<HttpTransfer> m_transfer;
    std::string m_buffer;
    size_t m_readPos;
    bool m_paused;
    bool m_finished;
    bool m_failed;
    long m_status;
    StopTest m_giveUp;
};

// Whether text is an absolute http or https URL that the client can use;
// false when the client cannot be loaded.
bool IsHttpUrl(const wxString& url);

// The longest answer FetchUrlText takes.
const size_t kMaxAnswerBytes = size_t(64) << 20;

// The body of a GET as UTF-8 text: "-1" when no answer was obtained (also
// when the client cannot be loaded), the transfer broke off, the answer is
// longer than kMaxAnswerBytes or has not wholly arrived within the pacing's
// answerWaitMs; the empty text for a URL that does not parse.
wxString FetchUrlText(const wxString& url);

// The body of a GET as bytes, for small bodies taken as they are (such as
// a signature): false when no answer was obtained, the transfer broke off
// or the body runs past `limit` bytes.
bool FetchUrlBytes(const wxString& url, std::size_t limit, std::string& bytes);

#endif

#ifndef RAVELTO_UPDATE_DOWNLOADER_H
#define RAVELTO_UPDATE_DOWNLOADER_H

#include "Pacing.h"

#include <wx/string.h>

class UpdateContext;

// Copies the context's handed-over download stream into the file at path,
// which is replaced only when the whole body has arrived, its fingerprint
// equals hash (letter case aside) and the new content is safely on disk.
// The stream is released in every case in which one was held, but for a
// stop seen before the file is opened. A body never
// brings more than its announced size, or 1 GiB where the manifest gives no
// usable size (missing, not a number, 0 or less, or beyond 32 bits): one
// that passes it fails at once, with no more than one byte beyond the limit
// ever written. Each chunk posts its progress to the context and is followed
// by chunkPause. Once stopped turns true (it is also asked while the stream
// waits for data) nothing is replaced and false comes back.
bool DownloadFile(UpdateContext& context, const StopTest& stopped, SteadyPause& chunkPause, const wxString& path,
                  long size, const wxString& hash);

#endif

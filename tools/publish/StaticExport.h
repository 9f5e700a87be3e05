#ifndef RAVELTO_PUBLISH_STATICEXPORT_H
#define RAVELTO_PUBLISH_STATICEXPORT_H

#include "ReleaseStore.h"
#include "ServiceContent.h"

#include <cstdint>
#include <functional>
#include <string>

struct ExportOptions
{
    // Hard-link the files from the store itself instead of copying them,
    // where both are on one file system. Later edits in the store then
    // show in the tree, so it is asked for, never assumed.
    bool linkFromStore = false;
    // Files and bytes placed so far.
    std::function<void(std::size_t, std::uint64_t)> progress;
};

// A static tree with the same answers and files as the running service, for
// any web server or CDN:
//   OUTDIR/Down/swupdate/t/pc/v/VERSION       the answer for each version
//   OUTDIR/Down/swupdate/t/pc/unknown-version the answer for any other
//   OUTDIR/Down/swupdate/t/pc/s/VERSION       its signature, when signed
//   OUTDIR/Down/swupdate/t/pc/unknown-version-signature
//   OUTDIR/BASEPATH/files/VERSION/...         the files
//   OUTDIR/nginx-server.conf                  a server block for nginx
// The folder must be new or empty, so that nothing of an earlier release
// can be served by mistake. Each distinct content is written once; the
// other files of that content are hard links to it where the file system
// allows, copies otherwise. Empty text on success, otherwise the error.
std::string ExportTree(const ReleaseStore& store, const BaseUrl& base, const ServiceContent& content,
                       const std::string& outdir, const ExportOptions& options = {});

extern const char* const kUnknownVersionFile;
extern const char* const kNginxFile;

#endif

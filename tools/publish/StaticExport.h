#ifndef RAVELTO_PUBLISH_STATICEXPORT_H
#define RAVELTO_PUBLISH_STATICEXPORT_H

#include "ReleaseStore.h"
#include "ServiceContent.h"

#include <string>

// A static tree with the same answers and files as the running service, for
// any web server or CDN:
//   OUTDIR/Down/swupdate/t/pc/v/VERSION       the answer for each version
//   OUTDIR/Down/swupdate/t/pc/unknown-version the answer for any other
//   OUTDIR/Down/swupdate/t/pc/s/VERSION       its signature, when signed
//   OUTDIR/Down/swupdate/t/pc/unknown-version-signature
//   OUTDIR/BASEPATH/files/VERSION/...         the files
//   OUTDIR/nginx-server.conf                  a server block for nginx
// The folder must be new or empty, so that nothing of an earlier release
// can be served by mistake. Empty text on success, otherwise the error.
std::string ExportTree(const ReleaseStore& store, const BaseUrl& base, const ServiceContent& content,
                       const std::string& outdir);

extern const char* const kUnknownVersionFile;
extern const char* const kNginxFile;

#endif

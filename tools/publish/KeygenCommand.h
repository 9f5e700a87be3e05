#ifndef RAVELTO_PUBLISH_KEYGENCOMMAND_H
#define RAVELTO_PUBLISH_KEYGENCOMMAND_H

#include <iosfwd>
#include <string>

// keygen PRIVATE.pem: makes an Ed25519 key pair, writes the private key as
// PEM (owner-only, never over an existing file) and prints the public key,
// one line of base64, on out. Returns the exit status: 0 done, 1 the file
// cannot be written.
int RunKeygen(const std::string& privateKeyPath, std::ostream& out, std::ostream& err);

#endif

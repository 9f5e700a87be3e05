/*
 * Generates a signing key, writes its private half to the given path and prints the public half on
 * out, reporting any failure on err with exit status 1.
 */
#include "KeygenCommand.h"

#include "update/SigningKey.h"

#include <ostream>

int RunKeygen(const std::string& privateKeyPath, std::ostream& out, std::ostream& err)
{
    SigningKey key;
    std::string error;
    if (!key.Generate())
        error = "no key could be made";
    else if (key.WritePem(privateKeyPath, error))
    {
        err << "private key written to " << privateKeyPath
            << "; keep it off the update server. The public key, for [security] public_keys:\n";
        out << key.PublicKeyText() << "\n";
        return 0;
    }
    err << error << "\n";
    return 1;
}

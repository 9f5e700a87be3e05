#ifndef RAVELTO_UPDATE_BASE64_H
#define RAVELTO_UPDATE_BASE64_H

#include <string>

// Base64 with padding, no line breaks.
std::string EncodeBase64(const std::string& bytes);
// Strict: only the 64 letters, padding at the end only, a length that is a
// multiple of four. False for anything else.
bool DecodeBase64(const std::string& text, std::string& bytes);

#endif

/*
 * Checks and shapes the text sent to the updater: version texts, plain names, backslash folder
 * paths, percent-escaped URL segments and printable messages. One helper measures a single
 * well-formed UTF-8 sequence. IsUtf8 uses it and rejects at the first bad sequence, while
 * Printable uses it and escapes bad bytes one at a time.
 */
#include "WireText.h"

#include <cstddef>
#include <cstdio>

namespace
{
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Length of the well-formed UTF-8 sequence at bytes[at], 0 when there is
// none (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t Utf8SequenceAt(const std::string& bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    // low and high narrow only the second byte. E0 needs A0–BF (no overlong forms), ED needs 80–9F
    // (no surrogates), F0 needs 90–BF (no overlong forms) and F4 needs 80–8F (nothing above
    // U+10FFFF). C0, C1 and F5 and above fall to the final else and are rejected.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
        return 0;
    // A sequence cut off by the end of the string counts as malformed.
    if (at + length > bytes.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        const unsigned char c = byte(at + i);
        // Example: C3 A9 gives 2, while E0 80 80 gives 0 because the second byte 80 is below A0.
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}
}

bool IsVersionText(const std::string& text)
{
    if (text.empty() || text == "." || text == "..")
        return false;
    for (unsigned char c : text)
    {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '_' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

bool IsUtf8(const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size();)
    {
        const std::size_t length = Utf8SequenceAt(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string NameProblem(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return "not a plain name";
    if (name.find('\\') != std::string::npos || name.find('/') != std::string::npos)
        return "name contains a path separator";
    if (!IsUtf8(name))
        return "name is not UTF-8";
    return std::string();
}

std::string UsePath(const std::vector<std::string>& folders)
{
    std::string wire = "\\";
    for (const std::string& folder : folders)
        wire += folder + "\\";
    return wire;
}

std::string EscapeSegment(const std::string& segment)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : segment)
    {
        if (IsUnreserved(c))
            escaped += static_cast<char>(c);
        else
        {
            escaped += '%';
            // The high nibble comes first, in upper case: space gives %20 and byte E9 gives %E9.
            // Multibyte characters are escaped one byte at a time.
            escaped += hex[c >> 4];
            escaped += hex[c & 0x0F];
        }
    }
    return escaped;
}

std::string Printable(const std::string& bytes)
{
    std::string text;
    for (std::size_t at = 0; at < bytes.size();)
    {
        const std::size_t length = Utf8SequenceAt(bytes, at);
        const unsigned char c = static_cast<unsigned char>(bytes[at]);
        // Only the lead byte is tested for control characters, so a valid multibyte character is
        // copied whole.
        if (length > 0 && c >= 0x20 && c != 0x7F)
        {
            text.append(bytes, at, length);
            at += length;
        }
        else
        {
            // Five bytes hold the four characters of \xNN plus the terminator.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
            // Only one byte is escaped before scanning resumes, so a valid sequence right after a
            // stray byte is still shown as text.
            ++at;
        }
    }
    return text;
}

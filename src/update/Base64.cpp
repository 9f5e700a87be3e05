/*
 * Encodes bytes as padded base64 and decodes it strictly, for the signatures and public keys of
 * the signature code.
 */
#include "Base64.h"

#include <cstdint>

namespace
{
const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a letter, or -1 for anything else.
int LetterValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

std::string EncodeBase64(const std::string& bytes)
{
    std::string text;
    // Every 3 bytes, and a final 1 or 2, take 4 letters: 4 bytes give 8.
    text.reserve(4 * ((bytes.size() + 2) / 3));
    for (std::size_t i = 0; i < bytes.size(); i += 3)
    {
        const std::size_t left = bytes.size() - i;
        // The group packs up to 3 bytes into 24 bits, missing bytes as zero: "M" gives 0x4D0000,
        // letters 19 and 16, so "TQ==".
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2)
            group |= static_cast<unsigned char>(bytes[i + 2]);
        text += kLetters[(group >> 18) & 63];
        text += kLetters[(group >> 12) & 63];
        text += left > 1 ? kLetters[(group >> 6) & 63] : '=';
        text += left > 2 ? kLetters[group & 63] : '=';
    }
    return text;
}

bool DecodeBase64(const std::string& text, std::string& bytes)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    std::size_t padding = 0;
    // At most two trailing "=" count as padding; a third reaches LetterValue and fails, so "A==="
    // is refused.
    while (padding < 2 && text[text.size() - 1 - padding] == '=')
        ++padding;
    std::string decoded;
    decoded.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Padding letters enter the group as zero bits, so the last group still fills 24 bits
        // before the padding bytes are cut.
        const bool padded = i >= text.size() - padding;
        const int value = padded ? 0 : LetterValue(text[i]);
        if (value < 0)
            return false;
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (i % 4 == 3)
        {
            decoded += static_cast<char>(group >> 16);
            decoded += static_cast<char>((group >> 8) & 0xff);
            decoded += static_cast<char>(group & 0xff);
            group = 0;
        }
    }
    // Padding stands for no bytes; bits a sloppy encoder left in the last
    // letter are ignored, as they always were.
    decoded.resize(decoded.size() - padding);
    // bytes is written only on success; a failed decode leaves it untouched.
    bytes = decoded;
    return true;
}

/*
 * Turns bytes into padded Base64 text and back. encodeBase64 packs each three bytes into a 24-bit
 * value and writes it as four 6-bit letters. decodeBase64 undoes this group by group and refuses
 * any text that encodeBase64 could not have written.
 */
#include "hall/base64.h"

namespace zeb {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives a letter's index in the alphabet above. Any other character gives -1, including '=', which
// the decoder deals with before it calls this.
int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string encodeBase64(std::string_view bytes) {
    std::string out;
    // Each started group of three bytes becomes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The first byte fills the top eight of the 24 bits, and each letter takes six bits from
        // the top down.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // The missing bytes of a short last group count as zero, and the letters that only they would
    // fill become '='. One byte 77 gives v = 77 << 16, so letters 19 and 16, then "==".
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += rest == 2 ? alphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

bool decodeBase64(std::string_view text, std::string& bytes) {
    bytes.clear();
    // Only whole groups are accepted. Empty text passes and gives no bytes.
    if (text.size() % 4 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // '=' counts as padding only in the last two places of the final group. Anywhere else
            // it reaches valueOf and fails.
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) return false;  // a letter after '='
            v[k] = valueOf(c);
            if (v[k] < 0) return false;
        }
        const unsigned n = static_cast<unsigned>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
        // The bits a padded group leaves over must be zero, so one text
        // stands for one file.
        if ((pad == 1 && (n & 0xff) != 0) || (pad == 2 && (n & 0xffff) != 0)) return false;
        // One '=' leaves two bytes and two '=' leave one byte, the reverse of the encoder's
        // padding.
        bytes += static_cast<char>(n >> 16 & 0xff);
        if (pad < 2) bytes += static_cast<char>(n >> 8 & 0xff);
        if (pad < 1) bytes += static_cast<char>(n & 0xff);
    }
    return true;
}

}  // namespace zeb

/*
 * Turns what a host's devices report into the PC's input. typeText decodes UTF-8 one code point at
 * a time, maps each code point to its code page 437 byte, either directly or by searching the
 * high-half table, and pushes that byte as a key. stickReading maps an axis position onto the
 * 0-255 reading in three linear pieces.
 */
#include "host/device_input.h"

#include <algorithm>
#include <cmath>

#include "machine/input.h"

namespace zeb {

namespace {

// Code page 437 from 128 to 255, as Unicode code points.
constexpr std::uint16_t cp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Next code point of UTF-8 text; advances p. Malformed bytes give 0xFFFD.
std::uint32_t nextCodePoint(const unsigned char*& p) {
    const unsigned char lead = *p++;
    int more = 0;
    std::uint32_t cp = 0;
    // An ASCII byte passes through unchanged. For other bytes, the lead byte's high bits give how
    // many continuation bytes follow, and its low bits start the value.
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        cp = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (; more > 0; --more) {
        // A missing continuation byte, including the string's terminating zero, ends the sequence
        // without being consumed, so typeText's loop still sees the terminator.
        if ((*p & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

}  // namespace

int cp437Byte(std::uint32_t codePoint) {
    // Printable ASCII maps to itself. Control characters and 127 fall through to the search, and
    // since every table entry is at least 0xA0, they give -1.
    if (codePoint >= 32 && codePoint <= 126) return static_cast<int>(codePoint);
    for (int i = 0; i < 128; ++i) {
        if (cp437High[i] == codePoint) return 128 + i;
    }
    return -1;
}

void typeText(Input& in, const char* utf8) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        const int b = cp437Byte(nextCodePoint(p));
        // Unmappable characters, including the 0xFFFD given for malformed input, are simply
        // dropped.
        if (b < 0) continue;
        const char c = static_cast<char>(b);
        pushKey(in, &c, 1);
    }
}

int stickReading(double axis) {
    const double v = std::clamp(axis, -1.0, 1.0);
    constexpr double inner = 0.4;
    double r;
    // The three pieces meet at -0.4 (reading 20) and 0.4 (reading 120). So 0 reads 70, -1 reads 0
    // and 1 reads 255, while 0.7 reads 120 + 0.3 / 0.6 * 135 = 187.5, which rounds to 188.
    if (v < -inner) {
        r = 20.0 + (v + inner) / (1.0 - inner) * 20.0;
    } else if (v > inner) {
        r = 120.0 + (v - inner) / (1.0 - inner) * 135.0;
    } else {
        r = 70.0 + v * (50.0 / inner);
    }
    return std::clamp(static_cast<int>(std::lround(r)), 0, 255);
}

}  // namespace zeb
